#pragma once

// The program's start-up procedure.
namespace ModBFF {

int Main(int argc, char** argv);

} // namespace ModBFF
