#pragma once

// Picture and frame buffers are large (7 MB for a 1080p frame, 24 MB for a
// camera picture decoded before shrinking). By default each one is mapped
// afresh and costs tens of milliseconds of page faults at first touch; a
// show that changes pictures every frame cannot afford that. Called once at
// start-up: freed buffers stay with the process and are reused.
namespace MemoryPolicy
{

void keepFreedBuffers();

} // namespace MemoryPolicy
