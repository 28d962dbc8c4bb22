/*
 * Death tests for ExitDeadline::arm: a deadline ends a process whose exit is held up, using the
 * code given to arm, while an exit that comes in time keeps its own status.
 */
#include "app/exitdeadline.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

TEST(ExitDeadline, EndsATeardownThatHoldsWithTheProgramsExitCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EXIT(
        {
            ExitDeadline::arm(200, 7);
            std::this_thread::sleep_for(std::chrono::seconds(60)); // a join that never returns
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    // Thirty seconds is well under the child's sixty-second sleep, so a pass shows that the
    // deadline ended it.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(ExitDeadline, LeavesAnExitInTimeAsItIs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitDeadline::arm(60000, 7);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
