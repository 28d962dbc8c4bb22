#include "picture/previewloader.h"

#include "picture/decodebudget.h"

#include <QtConcurrent>

PreviewLoader::PreviewLoader(QObject* parent)
    : QObject(parent)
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
    if (!m_running)
        startWaiting();
}

void PreviewLoader::startWaiting()
{
    const Request request = *std::exchange(m_waiting, nullptr);
    const quint64 ticket = m_ticket;
    m_abandoned = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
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
        if (ticket == m_ticket && !results.isEmpty()) {
            m_pending = false;
            emit loaded(tag, results.last());
        }
        m_running = false;
        if (m_waiting)
            startWaiting();
    });
    // The task holds copies only, so it may outlive this loader.
    watcher->setFuture(QtConcurrent::run(&DecodeBudget::threads(),
        [request, abandoned = m_abandoned](QPromise<Preview::PreviewPicture>& promise) {
            if (request.thumbnailFirst) {
                Preview::PreviewPicture thumbnail = Preview::loadThumbnail(request.tag);
                if (thumbnail.ok() && !abandoned->load())
                    promise.addResult(std::move(thumbnail));
            }
            promise.addResult(Preview::loadPreviewPicture(request.tag, request.maxSize, abandoned));
        }));
}

void PreviewLoader::cancel()
{
    ++m_ticket;
    m_pending = false;
    m_waiting.reset(); // a request not started yet is not worth decoding
    if (m_abandoned)
        m_abandoned->store(true);
}
