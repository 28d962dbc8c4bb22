#pragma once

// The program's start-up procedure.
namespace Startup
{

int run(int argc, char** argv);

} // namespace Startup
