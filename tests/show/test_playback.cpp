#include "settings/settings.h"
#include "show/playback.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace
{

// Records what the show asks of the control; paths in `broken` fail to
// load, at once or, with `failLater`, when their transition was to run.
struct FakeControl : PlaybackControl {
    QStringList calls;
    QSet<QString> broken;
    bool failLater = false;
    bool failed = false;
    int effect = 0;

    bool LoadImageFile(const QString& path) override
    {
        calls << QStringLiteral("load %1").arg(path);
        failed = !path.isEmpty() && broken.contains(path);
        return !failed || failLater;
    }
    bool imageLoadFailed() const override { return failed; }
    void PrefetchImageFile(const QString& path) override { calls << QStringLiteral("hint %1").arg(path); }
    QStringList laterHints; // kept apart: most tests follow the calls above
    void PrefetchLaterImageFile(const QString& path) override { laterHints << path; }
    void setEffectNumber(int number) override
    {
        effect = number;
        calls << QStringLiteral("effect %1").arg(number);
    }
    void StartTransition() override { calls << QStringLiteral("start"); }
    void StopTransition() override { calls << QStringLiteral("stop"); }

    int starts() const { return int(calls.count(QStringLiteral("start"))); }
};

QString tag(int index)
{
    return QStringLiteral("/p/%1.jpg").arg(index);
}

// A draw that makes the drawn number exactly d (1..127).
Playback::Draw drawing(int d)
{
    return [d] { return (d - 0.5) / Playback::EffectCount; };
}

struct Show {
    FakeControl control;
    SlideShowSettings settings;
    Playback playback;

    explicit Show(int drawn = 1, bool repeat = true, QString disabled = QStringLiteral(","))
        : playback(control, settings, tag, drawing(drawn))
    {
        settings.Repeat = repeat;
        settings.DisableEffects = std::move(disabled);
    }

    // The pictures at `positions` fail to load: at once or, with `later`,
    // when their transition was to run.
    void breakPictures(const std::vector<int>& positions, bool later)
    {
        control.failLater = later;
        for (int position : positions)
            control.broken.insert(tag(position));
    }

    // Positions shown by the next n completed transitions; 0 marks the end.
    // A picture failing late completes at once and is not shown.
    std::vector<int> run(int n)
    {
        std::vector<int> seen;
        for (int steps = 0; int(seen.size()) < n && steps < 100; ++steps) {
            if (!playback.advance()) {
                seen.push_back(0);
                break;
            }
            if (!control.failed)
                seen.push_back(playback.currentIndex());
        }
        return seen;
    }
};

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
    ASSERT_TRUE(show.playback.begin(5, 3));
    EXPECT_EQ(show.playback.pictureCount(), 5);
    EXPECT_EQ(show.playback.currentIndex(), 3);
    EXPECT_EQ(show.playback.currentEffect(), 11);
    EXPECT_TRUE(show.playback.isPlaying());
    // No clearing call at the start; the next picture is hinted after the start.
    EXPECT_EQ(show.control.calls, QStringList({ "load /p/3.jpg", "effect 11", "start", "hint /p/4.jpg" }));
}

TEST(Playback, StartPositionTable)
{
    struct Case {
        int count, selected, expected;
    };
    const Case cases[] = { { 5, 0, 1 }, { 5, 1, 1 }, { 5, 5, 5 }, { 5, 6, 1 }, { 5, -2, 1 }, { 1, 0, 1 } };
    for (const Case& c : cases) {
        Show show;
        ASSERT_TRUE(show.playback.begin(c.count, c.selected));
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.count << " " << c.selected;
    }
}

TEST(Playback, EmptyListShowsNothing)
{
    Show show;
    EXPECT_FALSE(show.playback.begin(0, 0));
    EXPECT_FALSE(show.playback.isPlaying());
    EXPECT_TRUE(show.control.calls.isEmpty());
}

TEST(Playback, EffectSequenceFromAFixedDraw)
{
    struct Case {
        int drawn;
        QString disabled;
        std::vector<int> effects; // first effect, then one per completed transition
    };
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
        ASSERT_TRUE(show.playback.begin(3, 1));
        std::vector<int> seen { show.control.effect };
        for (size_t i = 1; i < c.effects.size(); ++i) {
            ASSERT_TRUE(show.playback.advance());
            seen.push_back(show.control.effect);
            EXPECT_EQ(show.playback.currentEffect(), show.control.effect);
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
        FakeControl control;
        SlideShowSettings settings;
        settings.DisableEffects = QStringLiteral(",");
        Playback playback(control, settings, tag, [r = c.r] { return r; });
        ASSERT_TRUE(playback.begin(2, 1));
        EXPECT_EQ(playback.currentEffect(), c.first) << c.r;
    }
}

TEST(Playback, EveryEffectDisabledStillAdvances)
{
    Show show(50, true, allButOne(0));
    ASSERT_TRUE(show.playback.begin(2, 1));
    EXPECT_EQ(show.playback.currentEffect(), 51);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentEffect(), 52);
}

TEST(Playback, EndOfListAndWrap)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> shown; // 0: the show closes
    };
    const Case cases[] = {
        { 4, 2, false, { 3, 4, 0 } },
        { 4, 2, true, { 3, 4, 1, 2, 3 } },
        { 4, 4, false, { 0 } },
        { 1, 1, true, { 1, 1, 1 } },
        { 1, 1, false, { 0 } },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        ASSERT_TRUE(show.playback.begin(c.count, c.start));
        EXPECT_EQ(show.run(int(c.shown.size())), c.shown) << c.count << " " << c.start << " " << c.repeat;
    }
}

TEST(Playback, NextPictureClearsLoadsAdvancesStartsAndHints)
{
    Show show(1, false);
    ASSERT_TRUE(show.playback.begin(3, 2));
    show.control.calls.clear();
    ASSERT_TRUE(show.playback.advance());
    // The last picture: nothing comes after it without Repeat, so no hint.
    EXPECT_EQ(show.control.calls, QStringList({ "load ", "load /p/3.jpg", "effect 3", "start" }));
}

TEST(Playback, ThePictureAfterNextIsHintedToo)
{
    struct Case {
        int count;
        bool repeat;
        QStringList later; // at pictures 1, 4 and 5
    };
    const Case cases[] = {
        { 5, false, { tag(3), {}, {} } },
        { 5, true, { tag(3), tag(1), tag(2) } },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        QStringList later;
        auto hinted = [&] {
            later << show.control.laterHints.value(0);
            show.control.laterHints.clear();
        };
        ASSERT_TRUE(show.playback.begin(c.count, 1));
        hinted();
        show.run(2);
        show.control.laterHints.clear();
        show.run(1);
        hinted();
        show.run(1);
        hinted();
        EXPECT_EQ(later, c.later) << c.repeat;
    }
    // Two pictures: the one after next is the one on screen.
    Show two(1, true);
    ASSERT_TRUE(two.playback.begin(2, 1));
    EXPECT_TRUE(two.control.laterHints.isEmpty());
}

TEST(Playback, OnePictureWithRepeatComesBackWithTheNextEffect)
{
    Show show(10, true);
    ASSERT_TRUE(show.playback.begin(1, 1));
    show.control.calls.clear();
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(
        show.control.calls, QStringList({ "load ", "load /p/1.jpg", "effect 12", "start", "hint /p/1.jpg" }));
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
        { 1, true, false, 4 },
        { 1, false, false, 4 },
        { 4, true, true, 1 },
        { 4, false, true, 1 },
        { 2, false, true, 3 },
        { 3, false, false, 2 },
    };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        ASSERT_TRUE(show.playback.begin(4, c.start));

        // Ignored while playing.
        const QStringList before = show.control.calls;
        c.forward ? show.playback.next() : show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), c.start);
        EXPECT_EQ(show.control.calls, before);

        show.playback.stop();
        EXPECT_FALSE(show.playback.isPlaying());
        const int startsBefore = show.control.starts();
        c.forward ? show.playback.next() : show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.start << c.repeat << c.forward;
        EXPECT_EQ(show.control.starts(), startsBefore + 1);
        EXPECT_TRUE(show.control.calls.contains(QStringLiteral("load %1").arg(tag(c.expected))));
        EXPECT_FALSE(show.playback.isPlaying());

        // The step's own completion keeps the picture on screen.
        const QStringList settled = show.control.calls;
        EXPECT_TRUE(show.playback.advance());
        EXPECT_EQ(show.playback.currentIndex(), c.expected);
        EXPECT_EQ(show.control.calls, settled);
    }
}

TEST(Playback, StopAndStart)
{
    Show show;
    ASSERT_TRUE(show.playback.begin(3, 1));
    show.control.calls.clear();
    show.playback.stop();
    EXPECT_EQ(show.control.calls, QStringList({ "stop" }));
    show.playback.start();
    EXPECT_TRUE(show.playback.isPlaying());
    EXPECT_EQ(show.control.calls, QStringList({ "stop", "start", "hint /p/2.jpg" }));
    // Start while playing starts the control again all the same.
    show.playback.start();
    EXPECT_EQ(show.control.starts(), 2);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentIndex(), 2);

    show.control.calls.clear();
    show.playback.end();
    EXPECT_EQ(show.control.calls, QStringList({ "stop" }));
}

TEST(Playback, FailingPicturesAreSkipped)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> broken;
        std::vector<int> shown;
    };
    const Case cases[] = {
        { 4, 1, true, { 2 }, { 3, 4, 1, 3 } },
        { 5, 1, true, { 2, 3 }, { 4, 5, 1, 4 } },
        { 4, 1, false, { 4 }, { 2, 3, 0 } },
        { 3, 1, false, { 2, 3 }, { 0 } },
        { 4, 3, true, { 4, 1 }, { 2, 3, 2 } },
    };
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
    show.control.broken.insert(tag(2));
    ASSERT_TRUE(show.playback.begin(3, 1));
    EXPECT_EQ(show.playback.currentEffect(), 2);
    ASSERT_TRUE(show.playback.advance());
    EXPECT_EQ(show.playback.currentIndex(), 3);
    EXPECT_EQ(show.playback.currentEffect(), 3);
}

TEST(Playback, EveryPictureFailingEndsTheShow)
{
    struct Case {
        bool repeat, later;
        int advances; // completions until the show is over
        int starts; // transitions asked of the control by then
    };
    // Failures known at once are skipped within one step; those known late
    // cost a completion each, but a round of them ends the show all the same.
    const Case cases[]
        = { { true, false, 1, 1 }, { false, false, 1, 1 }, { true, true, 3, 3 }, { false, true, 3, 3 } };
    for (const Case& c : cases) {
        Show show(1, c.repeat);
        show.control.failLater = c.later;
        for (int i = 1; i <= 3; ++i)
            show.control.broken.insert(tag(i));
        // The first picture fails too; its completion moves the show on.
        ASSERT_TRUE(show.playback.begin(3, 2));
        int advances = 1;
        while (show.playback.advance() && advances < 10)
            ++advances;
        EXPECT_EQ(advances, c.advances) << c.repeat << c.later;
        EXPECT_EQ(show.control.starts(), c.starts) << c.repeat << c.later;
        EXPECT_TRUE(show.playback.foundNothingReadable()) << c.repeat << c.later;
    }
}

TEST(Playback, AShowStartedOnAnUnreadablePictureStartsAtTheNextReadableOne)
{
    struct Case {
        int count, start;
        bool repeat;
        std::vector<int> broken;
        std::vector<int> shown; // 0: the show is over
    };
    // Until a picture has been shown the end of the list wraps, whatever
    // Repeat says; from then on the usual end rules hold.
    const Case cases[] = {
        { 4, 4, false, { 4 }, { 1, 2, 3, 0 } },
        { 3, 2, false, { 2, 3 }, { 1, 0 } },
        { 4, 3, false, { 3 }, { 4, 0 } },
        { 3, 3, true, { 3 }, { 1, 2, 1 } },
    };
    for (bool later : { false, true }) {
        for (const Case& c : cases) {
            Show show(1, c.repeat);
            show.breakPictures(c.broken, later);
            ASSERT_TRUE(show.playback.begin(c.count, c.start));
            EXPECT_EQ(show.run(int(c.shown.size())), c.shown) << c.count << " " << c.start << " " << later;
            EXPECT_FALSE(show.playback.foundNothingReadable()) << c.count << " " << c.start << " " << later;
        }
    }
}

TEST(Playback, ShownPictureStartsTheCountOfFailuresAfresh)
{
    Show show(1, true);
    show.control.failLater = true;
    show.control.broken = { tag(2), tag(3) };
    ASSERT_TRUE(show.playback.begin(4, 1));
    // Two failures, a picture shown, two failures: never a whole round.
    EXPECT_EQ(show.run(3), std::vector<int>({ 4, 1, 4 }));
}

namespace
{

bool isPermutation(std::vector<int> v, int count)
{
    std::sort(v.begin(), v.end());
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 1);
    return v == all;
}

} // namespace

TEST(Playback, ShuffledRoundsArePermutationsFromTheSelectedPicture)
{
    struct Case {
        int count, selected;
        bool repeat;
    };
    const Case cases[] = { { 1, 1, false }, { 5, 3, false }, { 8, 8, true }, { 40, 1, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Show show(1, c.repeat);
        show.playback.setShuffle(true);
        ASSERT_TRUE(show.playback.begin(c.count, c.selected));
        std::vector<int> first { show.playback.currentIndex() };
        for (int shown : show.run(c.count - 1))
            first.push_back(shown);
        EXPECT_EQ(first.front(), c.selected);
        EXPECT_TRUE(isPermutation(first, c.count));
        if (!c.repeat) {
            EXPECT_EQ(show.run(1), std::vector<int>({ 0 }));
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
    ASSERT_TRUE(show.playback.begin(6, 2));
    std::vector<int> shown { 2 };
    for (int index : show.run(8)) // into the second round
        shown.push_back(index);
    show.playback.stop();
    for (int i = int(shown.size()) - 2; i >= 0; --i) {
        show.control.calls.clear();
        show.playback.previous();
        EXPECT_EQ(show.playback.currentIndex(), shown[std::size_t(i)]) << i;
        EXPECT_TRUE(show.control.calls.contains(QStringLiteral("load %1").arg(tag(shown[std::size_t(i)]))));
    }
    // The start of the history: nothing to go back to, nothing happens.
    show.control.calls.clear();
    show.playback.previous();
    EXPECT_EQ(show.playback.currentIndex(), 2);
    EXPECT_TRUE(show.control.calls.isEmpty());
    // On again retraces the same order.
    for (std::size_t i = 1; i < shown.size(); ++i) {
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
    const Case cases[] = {
        { 2, true, true, 3 },
        { 2, true, false, 1 },
        { 1, true, false, 4 },
        { 4, true, true, 1 }, // wraps without Repeat too
        { 3, false, true, 4 },
        { 3, false, false, 2 },
    };
    for (const Case& c : cases) {
        Show show(1, false);
        ASSERT_TRUE(show.playback.begin(4, c.start));
        if (!c.playing)
            show.playback.stop();
        show.control.calls.clear();
        c.forward ? show.playback.stepOn() : show.playback.stepBack();
        EXPECT_EQ(show.playback.currentIndex(), c.expected) << c.start << c.playing << c.forward;
        EXPECT_EQ(show.playback.isPlaying(), c.playing);
        EXPECT_EQ(show.control.calls.mid(0, 4),
            QStringList({ "load ", "load " + tag(c.expected),
                QStringLiteral("effect %1").arg(show.control.effect), "start" }));
        // Playing, the show goes on from the picture stepped to.
        if (c.playing && c.expected < 4) {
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
        ASSERT_TRUE(show.playback.begin(3, 1));
        std::vector<int> shown { 1 };
        for (int index : show.run(2))
            shown.push_back(index);
        EXPECT_FALSE(show.playback.advance()); // the end of what is known
        show.playback.listGrew(6);
        EXPECT_EQ(show.playback.pictureCount(), 6);
        for (int index : show.run(3))
            shown.push_back(index);
        EXPECT_TRUE(isPermutation(shown, 6));
        EXPECT_EQ(show.run(1), std::vector<int>({ 0 }));
    }
}

TEST(Playback, ShuffleTurnedOnMidShowStartsARoundFromThePictureOnScreen)
{
    Show show(1, false);
    ASSERT_TRUE(show.playback.begin(5, 1));
    show.run(2);
    EXPECT_EQ(show.playback.currentIndex(), 3);
    show.playback.setShuffle(true);
    std::vector<int> round { 3 };
    for (int index : show.run(4))
        round.push_back(index);
    EXPECT_TRUE(isPermutation(round, 5));
    show.playback.setShuffle(false);
    const int at = show.playback.currentIndex();
    show.playback.stop();
    show.playback.next();
    EXPECT_EQ(show.playback.currentIndex(), at % 5 + 1);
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
        { 4, 1, { 4 }, 3 },
        { 5, 1, { 2, 4, 5 }, 3 },
        { 3, 2, {}, 3 },
    };
    for (bool later : { false, true }) {
        for (const Case& c : cases) {
            Show show(1, false);
            show.breakPictures(c.broken, later);
            ASSERT_TRUE(show.playback.begin(c.count, c.start));
            EXPECT_EQ(show.run(c.count + 1).back(), 0);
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
            show.control.failLater = later;
            show.control.broken = { tag(2), tag(4) };
            show.playback.setShuffle(shuffled);
            ASSERT_TRUE(show.playback.begin(5, 1));
            std::vector<int> places { show.playback.showPlace() };
            while (show.playback.advance() && places.size() < 10) {
                if (!show.control.failed)
                    places.push_back(show.playback.showPlace());
            }
            EXPECT_EQ(places, std::vector<int>({ 1, 2, 3 })) << shuffled << later;
            EXPECT_EQ(show.playback.showCount(), 3) << shuffled << later;
        }
    }
}
