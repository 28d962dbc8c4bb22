#include "picture/previewloader.h"

#include "picture/decodebudget.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace
{

// The preview's own threads, apart from the show's (DecodeBudget::threads):
// a decode the preview set aside never holds up the show, nor the other
// way round. Never destroyed, so nothing waits for an abandoned decode at
// exit.
QThreadPool& previewThreads()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(PreviewLoader::MaxRunning);
        return p;
    }();
    return *pool;
}

} // namespace

PreviewLoader::PreviewLoader(QObject* parent)
    : PreviewLoader(Decode(&Preview::loadPreviewPicture), parent)
{
}

PreviewLoader::PreviewLoader(Decode decode, QObject* parent)
    : QObject(parent)
    , m_decode(std::move(decode))
{
}

PreviewLoader::~PreviewLoader()
{
    cancel();
}

void PreviewLoader::load(const QString& tag, QSize maxSize, bool thumbnailFirst)
{
    cancel();
    m_pending = true;
    m_waiting = std::make_unique<Request>(Request { tag, maxSize, thumbnailFirst });
    if (m_running < MaxRunning)
        startWaiting();
}

void PreviewLoader::startWaiting()
{
    const Request request = *std::exchange(m_waiting, nullptr);
    const quint64 ticket = m_ticket;
    m_abandoned = std::make_shared<std::atomic<bool>>(false);
    ++m_running;
    // One task reports up to two results: the thumbnail, which takes a few
    // kilobytes and a millisecond, then the picture. The watcher is this
    // loader's child: once the loader is gone, nothing more is reported.
    auto* watcher = new QFutureWatcher<Preview::PreviewPicture>(this);
    connect(
        watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, ticket, tag = request.tag](int i) {
            const Preview::PreviewPicture result = watcher->resultAt(i);
            if (ticket == m_ticket && result.thumbnail)
                emit thumbnailLoaded(tag, result);
        });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, tag = request.tag] {
        const QList<Preview::PreviewPicture> results = watcher->future().results();
        watcher->deleteLater();
        --m_running;
        if (ticket == m_ticket && !results.isEmpty()) {
            m_pending = false;
            emit loaded(tag, results.last());
        }
        if (m_waiting && m_running < MaxRunning)
            startWaiting();
    });
    // The task holds copies only, so it may outlive this loader.
    watcher->setFuture(QtConcurrent::run(&previewThreads(),
        [request, decode = m_decode, abandoned = m_abandoned](QPromise<Preview::PreviewPicture>& promise) {
            if (abandoned->load())
                return; // superseded before it had a thread
            if (request.thumbnailFirst) {
                Preview::PreviewPicture thumbnail = Preview::loadThumbnail(request.tag);
                if (thumbnail.ok() && !abandoned->load())
                    promise.addResult(std::move(thumbnail));
            }
            promise.addResult(decode(request.tag, request.maxSize, abandoned));
        }));
}

void PreviewLoader::cancel()
{
    ++m_ticket;
    m_pending = false;
    m_waiting.reset(); // a request not started yet is not worth decoding
    if (m_abandoned)
        m_abandoned->store(true); // the ones before it were abandoned already
}
