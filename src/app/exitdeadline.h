#pragma once

// Once the event loop has ended, everything the user owns is saved (the
// dialogs write config.cfg, the main window Vantora.conf as it closes); what
// is left is teardown: windows, the folder model's gatherer thread, worker
// threads being joined. None of it may keep the program alive.
namespace ExitDeadline
{

// After `milliseconds`, the process ends with `exitCode` whatever it is
// doing (output is flushed first). A normal exit before then is untouched.
void arm(int milliseconds, int exitCode);

} // namespace ExitDeadline
