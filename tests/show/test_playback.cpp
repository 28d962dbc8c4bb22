/*
 * Tests Playback, which walks a list of picture positions, chooses an effect number for each
 * transition and drives a ShowStage through show, passOver, comeNext and stop calls. FakeStage
 * records each call as a line of text and can refuse chosen positions either at once, when show
 * returns false, or late, when show accepts and failed() then reports true. Show bundles a stage,
 * settings and a Playback whose draw is fixed, so effect numbers can be predicted. The tests call
 * advance() as the completion of each transition and compare recorded calls, positions and
 * effects. They cover start positions, effects with disabled entries, end and wrap rules,
 * unreadable pictures, shuffled rounds with their history, and lists that grow.
 */
#include "settings/settings.h"
#include "show/playback.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace
{

// Records what the show asks of the stage; positions in `broken` cannot be
// read, known at once or, with `failLater`, when they were to come in.
struct FakeStage : ShowStage {
    // Each entry is a call in a fixed text form, such as "show 2 effect 11" or "next 3 4", and
    // tests compare them verbatim.
    QStringList calls;
    // Positions whose pictures cannot be read.
    QSet<int> broken;
    // When set, a broken position is still accepted by show(), and its failure is only reported
    // afterwards through failed().
    bool failLater = false;
    // True after any show() of a broken position, whether it was refused or accepted late. run()
    // uses it to leave late failures out of what was shown.
    bool failedLast = false;
    // Only a taken show() updates this field, so after a refusal it still holds the effect of the
    // previous picture that came in.
    int effect = 0; // of the latest picture that came in
    QList<int> hints; // the latest positions told to come next

    // For example, with broken {1} and failLater false, show(1, 5) records "refused 1 effect 5",
    // leaves effect unchanged and returns false. With failLater true, it records "show 1 effect
    // 5", returns true, and failed() then reports true.
    bool show(int position, int number) override
    {
        failedLast = broken.contains(position);
        const bool taken = !failedLast || failLater;
        calls << QStringLiteral("%1 %2 effect %3").arg(taken ? "show" : "refused").arg(position).arg(number);
        if (taken)
            effect = number;
        return taken;
    }
    bool failed() const override { return failedLast; }
    void passOver() override { calls << QStringLiteral("pass over"); }
    void comeNext(const QList<int>& positions) override
    {
        hints = positions;
        QStringList told;
        for (int position : positions)
            told << QString::number(position);
        // trimmed() drops the trailing blank when no positions are given, so an empty hint records
        // as plain "next".
        calls << QStringLiteral("next %1").arg(told.join(u' ')).trimmed();
    }
    void stop() override { calls << QStringLiteral("stop"); }

    // Courses the stage ran or passed over: each is reported done once.
    int courses() const
    {
        // Refused calls do not count. Only a show that was taken, or a course the stage passed
        // over, counts as one course.
        return int(std::count_if(calls.begin(), calls.end(),
            [](const QString& call) { return call.startsWith(u"show ") || call == u"pass over"; }));
    }
    QString shown(int position) const
    {
        // Uses the stage's current effect, so tests can look for the line without predicting the
        // effect number.
        return QStringLiteral("show %1 effect %2").arg(position).arg(effect);
    }
};

// A draw that makes the drawn number exactly d (1..127).
Playback::Draw drawing(int d)
{
    // Returns the midpoint of the d-th of Playback::EffectCount equal slices of [0, 1), away from
    // both edges. For d = 10 this is 9.5/127, which the tests expect to be read as draw 10.
    return [d] { return (d - 0.5) / Playback::EffectCount; };
}

struct Show {
    // stage and settings are declared before playback, so they are built first and can be handed
    // to its constructor.
    FakeStage stage;
    SlideShowSettings settings;
    Playback playback;

    // The default list "," names no effect, so nothing is disabled unless a test says otherwise.
    explicit Show(int drawn = 1, bool repeat = true, QString disabled = QStringLiteral(","))
        : playback(stage, settings, drawing(drawn))
    {
        settings.Repeat = repeat;
        settings.DisableEffects = std::move(disabled);
    }

    // The pictures at `positions` cannot be read: known at once or, with
    // `later`, when they were to come in.
    void breakPictures(const std::vector<int>& positions, bool later)
    {
        // failLater holds for every broken position alike; one test cannot mix failures at once
        // with late ones.
        stage.failLater = later;
        for (int position : positions)
            stage.broken.insert(position);
    }

    // Positions shown by the next n completed transitions; -1 marks the end.
    // A picture failing late completes at once and is not shown.
    std::vector<int> run(int n)
    {
        std::vector<int> seen;
        // The cap of 100 steps ends the loop even if advance() keeps succeeding without a picture
        // coming in. When advance() returns false, -1 is recorded and the run stops.
        for (int steps = 0; int(seen.size()) < n && steps < 100; ++steps) {
            if (!playback.advance()) {
                seen.push_back(-1);
                break;
            }
            // A late failure still completes a transition but shows nothing. With broken {1} and
            // failLater set, the advance onto 1 is not recorded, and the next advance records 2.
            if (!stage.failedLast)
                seen.push_back(playback.currentIndex());
        }
        return seen;
    }
};

// Builds a comma-fenced list of every effect from 1 to EffectCount except kept. With kept = 0,
// every effect is disabled.
QString allButOne(int kept)
{
    QString list = QStringLiteral(",");
    for (int n = 1; n <= Playback::EffectCount; ++n)
        if (n != kept)
            list += QString::number(n) + u',';
    return list;
}

} // namespace

TEST(Playback, StartsAtSelectedPictureWithFirstEnabledEffectAfterTheDraw)
{
    Show show(10);
    // The draw of 10 makes the first effect 11, the one after the draw.
    ASSERT_TRUE(show.playback.begin(5, 2));
    EXPECT_EQ(show.playback.pictureCount(), 5);
    EXPECT_EQ(show.playback.currentIndex(), 2);
    EXPECT_EQ(show.playback.currentEffect(), 11);
    EXPECT_TRUE(show.playback.isPlaying());
    // The pictures that come next are told after the one asked for.
    EXPECT_EQ(show.stage.calls, QStringList({ "show 2 effect 11", "next 3 4" }));
}

TEST(Playback, StartPositionTable)
{
    struct Case {
        int count, selected, expected;
    };
    // A selection that is negative or not below the count starts the show at position 0.
    const Case cases[] = { { 5, -1, 0 }, { 5, 0, 0 }, { 5, 4, 4 }, { 5, 5, 0 }, { 5, -3, 0 }, { 1, -1, 0 } };
    for (const Case& c : cases) {
        Show show;
        ASSERT_TRUE(show.playback.begin(c.count, c.selected));
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.count << " " << c.selected;
    }
}

TEST(Playback, EmptyListShowsNothing)
{
    Show show;
    // An empty list makes begin() fail without a single call to the stage.
    EXPECT_FALSE(show.playback.begin(0, 0));
    EXPECT_FALSE(show.playback.isPlaying());
    EXPECT_TRUE(show.stage.calls.isEmpty());
}

TEST(Playback, EffectSequenceFromAFixedDraw)
{
    struct Case {
        int drawn;
        QString disabled;
        std::vector<int> effects; // first effect, then one per completed transition
    };
    // Effects count up from the one after the draw and wrap from 127 to 1, skipping disabled
    // numbers. For example, a draw of 126 with ",1," gives 127 and then 2. When only 17 is
    // enabled, every transition uses 17.
    const Case cases[] = {
        { 5, ",", { 6, 7, 8, 9 } },
        { 126, ",", { 127, 1, 2, 3 } },
        { 127, ",", { 1, 2, 3, 4 } },
        { 127, ",1,", { 2, 3, 4, 5 } },
        { 1, ",1,", { 2, 3, 4, 5 } },
        { 126, ",1,", { 127, 2, 3, 4 } },
        { 2, ",1,", { 3, 4, 5, 6 } },
        { 40, allButOne(17), { 17, 17, 17, 17 } },
        { 17, allButOne(17), { 17, 17, 17, 17 } },
        { 3, ",4,5,6,", { 7, 8, 9, 10 } },
    };
    for (const Case& c : cases) {
        Show show(c.drawn, true, c.disabled);
        ASSERT_TRUE(show.playback.begin(3, 0));
        // The first entry is the effect used by begin(); each advance() adds one more.
        std::vector<int> seen { show.stage.effect };
        for (size_t i = 1; i < c.effects.size(); ++i) {
            ASSERT_TRUE(show.playback.advance());
            seen.push_back(show.stage.effect);
            EXPECT_EQ(show.playback.currentEffect(), show.stage.effect);
        }
        EXPECT_EQ(seen, c.effects) << "draw " << c.drawn << " list " << c.disabled.toStdString();
    }
}

TEST(Playback, DrawnNumberCoversTheWholeCatalogue)
{
    struct Case {
        double r;
        int first;
    };
    // r = 0 draws 1, the largest r below 1 draws 127; the first effect is the one after.
    const Case cases[] = { { 0.0, 2 }, { 0.999999, 1 }, { 0.5, 65 }, { 1.0, 2 }, { -0.1, 2 } };
    for (const Case& c : cases) {
        FakeStage stage;
        SlideShowSettings settings;
        settings.DisableEffects = QStringLiteral(",");
        Playback playback(stage, settings, [r = c.r] { return r; });
        ASSERT_TRUE(playback.begin(2, 0));
        EXPECT_EQ(playback.currentEffect(), c.first) << c.r;
    }
}

TEST(Playback, EveryEffectDisabledStillAdvances)
{
    // Even with every effect disabled, the effect steps on from the draw, 50 to 51 and then 52.
    Show show(50, true, allButOne(0));
    ASSERT_TRUE(show.playback.begin(2, 0));
    EXPECT_EQ(show.playback.currentEffect(), 51);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentEffect(), 52);
}

TEST(Playback, EndOfListAndWrap)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> shown; // -1: the show closes
    };
    // Without Repeat, the show ends after the last position. With Repeat, it wraps to 0, and a
    // single picture keeps coming back.
    const Case cases[] = {
        { 4, 1, false, { 2, 3, -1 } },
        { 4, 1, true, { 2, 3, 0, 1, 2 } },
        { 4, 3, false, { -1 } },
        { 1, 0, true, { 0, 0, 0 } },
        { 1, 0, false, { -1 } },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        ASSERT_TRUE(show.playback.begin(c.count, c.start));
        EXPECT_EQ(show.run(int(c.shown.size())), c.shown) << c.count << " " << c.start << " " << c.repeat;
    }
}

TEST(Playback, NextPictureComesInWithTheNextEffectAndTellsWhatFollows)
{
    // The show starts at position 1 of 3, so one advance reaches the last picture, 2.
    Show show(1, false);
    ASSERT_TRUE(show.playback.begin(3, 1));
    show.stage.calls.clear();
    ASSERT_TRUE(show.playback.advance());
    // The last picture: nothing comes after it without Repeat.
    EXPECT_EQ(show.stage.calls, QStringList({ "show 2 effect 3", "next" }));
}

TEST(Playback, ThePictureAfterNextIsHintedToo)
{
    struct Case {
        int count;
        bool repeat;
        std::vector<int> later; // at positions 0, 3 and 4; -1: none
    };
    const Case cases[] = {
        { 5, false, { 2, -1, -1 } },
        { 5, true, { 2, 0, 1 } },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        std::vector<int> later;
        // hints.at(1) is the picture after next; -1 records that fewer than two positions were
        // hinted.
        auto hinted = [&] { later.push_back(show.stage.hints.size() > 1 ? show.stage.hints.at(1) : -1); };
        ASSERT_TRUE(show.playback.begin(c.count, 0));
        hinted();
        // After three transitions the show stands at 3. With Repeat, the hints are 4 and then 0;
        // without it, only 4.
        show.run(3);
        hinted();
        show.run(1);
        hinted();
        EXPECT_EQ(later, c.later) << c.repeat;
    }
    // Two pictures: the one after next is the one on screen.
    Show two(1, true);
    ASSERT_TRUE(two.playback.begin(2, 0));
    // With two pictures, the picture after next would be position 0, the one on screen, so only 1
    // is hinted.
    EXPECT_EQ(two.stage.hints, QList<int>({ 1 }));
}

TEST(Playback, OnePictureWithRepeatComesBackWithTheNextEffect)
{
    Show show(10, true);
    // The draw of 10 gives effect 11 to begin(), so the repeat of the only picture uses 12 and
    // hints 0 again.
    ASSERT_TRUE(show.playback.begin(1, 0));
    show.stage.calls.clear();
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.stage.calls, QStringList({ "show 0 effect 12", "next 0" }));
}

TEST(Playback, PreviousAndNextWrapOnlyWhileStopped)
{
    struct Case {
        int start;
        bool repeat;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        { 0, true, false, 3 },
        { 0, false, false, 3 },
        { 3, true, true, 0 },
        { 3, false, true, 0 },
        { 1, false, true, 2 },
        { 2, false, false, 1 },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        ASSERT_TRUE(show.playback.begin(4, c.start));

        // Ignored while playing.
        const QStringList before = show.stage.calls;
        // While playing, next() and previous() are ignored, with no move and no stage call.
        c.forward ? show.playback.next() : show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), c.start);
        EXPECT_EQ(show.stage.calls, before);

        show.playback.stop();
        EXPECT_FALSE(show.playback.isPlaying());
        const int coursesBefore = show.stage.courses();
        // Once stopped, a step wraps at either end whatever Repeat says, runs exactly one course
        // for the new picture, and leaves the show stopped.
        c.forward ? show.playback.next() : show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.start << c.repeat << c.forward;
        EXPECT_EQ(show.stage.courses(), coursesBefore + 1);
        EXPECT_TRUE(show.stage.calls.contains(show.stage.shown(c.expected)));
        EXPECT_FALSE(show.playback.isPlaying());

        // The step's own completion keeps the picture on screen.
        const QStringList settled = show.stage.calls;
        // The step's own transition reports completion through advance(). It must return true
        // without moving or calling the stage again.
        EXPECT_TRUE(show.playback.advance());
        EXPECT_EQ(show.playback.currentIndex(), c.expected);
        EXPECT_EQ(show.stage.calls, settled);
    }
}

TEST(Playback, StopAndStart)
{
    Show show;
    ASSERT_TRUE(show.playback.begin(3, 0));
    show.stage.calls.clear();
    show.playback.stop();
    EXPECT_EQ(show.stage.calls, QStringList({ "stop" }));
    // start() re-runs the current picture with the effect it already has, 2 here, and hints the
    // next ones again.
    show.playback.start();
    EXPECT_TRUE(show.playback.isPlaying());
    // The picture on screen runs its course again, with its effect.
    EXPECT_EQ(show.stage.calls, QStringList({ "stop", "show 0 effect 2", "next 1 2" }));
    // Start while playing starts the course again all the same.
    show.playback.start();
    // Two courses for position 0, and a single advance() still moves only to position 1.
    EXPECT_EQ(show.stage.courses(), 2);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentIndex(), 1);

    show.stage.calls.clear();
    // end() reports stop to the stage just as stop() does.
    show.playback.end();
    EXPECT_EQ(show.stage.calls, QStringList({ "stop" }));
}

TEST(Playback, ReplayRunsTheCurrentCourseAgainAndPassesOverAnUnreadablePicture)
{
    Show show;
    ASSERT_TRUE(show.playback.begin(3, 0));
    show.stage.calls.clear();
    // replay() shows the current picture again with the same effect and no new hint.
    show.playback.replay();
    EXPECT_EQ(show.stage.calls, QStringList({ "show 0 effect 2" }));
    // Found unreadable since: the stage reports it done at once.
    show.stage.broken.insert(0);
    show.stage.calls.clear();
    show.playback.replay();
    // The refused show is followed by passOver, so the stage still completes the course.
    EXPECT_EQ(show.stage.calls, QStringList({ "refused 0 effect 2", "pass over" }));
}

TEST(Playback, FailingPicturesAreSkipped)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> broken;
        std::vector<int> shown;
    };
    // Broken positions are skipped in every round. For example, 4 pictures with broken {1} and
    // Repeat give 2, 3, 0, 2. Without Repeat, 3 pictures with 1 and 2 broken end at once.
    const Case cases[] = {
        { 4, 0, true, { 1 }, { 2, 3, 0, 2 } },
        { 5, 0, true, { 1, 2 }, { 3, 4, 0, 3 } },
        { 4, 0, false, { 3 }, { 1, 2, -1 } },
        { 3, 0, false, { 1, 2 }, { -1 } },
        { 4, 2, true, { 3, 0 }, { 1, 2, 1 } },
    };
    // Every case runs with failures known at once and with late failures; the shown positions must
    // be the same either way.
    for (bool later : { false, true }) {
        for (const Case& c : cases) {
            Show show(1, c.repeat);
            show.breakPictures(c.broken, later);
            ASSERT_TRUE(show.playback.begin(c.count, c.start));
            EXPECT_EQ(show.run(int(c.shown.size())), c.shown) << c.count << " " << c.start << " " << later;
        }
    }
}

TEST(Playback, SkippedPictureTakesNoEffect)
{
    Show show(1, true);
    show.stage.broken.insert(1);
    ASSERT_TRUE(show.playback.begin(3, 0));
    // Draw 1 gives effect 2 to position 0. The refused show of position 1 does not use up effect
    // 3, so position 2 gets it.
    EXPECT_EQ(show.playback.currentEffect(), 2);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentIndex(), 2);
    EXPECT_EQ(show.playback.currentEffect(), 3);
    EXPECT_EQ(show.stage.effect, 3);
}

TEST(Playback, EveryPictureFailingEndsTheShow)
{
    struct Case {
        bool repeat, later;
        int advances; // completions until the show is over
        int courses; // courses run or passed over by then
    };
    // Failures known at once are skipped within one step; those known late
    // cost a completion each, but a round of them ends the show all the same.
    const Case cases[]
        = { { true, false, 1, 1 }, { false, false, 1, 1 }, { true, true, 3, 3 }, { false, true, 3, 3 } };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        show.stage.failLater = c.later;
        for (int i = 0; i < 3; ++i)
            show.stage.broken.insert(i);
        // The first picture fails too; its completion moves the show on.
        ASSERT_TRUE(show.playback.begin(3, 1));
        // Counts begin()'s course as the first completion. The loop adds one for each advance()
        // that keeps the show going, capped at 10.
        int advances = 1;
        while (show.playback.advance() && advances < 10)
            ++advances;
        EXPECT_EQ(advances, c.advances) << c.repeat << c.later;
        EXPECT_EQ(show.stage.courses(), c.courses) << c.repeat << c.later;
        // After every picture has failed, the show reports that nothing readable was found.
        EXPECT_TRUE(show.playback.foundNothingReadable()) << c.repeat << c.later;
    }
}

TEST(Playback, AShowStartedOnAnUnreadablePictureStartsAtTheNextReadableOne)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> broken;
        std::vector<int> shown; // -1: the show is over
    };
    // Until a picture has been shown the end of the list wraps, whatever
    // Repeat says; from then on the usual end rules hold.
    const Case cases[] = {
        { 4, 3, false, { 3 }, { 0, 1, 2, -1 } },
        { 3, 1, false, { 1, 2 }, { 0, -1 } },
        { 4, 2, false, { 2 }, { 3, -1 } },
        { 3, 2, true, { 2 }, { 0, 1, 0 } },
    };
    for (bool later : { false, true }) {
        for (const Case& c : cases) {
            Show show(1, c.repeat);
            show.breakPictures(c.broken, later);
            ASSERT_TRUE(show.playback.begin(c.count, c.start));
            EXPECT_EQ(show.run(int(c.shown.size())), c.shown) << c.count << " " << c.start << " " << later;
            // At least one picture was shown in every case, so nothing-readable must stay false.
            EXPECT_FALSE(show.playback.foundNothingReadable()) << c.count << " " << c.start << " " << later;
        }
    }
}

TEST(Playback, ShownPictureStartsTheCountOfFailuresAfresh)
{
    // Broken {1, 2} of 4 pictures fail two at a time, and each shown picture in between resets the
    // count of failures, so no run of four in a row ends the show.
    Show show(1, true);
    show.stage.failLater = true;
    show.stage.broken = { 1, 2 };
    ASSERT_TRUE(show.playback.begin(4, 0));
    // Two failures, a picture shown, two failures: never a whole round.
    EXPECT_EQ(show.run(3), std::vector<int>({ 3, 0, 3 }));
}

namespace
{

// v is taken by value, so sorting it leaves the caller's vector alone. Comparing it with
// 0..count-1 fails on any repeated or missing position.
bool isPermutation(std::vector<int> v, int count)
{
    std::sort(v.begin(), v.end());
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    return v == all;
}

} // namespace

TEST(Playback, ShuffledRoundsArePermutationsFromTheSelectedPicture)
{
    struct Case {
        int count, selected;
        bool repeat;
    };
    const Case cases[] = { { 1, 0, false }, { 5, 2, false }, { 8, 7, true }, { 40, 0, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Show show(1, c.repeat);
        // Shuffle is set before begin(), so the first round is already shuffled.
        show.playback.setShuffle(true);
        ASSERT_TRUE(show.playback.begin(c.count, c.selected));
        std::vector<int> first { show.playback.currentIndex() };
        for (int shown : show.run(c.count - 1))
            first.push_back(shown);
        // Each round visits every picture once, and the first round starts at the selected one.
        // Without Repeat the show then ends; with Repeat a second round follows in another order.
        EXPECT_EQ(first.front(), c.selected);
        EXPECT_TRUE(isPermutation(first, c.count));
        if (!c.repeat) {
            EXPECT_EQ(show.run(1), std::vector<int>({ -1 }));
            continue;
        }
        const std::vector<int> second = show.run(c.count);
        EXPECT_TRUE(isPermutation(second, c.count));
        EXPECT_NE(second, first);
    }
}

TEST(Playback, ShuffledPreviousRetracesWhatWasShown)
{
    Show show(1, true);
    show.playback.setShuffle(true);
    ASSERT_TRUE(show.playback.begin(6, 1));
    std::vector<int> shown { 1 };
    // Eight transitions on six pictures reach into the second shuffled round, so the history spans
    // two rounds.
    for (int index : show.run(8)) // into the second round
        shown.push_back(index);
    show.playback.stop();
    for (int i = int(shown.size()) - 2; i >= 0; --i) {
        show.stage.calls.clear();
        // While stopped, previous() retraces the shown order one step at a time, back across the
        // round boundary.
        show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), shown[std::size_t(i)]) << i;
        EXPECT_TRUE(show.stage.calls.contains(show.stage.shown(shown[std::size_t(i)])));
    }
    // The start of the history: nothing to go back to, nothing happens.
    show.stage.calls.clear();
    // At the first picture in the history, previous() neither moves nor calls the stage.
    show.playback.previous();
    EXPECT_EQ(show.playback.currentIndex(), 1);
    EXPECT_TRUE(show.stage.calls.isEmpty());
    // On again retraces the same order.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // next() then walks forward through the same recorded order instead of drawing a new one.
        show.playback.next();
        EXPECT_EQ(show.playback.currentIndex(), shown[i]) << i;
    }
}

TEST(Playback, StepsBackAndOnAlsoWhilePlaying)
{
    struct Case {
        int start;
        bool playing, forward;
        int expected;
    };
    // Stepping wraps at either end even without Repeat, and it keeps the show playing or stopped
    // as it was.
    const Case cases[] = {
        { 1, true, true, 2 },
        { 1, true, false, 0 },
        { 0, true, false, 3 },
        { 3, true, true, 0 }, // wraps without Repeat too
        { 2, false, true, 3 },
        { 2, false, false, 1 },
    };
    for (const Case& c : cases) {
        Show show(1, false);
        ASSERT_TRUE(show.playback.begin(4, c.start));
        if (!c.playing)
            show.playback.stop();
        const int effectBefore = show.stage.effect;
        show.stage.calls.clear();
        // Each step uses the next effect, one above the effect on screen, and its first stage call
        // is the show of the target picture.
        c.forward ? show.playback.stepOn() : show.playback.stepBack();
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.start << c.playing << c.forward;
        EXPECT_EQ(show.playback.isPlaying(), c.playing);
        EXPECT_EQ(show.stage.effect, effectBefore + 1);
        EXPECT_EQ(show.stage.calls.value(0), show.stage.shown(c.expected));
        // Playing, the show goes on from the picture stepped to.
        if (c.playing && c.expected < 3) {
            // While playing, the next transition continues from the picture stepped to.
            EXPECT_EQ(show.run(1), std::vector<int>({ c.expected + 1 }));
        }
    }
}

TEST(Playback, AGrowingListPlaysOnIntoTheNewPictures)
{
    for (bool shuffled : { false, true }) {
        SCOPED_TRACE(shuffled);
        Show show(1, false);
        show.playback.setShuffle(shuffled);
        ASSERT_TRUE(show.playback.begin(3, 0));
        std::vector<int> shown { 0 };
        for (int index : show.run(2))
            shown.push_back(index);
        // Once all known pictures are shown without Repeat, advance() returns false, yet listGrew
        // still brings new positions into the show.
        EXPECT_FALSE(show.playback.advance()); // the end of what is known
        show.playback.listGrew(6);
        EXPECT_EQ(show.playback.pictureCount(), 6);
        for (int index : show.run(3))
            shown.push_back(index);
        // In both orders the six pictures each appear exactly once, and the show then ends.
        EXPECT_TRUE(isPermutation(shown, 6));
        EXPECT_EQ(show.run(1), std::vector<int>({ -1 }));
    }
}

TEST(Playback, ShuffleTurnedOnMidShowStartsARoundFromThePictureOnScreen)
{
    Show show(1, false);
    ASSERT_TRUE(show.playback.begin(5, 0));
    show.run(2);
    EXPECT_EQ(show.playback.currentIndex(), 2);
    // Turning shuffle on makes a new round from position 2; with 2 it covers all five pictures.
    show.playback.setShuffle(true);
    std::vector<int> round { 2 };
    for (int index : show.run(4))
        round.push_back(index);
    EXPECT_TRUE(isPermutation(round, 5));
    show.playback.setShuffle(false);
    const int at = show.playback.currentIndex();
    show.playback.stop();
    show.playback.next();
    // With shuffle off and the show stopped, next() returns to list order, one after the picture
    // on screen, wrapping at 5.
    EXPECT_EQ(show.playback.currentIndex(), (at + 1) % 5);
}

TEST(Playback, AShowAtItsEndKnowsTheLastPictureItShowed)
{
    struct Case {
        int count, start;
        std::vector<int> broken;
        int lastShown;
    };
    // Without Repeat, unreadable pictures after the last readable one are
    // passed over on the way to the end: they never came in.
    const Case cases[] = {
        { 4, 0, { 3 }, 2 },
        { 5, 0, { 1, 3, 4 }, 2 },
        { 3, 1, {}, 2 },
    };
    for (bool later : { false, true }) {
        for (const Case& c : cases) {
            Show show(1, false);
            show.breakPictures(c.broken, later);
            ASSERT_TRUE(show.playback.begin(c.count, c.start));
            // count + 1 runs are enough to reach the end in every case, marked by -1.
            EXPECT_EQ(show.run(c.count + 1).back(), -1);
            EXPECT_EQ(show.playback.lastShownIndex(), c.lastShown) << c.count << " " << later;
        }
    }
}

TEST(Playback, ThePlaceCountsOnlyThePicturesShownAndToBeShown)
{
    // After each picture that came in: how far the show has got, of how many.
    for (bool shuffled : { false, true }) {
        for (bool later : { false, true }) {
            Show show(1, false);
            show.stage.failLater = later;
            // Of 5 pictures, 1 and 3 are unreadable, so 3 are counted. Places 1, 2 and 3 follow
            // each picture that came in, in both orders and both kinds of failure.
            show.stage.broken = { 1, 3 };
            show.playback.setShuffle(shuffled);
            ASSERT_TRUE(show.playback.begin(5, 0));
            std::vector<int> places { show.playback.showPlace() };
            while (show.playback.advance() && places.size() < 10) {
                if (!show.stage.failedLast)
                    places.push_back(show.playback.showPlace());
            }
            EXPECT_EQ(places, std::vector<int>({ 1, 2, 3 })) << shuffled << later;
            EXPECT_EQ(show.playback.showCount(), 3) << shuffled << later;
        }
    }
}
