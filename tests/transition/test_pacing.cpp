/*
 * Tests TransitionPacing, which times one transition as a course of moving frames, then a standing
 * time, then a single completion. A FakeClock passed in as the clock lets each test set the time
 * by hand, so phase(), progress() and takeCompletion() are read at exact milliseconds. Step sets a
 * course of 2000/step ms, with step clamped to 1..100. Delay sets the standing time in tenths of a
 * second, clamped to 0..1000. Both take effect at the next start(). frameIntervalMs,
 * nextPresentationMs and msUntil place frames on a refresh grid counted from the start, and
 * progressAt and phaseAt judge a frame at the time it will be shown.
 */
#include "transition/transitionpacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using Phase = TransitionPacing::Phase;

// A clock the test moves by hand.
struct FakeClock {
    qint64 now = 1000;
    // The lambda captures this, so the FakeClock must outlive the pacing object; each test
    // declares the clock first.
    TransitionPacing::Clock clock()
    {
        return [this] { return now; };
    }
};

// The requested step, the step expected after clamping and the expected course length in ms.
struct CourseCase {
    int step;
    int effectiveStep;
    double courseMs;
};

class CourseLength : public ::testing::TestWithParam<CourseCase>
{
};

TEST_P(CourseLength, StepIsTheShareOfTheCoursePerTwentyMsTick)
{
    const CourseCase c = GetParam();
    FakeClock time;
    TransitionPacing pacing(time.clock());
    pacing.setStep(c.step);
    // A delay of 10 gives 1000 ms of standing, which keeps Standing observable after the course
    // ends.
    pacing.setDelay(10);
    EXPECT_EQ(pacing.step(), c.effectiveStep);
    EXPECT_NEAR(pacing.courseMs(), c.courseMs, 0.01);

    pacing.start();
    if (c.courseMs > 0) {
        EXPECT_EQ(pacing.phase(), Phase::Course);
        EXPECT_DOUBLE_EQ(pacing.progress(), 0.0);
        time.now += qint64(c.courseMs / 2);
        EXPECT_NEAR(pacing.progress(), 0.5, 0.01);
        // Moves to one ms before the end. For step 3 (666.67 ms) that is 333 + 333 = 666 ms, still
        // in Course; the next ms reaches 667 and Standing.
        time.now += qint64(std::ceil(c.courseMs / 2)) - 1;
        EXPECT_EQ(pacing.phase(), Phase::Course);
        EXPECT_LT(pacing.progress(), 1.0);
        time.now += 1;
    }
    // A step of 100 is a cut: the course is over as soon as it starts.
    EXPECT_EQ(pacing.phase(), Phase::Standing);
    EXPECT_DOUBLE_EQ(pacing.progress(), 1.0);
    // Easing keeps the end value, so the eased progress is 1 too.
    EXPECT_DOUBLE_EQ(pacing.easedProgress(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Steps, CourseLength,
    ::testing::Values(CourseCase { 4, 4, 500 }, CourseCase { 1, 1, 2000 }, CourseCase { 3, 3, 2000.0 / 3 },
        CourseCase { 50, 50, 40 }, CourseCase { 100, 100, 0 }, CourseCase { 0, 1, 2000 },
        CourseCase { -7, 1, 2000 }, CourseCase { 250, 100, 0 }));

struct StandCase {
    int delay;
    int effectiveDelay;
    qint64 standingMs;
};

class StandingTime : public ::testing::TestWithParam<StandCase>
{
};

TEST_P(StandingTime, DelayIsTheStandingTimeInTenthsOfASecond)
{
    const StandCase c = GetParam();
    FakeClock time;
    TransitionPacing pacing(time.clock());
    pacing.setStep(4);
    pacing.setDelay(c.delay);
    EXPECT_EQ(pacing.delay(), c.effectiveDelay);
    EXPECT_EQ(pacing.standingMs(), c.standingMs);

    pacing.start();
    // Step 4 gives a 500 ms course, so this lands exactly where standing begins.
    time.now += 500;
    if (c.standingMs > 0) {
        EXPECT_EQ(pacing.phase(), Phase::Standing);
        // At the start of standing, the time left is the whole standing time.
        EXPECT_EQ(pacing.msUntilNextPhase(), c.standingMs);
        time.now += c.standingMs - 1;
        EXPECT_FALSE(pacing.takeCompletion());
        time.now += 1;
    }
    EXPECT_EQ(pacing.phase(), Phase::Completed);
    // takeCompletion reports true once; the calls after it return false.
    EXPECT_TRUE(pacing.takeCompletion());
    // Raised once per course.
    time.now += 10000;
    EXPECT_FALSE(pacing.takeCompletion());
    // Once completed, no next phase is due, which is reported as -1.
    EXPECT_EQ(pacing.msUntilNextPhase(), -1);
}

INSTANTIATE_TEST_SUITE_P(Delays, StandingTime,
    ::testing::Values(StandCase { 25, 25, 2500 }, StandCase { 0, 0, 0 }, StandCase { 1, 1, 100 },
        StandCase { 1000, 1000, 100000 }, StandCase { 5000, 1000, 100000 }, StandCase { -3, 0, 0 }));

TEST(Pacing, NothingHappensBeforeTheFirstStart)
{
    FakeClock time;
    TransitionPacing pacing(time.clock());
    time.now += 100000;
    EXPECT_EQ(pacing.phase(), Phase::Idle);
    EXPECT_FALSE(pacing.takeCompletion());
    // Before start() the pacing stays Idle however far the clock moves.
    EXPECT_EQ(pacing.msUntilNextPhase(), -1);
}

TEST(Pacing, StopFreezesAndNoCompletionFollows)
{
    // Stops at the start, mid-course, during standing and 1 ms before completion at 3000 ms.
    for (const qint64 stopAt : { 0, 250, 1500, 2999 }) {
        FakeClock time;
        TransitionPacing pacing(time.clock());
        pacing.start(); // step 4, delay 25: 500 + 2500 ms
        time.now += stopAt;
        pacing.stop();
        time.now += 1000000;
        EXPECT_EQ(pacing.phase(), Phase::Stopped) << stopAt;
        EXPECT_FALSE(pacing.takeCompletion()) << stopAt;
        EXPECT_EQ(pacing.msUntilNextPhase(), -1) << stopAt;
    }
}

TEST(Pacing, StartAfterStopRunsTheWholeCourseAgain)
{
    FakeClock time;
    TransitionPacing pacing(time.clock());
    pacing.start();
    time.now += 300;
    pacing.stop();
    time.now += 5000;
    // A new start counts the whole 3000 ms again from this moment.
    pacing.start();
    EXPECT_EQ(pacing.phase(), Phase::Course);
    EXPECT_DOUBLE_EQ(pacing.progress(), 0.0);
    time.now += 2999;
    EXPECT_FALSE(pacing.takeCompletion());
    time.now += 1;
    EXPECT_TRUE(pacing.takeCompletion());
}

TEST(Pacing, StepAndDelayChangedMidCourseApplyFromTheNextStart)
{
    FakeClock time;
    TransitionPacing pacing(time.clock());
    pacing.start();
    pacing.setStep(1);
    pacing.setDelay(0);
    time.now += 500;
    EXPECT_EQ(pacing.phase(), Phase::Standing);
    // This second course uses step 1 and delay 0, so completion comes exactly 2000 ms later.
    pacing.start();
    time.now += 2000;
    EXPECT_TRUE(pacing.takeCompletion());
}

TEST(Pacing, TheStandingTimeCountsFromWhenThePictureIsWhole)
{
    // Step 4, delay 25: a course of 500 ms, then 2500 ms standing. The
    // last frame shown late (or early, which cannot shorten the course)
    // moves the end of the standing time with it.
    for (const qint64 wholeAt : { 500, 800, 4000, 200 }) {
        FakeClock time;
        TransitionPacing pacing(time.clock());
        pacing.start();
        const qint64 start = time.now;
        time.now = start + wholeAt;
        // Reports when the last frame made the picture whole.
        pacing.markWhole(double(time.now));
        // The later of course end and wholeness: for a picture whole at 800 the standing time ends
        // at 3300, and for one whole at 200 it still ends at 3000.
        time.now = start + std::max<qint64>(wholeAt, 500);
        EXPECT_EQ(pacing.msUntilNextPhase(), 2500) << wholeAt;
        const qint64 over = time.now + 2500;
        time.now = over - 1;
        EXPECT_EQ(pacing.phase(), Phase::Standing) << wholeAt;
        EXPECT_FALSE(pacing.takeCompletion()) << wholeAt;
        time.now = over;
        EXPECT_TRUE(pacing.takeCompletion()) << wholeAt;
    }
}

TEST(Pacing, EasingKeepsTheEndsAndNeverGoesBack)
{
    EXPECT_DOUBLE_EQ(TransitionPacing::ease(0), 0);
    EXPECT_DOUBLE_EQ(TransitionPacing::ease(1), 1);
    EXPECT_DOUBLE_EQ(TransitionPacing::ease(0.5), 0.5);
    // A curve that starts and lands softly and passes through 0.5 at the midpoint.
    EXPECT_LT(TransitionPacing::ease(0.1), 0.1); // starts softly
    EXPECT_GT(TransitionPacing::ease(0.9), 0.9); // lands softly
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double eased = TransitionPacing::ease(i / 100.0);
        EXPECT_GT(eased, last) << i;
        last = eased;
    }
}

TEST(FramePacing, TheIntervalIsTheRefreshPeriodUnrounded)
{
    for (const double hz : { 60.0, 59.94, 75.0, 144.0, 30.0 }) {
        const double interval = TransitionPacing::frameIntervalMs(hz);
        // The interval is 1000/hz, unrounded, so 59.94 Hz gives about 16.683 ms.
        EXPECT_NEAR(interval * hz, 1000.0, 1e-9) << hz;
    }
    // No rate known: the common 60 Hz.
    for (const double unknown : { 0.0, -1.0, std::nan(""), 1e9 })
        EXPECT_DOUBLE_EQ(TransitionPacing::frameIntervalMs(unknown), TransitionPacing::frameIntervalMs(60))
            << unknown;
}

TEST(FramePacing, AMillisecondTimerOnTheGridDrawsOneFramePerRefresh)
{
    for (const double hz : { 60.0, 59.94, 144.0, 50.0 }) {
        const double interval = TransitionPacing::frameIntervalMs(hz);
        const qint64 origin = 1000;
        qint64 now = origin;
        int frames = 0;
        double lastPresent = origin;
        // Simulates ten seconds of a millisecond timer that wakes at whole ms, waiting each time
        // for the next presentation.
        while (now < origin + 10000) {
            const double present = TransitionPacing::nextPresentationMs(double(now), origin, interval);
            EXPECT_GT(present, double(now));
            // Each presentation lies exactly one interval after the one before it, even though the
            // waits are whole ms.
            EXPECT_NEAR(present - lastPresent, interval, 1e-6) << hz << " at " << now;
            lastPresent = present;
            ++frames;
            const int wait = TransitionPacing::msUntil(present, double(now));
            EXPECT_GE(double(now + wait), present); // never early
            now += wait;
        }
        // About 10 * hz frames, to within one, so no refresh is skipped or shown twice.
        EXPECT_NEAR(frames, 10 * hz, 1.0) << hz;
    }
}

TEST(FramePacing, ALateWakeDropsFramesInsteadOfBunchingThem)
{
    const double interval = TransitionPacing::frameIntervalMs(60);
    // At 60 Hz, a wake 40 ms late falls between slots 2 and 3, so the next presentation is slot 3
    // at 2050, only 10 ms ahead; the slots in between are dropped.
    for (const double late : { 0.0, 5.0, 40.0, 100.0 }) {
        const double now = 2000 + late;
        const double present = TransitionPacing::nextPresentationMs(now, 2000, interval);
        EXPECT_GT(present, now) << late;
        EXPECT_LE(present - now, interval + 1e-9) << late;
        const double onGrid = (present - 2000) / interval;
        EXPECT_NEAR(onGrid, std::round(onGrid), 1e-9) << late;
    }
}

TEST(FramePacing, EachFrameTakesItsProgressFromWhenItIsShown)
{
    FakeClock time;
    TransitionPacing pacing(time.clock());
    pacing.setStep(4); // 500 ms
    pacing.start();
    const double interval = TransitionPacing::frameIntervalMs(60);
    const double first = TransitionPacing::nextPresentationMs(pacing.nowMs(), pacing.startMs(), interval);
    // The first frame is shown one interval after start, so its progress is about 16.67/500 =
    // 0.033.
    EXPECT_NEAR(pacing.progressAt(first), interval / 500, 1e-9);
    // The last frame of the course is the one shown at its end or after:
    // drawn while the clock still counts the course, it is the whole picture.
    time.now += 490;
    // 490 ms lies inside slot 30, so the next presentation is at 500 ms, the end of the course.
    const double last = TransitionPacing::nextPresentationMs(pacing.nowMs(), pacing.startMs(), interval);
    EXPECT_EQ(pacing.phase(), Phase::Course);
    EXPECT_EQ(pacing.phaseAt(last), Phase::Standing);
    EXPECT_DOUBLE_EQ(pacing.progressAt(last), 1.0);
}

} // namespace
