#include "picture/previewloader.h"

#include <QtConcurrent>

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent)
{
    // One decode at a time: a camera picture already keeps a core busy.
    m_pool.setMaxThreadCount(1);
}

PreviewLoader::~PreviewLoader()
{
    cancel();
    m_pool.waitForDone();
}

void PreviewLoader::load(const QString& tag, QSize maxSize)
{
    cancel();
    const quint64 ticket = m_ticket;
    m_pending = true;
    QtConcurrent::run(&m_pool, [tag, maxSize] { return Preview::loadPreviewPicture(tag, maxSize); })
        .then(this, [this, ticket, tag](const Preview::PreviewPicture& picture) {
            if (ticket != m_ticket)
                return;
            m_pending = false;
            emit loaded(tag, picture);
        });
}

void PreviewLoader::cancel()
{
    ++m_ticket;
    m_pending = false;
    m_pool.clear(); // a request not started yet is not worth decoding
}
