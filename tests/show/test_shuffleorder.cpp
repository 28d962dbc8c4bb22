/*
 * Checks a seeded shuffle that deals indices 0 to count-1 once per round. The tests cover rounds
 * that are fresh permutations, seeds that reproduce orders, and previous stepping back through
 * history. They also cover reset opening a round with a chosen index, grow adding indices to the
 * round under way, and peeks agreeing with the moves.
 */
#include "show/shuffleorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{

// Draws count indices with repeat on, so the draws may run into a new round.
std::vector<int> round(ShuffleOrder& order, int count)
{
    std::vector<int> shown;
    for (int i = 0; i < count; ++i)
        shown.push_back(order.next(true));
    return shown;
}

// Takes a copy, sorts it, and compares it with 0 to count-1.
bool isPermutation(std::vector<int> v, int count)
{
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    std::sort(v.begin(), v.end());
    return v == all;
}

} // namespace

TEST(ShuffleOrder, EachRoundIsANewPermutation)
{
    for (const int count : { 1, 2, 3, 10, 1000 }) {
        ShuffleOrder order(count, 42);
        const std::vector<int> first = round(order, count);
        const std::vector<int> second = round(order, count);
        EXPECT_TRUE(isPermutation(first, count)) << count;
        EXPECT_TRUE(isPermutation(second, count)) << count;
        if (count >= 2) {
            // For two or more indices, the second round differs from the first.
            EXPECT_NE(first, second) << count;
        }
        if (count >= 3) {
            // For three or more, the new round does not open with the index that closed the last.
            EXPECT_NE(first.back(), second.front()) << count;
        }
    }
}

TEST(ShuffleOrder, SameSeedSameOrderOtherSeedOther)
{
    ShuffleOrder a(50, 7), b(50, 7), c(50, 8);
    const std::vector<int> ra = round(a, 50);
    EXPECT_EQ(ra, round(b, 50));
    EXPECT_NE(ra, round(c, 50));
}

TEST(ShuffleOrder, WithoutRepeatTheShowEndsAfterOneRound)
{
    ShuffleOrder order(4, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(order.next(false), 0);
    // Without repeat, the fifth draw of four gives -1, ending the show.
    EXPECT_EQ(order.next(false), -1);
    // An empty order ends at once.
    EXPECT_EQ(ShuffleOrder(0, 1).next(true), -1);
}

TEST(ShuffleOrder, PreviousRetracesWhatWasShownAcrossRounds)
{
    const int count = 6;
    ShuffleOrder order(count, 3);
    // Before any draw there is no current index.
    EXPECT_EQ(order.current(), -1);
    std::vector<int> shown = round(order, count);
    for (int i = 0; i < 3; ++i)
        shown.push_back(order.next(true)); // into the second round
    EXPECT_EQ(order.current(), shown.back());

    // Back through the second round into the first, to the very start.
    for (int i = int(shown.size()) - 2; i >= 0; --i)
        EXPECT_EQ(order.previous(), shown[std::size_t(i)]) << i;
    // At the very start previous gives -1 and the current index stays on the first.
    EXPECT_EQ(order.previous(), -1);
    EXPECT_EQ(order.current(), shown.front());

    // Forward again retraces the same pictures, then goes on with the round.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(order.next(true), shown[i]) << i;
    // The three second-round draws made before the steps back.
    std::vector<int> secondRound(shown.begin() + count, shown.end());
    for (int i = 3; i < count; ++i)
        secondRound.push_back(order.next(true));
    EXPECT_TRUE(isPermutation(secondRound, count));

    // Reset clears the history as well as the count.
    order.reset(2);
    EXPECT_EQ(order.current(), -1);
    EXPECT_EQ(order.previous(), -1);
}

TEST(ShuffleOrder, FirstRoundOpensWithTheChosenPicture)
{
    for (const int first : { 0, 4, 9 }) {
        // The seed varies with the chosen index.
        ShuffleOrder order(10, std::uint64_t(first) + 5);
        order.reset(10, first);
        const std::vector<int> shown = round(order, 10);
        EXPECT_EQ(shown.front(), first);
        EXPECT_TRUE(isPermutation(shown, 10));
    }
}

TEST(ShuffleOrder, GrowingJoinsTheRoundUnderWay)
{
    struct Case {
        int before, shownBefore, after;
    };
    // A round partly shown, a round fully shown, one index grown to 100, and nothing shown yet.
    const Case cases[] = { { 5, 2, 9 }, { 5, 5, 7 }, { 1, 1, 100 }, { 4, 0, 6 } };
    for (const Case& c : cases) {
        ShuffleOrder order(c.before, 11);
        std::vector<int> shown = round(order, c.shownBefore);
        order.grow(c.after);
        EXPECT_EQ(order.count(), c.after);
        for (int i = c.shownBefore; i < c.after; ++i)
            shown.push_back(order.next(false));
        EXPECT_TRUE(isPermutation(shown, c.after)) << c.before << " " << c.after;
        // After the grown round is dealt, the order ends.
        EXPECT_EQ(order.next(false), -1);
    }
}

TEST(ShuffleOrder, PeeksAnswerWhatTheMovesWill)
{
    ShuffleOrder order(5, 2);
    // Before the first draw, there is nothing to peek at.
    EXPECT_EQ(order.peekNext(), -1); // no round drawn yet
    order.next(true);
    // The first index has no previous one.
    EXPECT_EQ(order.peekPrevious(), -1);
    for (int i = 0; i < 3; ++i) {
        const int coming = order.peekNext();
        EXPECT_EQ(order.next(true), coming);
    }
    const int back = order.peekPrevious();
    EXPECT_EQ(order.previous(), back);
    const int again = order.peekNext();
    EXPECT_EQ(order.next(true), again);
}
