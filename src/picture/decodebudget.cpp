#include "picture/decodebudget.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace DecodeBudget
{
namespace
{

struct Ledger {
    std::mutex mutex;
    std::condition_variable returned;
    qint64 inUse = 0;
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

void lowerThreadPriority()
{
    // Qt's thread priorities do nothing under Linux's ordinary scheduler;
    // a thread's own nice value does. Five steps down gives a decode about
    // a third of the share of a busy UI or drawing thread: it yields to
    // them, yet is still done within a picture's standing time.
    constexpr int NiceSteps = 5;
    thread_local bool lowered = false;
    if (lowered)
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return;
    lowered = true;
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(nice + NiceSteps, 19));
}

qint64 inUse()
{
    std::lock_guard lock(ledger().mutex);
    return ledger().inUse;
}

} // namespace DecodeBudget
