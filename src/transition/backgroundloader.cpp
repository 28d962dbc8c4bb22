#include "transition/backgroundloader.h"

#include <QtConcurrent/QtConcurrentRun>

BackgroundLoader::BackgroundLoader(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &BackgroundLoader::onDecoded);
}

BackgroundLoader::~BackgroundLoader()
{
    if (m_running)
        m_running->abandoned->store(true);
}

void BackgroundLoader::want(const Wish& wish)
{
    if (wish == m_wanted)
        return;
    m_wanted = wish;
    if (m_wanted.path.isEmpty()) {
        m_have = {};
        m_picture = QImage();
    }
    // A decode for an older wish is not stopped: it may still be the one
    // wanted again by the time it ends (a resize there and back).
    startIfWanted();
}

QImage BackgroundLoader::picture(const Wish& wish) const
{
    return !wish.path.isEmpty() && wish == m_have ? m_picture : QImage();
}

void BackgroundLoader::startIfWanted()
{
    if (m_running || m_wanted.path.isEmpty() || m_wanted == m_have || m_wanted.size.isEmpty())
        return;
    m_running = std::make_unique<Run>(Run { m_wanted, std::make_shared<std::atomic<bool>>(false) });
    // The task holds copies only, so it may outlive this loader.
    m_watcher.setFuture(
        QtConcurrent::run(&DecodeBudget::threads(), [wish = m_wanted, abandoned = m_running->abandoned] {
            return PictureDecoder::decodeBackground(wish.path, wish.size, wish.style, abandoned);
        }));
}

void BackgroundLoader::onDecoded()
{
    if (!m_running || !m_watcher.future().isFinished())
        return;
    const std::unique_ptr<Run> done = std::move(m_running);
    PictureDecoder::Decoded decoded = m_watcher.future().result();
    if (done->wish == m_wanted) {
        if (decoded.image.isNull()) {
            // Unreadable: the plain colour stays; asking again would fail again.
            m_wanted = {};
        } else {
            m_have = done->wish;
            m_picture = std::move(decoded.image);
        }
        emit changed();
        return;
    }
    startIfWanted();
}
