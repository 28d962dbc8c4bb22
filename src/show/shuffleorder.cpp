#include "show/shuffleorder.h"

#include <algorithm>
#include <numeric>

namespace
{

// A show running for days keeps a long history; past this many pictures the
// oldest half is forgotten.
constexpr std::size_t HistoryLimit = 1 << 20;

} // namespace

ShuffleOrder::ShuffleOrder(int count, std::uint64_t seed)
    : m_random(seed)
{
    reset(count);
}

void ShuffleOrder::reset(int count, int first)
{
    m_count = std::max(count, 0);
    m_first = first;
    m_round.clear();
    m_drawn = 0;
    m_shown.clear();
    m_place.clear();
    m_at = 0;
}

void ShuffleOrder::startRound()
{
    const std::vector<int> last = m_round;
    m_round.resize(std::size_t(m_count));
    std::iota(m_round.begin(), m_round.end(), 0);
    std::shuffle(m_round.begin(), m_round.end(), m_random);
    // The first of a round is not the picture just shown, when there is a
    // choice, and a round is not a copy of the one before.
    if (m_count >= 3 && !m_shown.empty() && m_round.front() == m_shown.back())
        std::swap(m_round.front(), m_round.back());
    if (m_count >= 2 && m_round == last)
        std::rotate(m_round.begin(), m_round.begin() + 1, m_round.end());
    if (m_first >= 0 && m_first < m_count)
        std::iter_swap(m_round.begin(), std::find(m_round.begin(), m_round.end(), m_first));
    m_first = -1;
    m_drawn = 0;
}

void ShuffleOrder::grow(int count)
{
    if (count <= m_count)
        return;
    const int before = m_count;
    m_count = count;
    if (m_round.empty())
        return; // the first round is drawn over all of them
    for (int row = before; row < count; ++row)
        m_round.push_back(row);
    // Shuffling only what is still to come keeps it a uniform order.
    std::shuffle(m_round.begin() + std::ptrdiff_t(m_drawn), m_round.end(), m_random);
}

int ShuffleOrder::next(bool repeat)
{
    if (m_count == 0)
        return -1;
    if (m_at < m_shown.size())
        return m_shown[m_at++];
    if (m_round.empty() || m_drawn == m_round.size()) {
        if (!m_round.empty() && !repeat)
            return -1;
        startRound();
    }
    if (m_shown.size() >= HistoryLimit) {
        m_shown.erase(m_shown.begin(), m_shown.begin() + std::ptrdiff_t(HistoryLimit / 2));
        m_place.erase(m_place.begin(), m_place.begin() + std::ptrdiff_t(HistoryLimit / 2));
        m_at = m_shown.size();
    }
    m_shown.push_back(m_round[m_drawn++]);
    m_place.push_back(int(m_drawn));
    m_at = m_shown.size();
    return m_shown.back();
}

int ShuffleOrder::previous()
{
    if (m_at < 2)
        return -1;
    --m_at;
    return m_shown[m_at - 1];
}

int ShuffleOrder::current() const
{
    return m_at == 0 ? -1 : m_shown[m_at - 1];
}

int ShuffleOrder::peekNext() const
{
    if (m_at < m_shown.size())
        return m_shown[m_at];
    if (!m_round.empty() && m_drawn < m_round.size())
        return m_round[m_drawn];
    return -1;
}

int ShuffleOrder::peekPrevious() const
{
    return m_at < 2 ? -1 : m_shown[m_at - 2];
}

std::vector<int> ShuffleOrder::roundSoFar() const
{
    if (m_at == 0)
        return {};
    // A history cut short may have lost the start of the round.
    const std::size_t place = std::min(std::size_t(m_place[m_at - 1]), m_at);
    return std::vector<int>(
        m_shown.begin() + std::ptrdiff_t(m_at - place), m_shown.begin() + std::ptrdiff_t(m_at));
}
