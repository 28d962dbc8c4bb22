#include "settings/settings.h"
#include "show/playback.h"
#include "show/showstages.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace
{

// One screen of the show: what it was asked, and the positions it cannot
// show (known at once).
struct ScreenStage : ShowStage {
    QStringList calls;
    QSet<int> refused;
    bool failedLast = false;

    bool show(int position, int effect) override
    {
        failedLast = refused.contains(position);
        calls << QStringLiteral("%1 %2 effect %3")
                     .arg(failedLast ? "refused" : "show")
                     .arg(position)
                     .arg(effect);
        return !failedLast;
    }
    bool failed() const override { return failedLast; }
    void passOver() override { calls << QStringLiteral("pass over"); }
    void comeNext(const QList<int>& positions) override
    {
        QStringList told;
        for (int position : positions)
            told << QString::number(position);
        calls << QStringLiteral("next %1").arg(told.join(u' '));
    }
    void stop() override { calls << QStringLiteral("stop"); }
};

} // namespace

// One playback on two screens: both show the same picture with the same
// effect and hear what comes next; the show moves on when the later of
// the two has shown it its time, whichever that is.
TEST(ShowStages, EveryScreenShowsTheSamePictureAndTheLastToReportMovesTheShowOn)
{
    for (const bool leftFirst : { true, false }) {
        SCOPED_TRACE(leftFirst);
        ScreenStage left, right;
        ShowStages stages;
        stages.add(left);
        stages.add(right);
        stages.add(left); // once only
        ASSERT_EQ(stages.count(), 2);
        SlideShowSettings settings;
        Playback playback(stages, settings, [] { return 0.0; });
        ASSERT_TRUE(playback.begin(4, 1));
        EXPECT_EQ(left.calls, right.calls);
        EXPECT_EQ(left.calls.value(0), QStringLiteral("show 1 effect %1").arg(playback.currentEffect()));
        EXPECT_EQ(left.calls.value(1), QStringLiteral("next 2 3"));
        EXPECT_EQ(stages.waitingFor(), 2);

        EXPECT_FALSE(stages.reported(leftFirst ? static_cast<ShowStage&>(left) : right));
        EXPECT_FALSE(stages.reported(leftFirst ? static_cast<ShowStage&>(left) : right)); // told twice
        EXPECT_TRUE(stages.reported(leftFirst ? static_cast<ShowStage&>(right) : left));
        EXPECT_FALSE(stages.failed());
        ASSERT_TRUE(playback.advance());
        EXPECT_EQ(left.calls, right.calls);
        EXPECT_EQ(left.calls.value(2), QStringLiteral("show 2 effect %1").arg(playback.currentEffect()));
    }
}

// A picture one screen cannot show is not waited for there; it is
// unreadable only when no screen can show it, and then every screen passes
// over it.
TEST(ShowStages, APictureIsUnreadableOnlyWhenNoScreenCanShowIt)
{
    ScreenStage left, right;
    ShowStages stages;
    stages.add(left);
    stages.add(right);
    right.refused = { 0 };
    EXPECT_TRUE(stages.show(0, 5));
    EXPECT_EQ(stages.waitingFor(), 1);
    EXPECT_FALSE(stages.failed());
    EXPECT_TRUE(stages.reported(left));

    left.refused = { 1 };
    right.refused = { 1 };
    EXPECT_FALSE(stages.show(1, 6));
    EXPECT_TRUE(stages.failed());
    stages.passOver();
    EXPECT_EQ(left.calls.last(), QStringLiteral("pass over"));
    EXPECT_EQ(right.calls.last(), QStringLiteral("pass over"));
    EXPECT_FALSE(stages.reported(right));
    EXPECT_TRUE(stages.reported(left));
}

// A screen unplugged during the show: the picture no longer waits for it,
// and when it was the last one it waited for, the show moves on at once.
// Stopped, nothing waits, and a screen that goes moves nothing on.
TEST(ShowStages, AScreenThatGoesIsNoLongerWaitedFor)
{
    const struct {
        bool leftReported; // before the right screen goes
        bool movesOn;
    } cases[] = { { true, true }, { false, false } };
    for (const auto& c : cases) {
        ScreenStage left, right;
        ShowStages stages;
        stages.add(left);
        stages.add(right);
        ASSERT_TRUE(stages.show(3, 1));
        if (c.leftReported) {
            EXPECT_FALSE(stages.reported(left));
        }
        EXPECT_EQ(stages.remove(right), c.movesOn) << c.leftReported;
        EXPECT_EQ(stages.count(), 1);
        EXPECT_EQ(stages.reported(left), !c.leftReported);
        // Gone, it is asked nothing more.
        const qsizetype asked = right.calls.size();
        stages.show(4, 2);
        stages.comeNext({ 5 });
        EXPECT_EQ(right.calls.size(), asked);
    }
    ScreenStage left, right;
    ShowStages stages;
    stages.add(left);
    stages.add(right);
    ASSERT_TRUE(stages.show(0, 1));
    stages.stop();
    EXPECT_EQ(left.calls.last(), QStringLiteral("stop"));
    EXPECT_EQ(right.calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(stages.reported(left));
    EXPECT_FALSE(stages.remove(right));
    // The last screen gone: nothing is left to show the show.
    EXPECT_FALSE(stages.remove(left));
    EXPECT_EQ(stages.count(), 0);
}
