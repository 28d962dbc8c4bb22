#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

class QThreadPool;

// The memory that every picture decode of the process shares. A decode
// states beforehand what it will take (estimated from the header) and waits
// until that fits beside the decodes already running, so the show's current
// picture, its prefetch and the preview together never hold more than Bytes,
// whatever the files claim.
namespace DecodeBudget
{

// Equal to Qt's default per-picture allocation limit, so a decode the
// reader itself would allow is never refused by us alone.
constexpr qint64 Bytes = 128LL * 1024 * 1024;

// Set by whoever no longer wants the result; a decode waiting for its share
// of the budget gives up when it sees it.
using Abandoned = std::shared_ptr<const std::atomic<bool>>;

// A share of the budget, handed back when it goes out of scope.
class Share
{
public:
    Share() = default;
    Share(Share&& other) noexcept;
    Share& operator=(Share&&) = delete;
    Share(const Share&) = delete;
    ~Share();
    bool granted() const { return m_bytes > 0; }

private:
    friend Share take(qint64, const Abandoned&);
    explicit Share(qint64 bytes)
        : m_bytes(bytes)
    {
    }
    qint64 m_bytes = 0;
};

// Waits until `bytes` (at most Bytes, at least 1) fit; an ungranted share
// when `abandoned` is set first or `bytes` could never fit.
Share take(qint64 bytes, const Abandoned& abandoned = {});

// What the decodes running now hold; tests and the benchmark watch it.
qint64 inUse();

// The threads the show's loaders decode on: its picture, its prefetch, its
// background (the preview has threads of its own). Never waited for, not
// even at exit: a decode nobody wants any more finishes on its own and its
// result is dropped, so no window and no loader ever waits for one.
QThreadPool& threads();

// Puts the calling decode thread below the UI and drawing threads (a
// higher nice value, once per thread), so that a decode never takes the
// core a frame needs. The program's main thread is never lowered.
void lowerThreadPriority();

} // namespace DecodeBudget
