#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The order of a shuffled show: every picture once per round in a random
// order, a new order each round, and a history of what was actually shown so
// that going back retraces it, into the previous round too.
class ShuffleOrder
{
public:
    // A show over `count` pictures (rows 0 to count - 1).
    explicit ShuffleOrder(int count = 0, std::uint64_t seed = std::random_device {}());

    // Starts afresh over `count` pictures: a new round, no history. The
    // first round opens with row `first` when it is one of them.
    void reset(int count, int first = -1);
    int count() const { return m_count; }
    // More pictures (rows up to count - 1) join the round under way, among
    // those it has still to show, so this round shows them too.
    void grow(int count);

    // The next picture to show. After going back, it first walks forward
    // again through the pictures already shown. At the end of a round a new
    // round begins when `repeat` is true; otherwise -1 (the show is over).
    int next(bool repeat);
    // The picture shown before the current one, or -1 at the start of the
    // history (the current picture stays current then).
    int previous();
    // The picture on screen, -1 before the first next().
    int current() const;
    // What next(false) and previous() would answer, without moving; -1 when
    // that is not known yet (a round still to be drawn) or there is none.
    int peekNext() const;
    int peekPrevious() const;
    // The rows of the current picture's round shown up to it, in the order
    // shown, the current one last; after going back, up to the one gone back to.
    std::vector<int> roundSoFar() const;

private:
    void startRound();

    int m_count = 0;
    int m_first = -1; // opens the first round
    std::mt19937_64 m_random;
    std::vector<int> m_round; // this round's order
    std::size_t m_drawn = 0; // how much of m_round has been shown
    std::vector<int> m_shown; // what was shown, oldest first
    std::vector<int> m_place; // where each of m_shown stood in its round, from 1
    std::size_t m_at = 0; // m_shown[m_at - 1] is on screen
};
