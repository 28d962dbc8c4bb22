/*
 * Builds a show order that only grows at its end. New paths wait in a sorted set, and
 * releaseThrough moves the first of them onto the list until the asked position exists.
 */
#include "catalogue/takenmerge.h"

#include "catalogue/namecollator.h"

#include <tuple>

bool TakenMerge::Waiting::operator<(const Waiting& other) const
{
    // false sorts before true, so this round comes before the next, then the moment, the name and
    // the arrival.
    return std::tie(nextRound, key, nameKey, arrival)
        < std::tie(other.nextRound, other.key, other.nameKey, other.arrival);
}

TakenMerge::TakenMerge(QStringList fixed, PictureFacts::TakenDate start, bool ascending)
    : m_paths(std::move(fixed))
    , m_known(m_paths.begin(), m_paths.end())
    , m_start(start)
    , m_ascending(ascending)
    , m_collator(std::make_unique<NameCollator>(QLocale::system()))
{
}

TakenMerge::~TakenMerge() = default;

void TakenMerge::add(const QString& path, const QString& name, const PictureFacts::TakenDate& taken)
{
    if (m_known.contains(path))
        return;
    m_known.insert(path);
    // Ascending with start 1000, a picture taken at 500 is before the start and waits for the next
    // round.
    const bool before = m_ascending ? taken.msecs < m_start.msecs : taken.msecs > m_start.msecs;
    // Descending negates the moment, so the set's ascending order gives the latest first.
    Waiting entry { m_start.known() && before, m_ascending ? taken.msecs : -taken.msecs, {}, m_arrivals++,
        path };
    m_collator->appendKey(entry.nameKey, name);
    m_waiting.insert(std::move(entry));
}

int TakenMerge::releaseThrough(int index)
{
    int released = 0;
    // Stops when position `index` exists or nothing waits.
    while (count() <= index && !m_waiting.empty()) {
        m_paths << m_waiting.begin()->path;
        m_waiting.erase(m_waiting.begin());
        ++released;
    }
    return released;
}
