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
    if (!request.thumbnailFirst) {
        startDecode(request, ticket);
        return;
    }
    // The thumbnail takes a few kilobytes and a millisecond; it is on
    // screen long before the picture is decoded.
    QtConcurrent::run(&DecodeBudget::threads(), [tag = request.tag] {
        return Preview::loadThumbnail(tag);
    }).then(this, [this, ticket, request](const Preview::PreviewPicture& thumbnail) {
        if (ticket != m_ticket) {
            finishRunning();
            return;
        }
        if (thumbnail.ok())
            emit thumbnailLoaded(request.tag, thumbnail);
        startDecode(request, ticket);
    });
}

void PreviewLoader::startDecode(const Request& request, quint64 ticket)
{
    // The task holds copies only; once this loader is gone, the
    // continuation is dropped with it.
    QtConcurrent::run(&DecodeBudget::threads(), [request, abandoned = m_abandoned] {
        return Preview::loadPreviewPicture(request.tag, request.maxSize, abandoned);
    }).then(this, [this, ticket, tag = request.tag](const Preview::PreviewPicture& picture) {
        if (ticket == m_ticket) {
            m_pending = false;
            emit loaded(tag, picture);
        }
        finishRunning();
    });
}

void PreviewLoader::finishRunning()
{
    m_running = false;
    if (m_waiting)
        startWaiting();
}

void PreviewLoader::cancel()
{
    ++m_ticket;
    m_pending = false;
    m_waiting.reset(); // a request not started yet is not worth decoding
    if (m_abandoned)
        m_abandoned->store(true);
}
