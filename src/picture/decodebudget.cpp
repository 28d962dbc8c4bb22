#include "picture/decodebudget.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace DecodeBudget
{
namespace
{

struct Ledger {
    std::mutex mutex;
    std::condition_variable returned;
    qint64 inUse = 0;
    qint64 peak = 0;
};

Ledger& ledger()
{
    // Never destroyed: a decode abandoned at exit may still hand its share
    // back after static destruction began.
    static Ledger* const instance = new Ledger;
    return *instance;
}

} // namespace

Share::Share(Share&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, 0))
{
}

Share::~Share()
{
    if (m_bytes <= 0)
        return;
    Ledger& l = ledger();
    {
        std::lock_guard lock(l.mutex);
        l.inUse -= m_bytes;
    }
    l.returned.notify_all();
}

Share take(qint64 bytes, const Abandoned& abandoned)
{
    if (bytes > Bytes)
        return {};
    bytes = std::max<qint64>(bytes, 1);
    Ledger& l = ledger();
    std::unique_lock lock(l.mutex);
    while (l.inUse + bytes > Bytes) {
        if (abandoned && abandoned->load())
            return {};
        // Woken when a share comes back; the timeout only notices that the
        // result is no longer wanted.
        l.returned.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (abandoned && abandoned->load())
        return {};
    l.inUse += bytes;
    l.peak = std::max(l.peak, l.inUse);
    return Share(bytes);
}

QThreadPool& threads()
{
    // Never destroyed, unlike Qt's global pool, whose end waits for its
    // tasks when the application object goes.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(3);
        return p;
    }();
    return *pool;
}

qint64 inUse()
{
    std::lock_guard lock(ledger().mutex);
    return ledger().inUse;
}

qint64 peakInUse()
{
    std::lock_guard lock(ledger().mutex);
    return ledger().peak;
}

} // namespace DecodeBudget
