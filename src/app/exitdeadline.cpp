#include "app/exitdeadline.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace ExitDeadline
{

void arm(int milliseconds, int exitCode)
{
    // Detached: a process that ends in time ends it too, still asleep.
    std::thread([milliseconds, exitCode] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        std::fflush(nullptr);
        ::_exit(exitCode);
    }).detach();
}

} // namespace ExitDeadline
