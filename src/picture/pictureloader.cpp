/*
 * Keeps at most two decodes alive, a pending load and a prefetch, each a QtConcurrent task on
 * DecodeBudget's threads with its own abandoned flag and its own QFutureWatcher. load() reuses a
 * matching prefetch or pending job: a finished job's result is taken at once, and an unfinished
 * one becomes the pending job, whose watcher later fills picture() and emits finished(). Dropping
 * a job only sets its flag and lets the future go, so no call here waits for a running decode.
 */
#include "picture/pictureloader.h"

#include <QtConcurrent/QtConcurrentRun>

// Only path, area and the placement's stretch and keepAspect tell requests apart; other placement
// fields never cause a new decode.
bool PictureLoader::Request::operator==(const Request& other) const
{
    return path == other.path && area == other.area && placement.stretch == other.placement.stretch
        && placement.keepAspect == other.placement.keepAspect;
}

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PictureLoader::onPendingFinished);
    connect(&m_prefetchWatcher, &QFutureWatcherBase::finished, this, &PictureLoader::onPrefetchFinished);
}

PictureLoader::~PictureLoader()
{
    abandon(m_prefetch);
    abandon(m_pending);
}

std::unique_ptr<PictureLoader::Job> PictureLoader::startJob(const Request& request)
{
    auto job = std::make_unique<Job>();
    job->request = request;
    // The flag is shared with the task, which checks it before starting and hands it to the
    // decoder.
    job->abandoned = std::make_shared<std::atomic<bool>>(false);
    // The task holds copies only, so it may outlive this loader.
    job->future = QtConcurrent::run(&DecodeBudget::threads(), [request, abandoned = job->abandoned] {
        // A job abandoned before a thread picked it up reports "Cancelled" without touching the
        // file.
        if (abandoned->load())
            return PictureDecoder::Decoded { {}, {}, QStringLiteral("Cancelled") };
        return PictureDecoder::decode(request.path, request.area, request.placement, abandoned);
    });
    // Counted even when the task then finds itself abandoned.
    ++m_decodesStarted;
    return job;
}

void PictureLoader::abandon(std::unique_ptr<Job>& job)
{
    // A null job is allowed; otherwise its flag is set and the future is released, not waited on.
    if (job)
        job->abandoned->store(true);
    job.reset();
}

void PictureLoader::prefetch(const Request& request)
{
    // Asking again for the running prefetch, or for the picture already pending, keeps that job.
    if (m_prefetch && m_prefetch->request == request)
        return;
    if (m_pending && m_pending->request == request)
        return;
    abandon(m_prefetch);
    // Detached first, so an empty request leaves the watcher on no abandoned job.
    m_prefetchWatcher.setFuture(QFuture<PictureDecoder::Decoded>());
    if (!request.path.isEmpty()) {
        m_prefetch = startJob(request);
        m_prefetchWatcher.setFuture(m_prefetch->future);
    }
}

bool PictureLoader::prefetchReady() const
{
    return m_prefetch && m_prefetch->future.isFinished();
}

bool PictureLoader::load(const Request& request)
{
    // An empty path clears the shown picture and counts as ready.
    if (request.path.isEmpty()) {
        clear();
        return true;
    }
    std::unique_ptr<Job> job;
    if (m_prefetch && m_prefetch->request == request) {
        // A matching prefetch becomes the load, and its watcher is detached so prefetchFinished()
        // is not emitted for it.
        job = std::move(m_prefetch);
        m_prefetchWatcher.setFuture(QFuture<PictureDecoder::Decoded>());
    } else if (m_pending && m_pending->request == request) {
        job = std::move(m_pending);
    }

    if (job && job->future.isFinished()) {
        // The decode is done: its outcome is the answer, no file access.
        PictureDecoder::Decoded decoded = job->future.result();
        if (decoded.image.isNull()) {
            m_error = decoded.error;
            // The failed job is dropped; m_picture is left as it was.
            return false;
        }
        // Any other pending job is abandoned and its watcher detached before the picture replaces
        // it.
        abandon(m_pending);
        m_watcher.setFuture(QFuture<PictureDecoder::Decoded>());
        m_picture = std::move(decoded.image);
        m_error.clear();
        return true;
    }

    // An unfinished match is adopted as it is; anything else starts a fresh decode.
    adopt(job ? std::move(job) : startJob(request));
    return true;
}

void PictureLoader::adopt(std::unique_ptr<Job> job)
{
    if (m_pending != job)
        abandon(m_pending);
    // While a decode is pending, picture() holds no image.
    m_picture = QImage();
    m_error.clear();
    m_pending = std::move(job);
    // Set after m_pending, so onPendingFinished() finds this job.
    m_watcher.setFuture(m_pending->future);
}

void PictureLoader::clear()
{
    abandon(m_pending);
    m_watcher.setFuture(QFuture<PictureDecoder::Decoded>());
    m_picture = QImage();
    m_error.clear();
}

void PictureLoader::onPendingFinished()
{
    // A watcher switched to another future may still report the old one.
    if (!m_pending || !m_pending->future.isFinished())
        return;
    PictureDecoder::Decoded decoded = m_pending->future.result();
    // Released before the signal, so a slot that calls load() sees pending() false.
    m_pending.reset();
    m_picture = std::move(decoded.image);
    m_error = decoded.error;
    emit finished(!m_picture.isNull());
}

void PictureLoader::onPrefetchFinished()
{
    // A watcher switched to another future may still report the old one.
    if (m_prefetch && m_prefetch->future.isFinished())
        emit prefetchFinished();
}
