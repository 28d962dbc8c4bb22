#pragma once

#include "picture/preview.h"

#include <QObject>

#include <atomic>
#include <memory>

// Reads the selected picture for the preview off the UI thread. Only the
// latest request counts: one that has not started yet is dropped when a new
// one comes, and the result of a superseded one is never reported. One
// decode runs at a time: a camera picture already keeps a core busy.
class PreviewLoader : public QObject
{
    Q_OBJECT
public:
    explicit PreviewLoader(QObject* parent = nullptr);
    // Returns at once: a decode still running is abandoned, not waited for.
    ~PreviewLoader() override;

    // `maxSize` in device pixels. With `thumbnailFirst`, the picture's EXIF
    // thumbnail (if any) is reported by thumbnailLoaded before loaded.
    void load(const QString& tag, QSize maxSize, bool thumbnailFirst = false);
    // Forgets the pending request: nothing is reported for it.
    void cancel();
    bool pending() const { return m_pending; }

signals:
    void loaded(const QString& tag, const Preview::PreviewPicture& picture);
    // Only for the latest request, and always before its loaded().
    void thumbnailLoaded(const QString& tag, const Preview::PreviewPicture& thumbnail);

private:
    struct Request {
        QString tag;
        QSize maxSize;
        bool thumbnailFirst = false;
    };
    void startWaiting();
    std::unique_ptr<Request> m_waiting; // the latest request, not started yet
    std::shared_ptr<std::atomic<bool>> m_abandoned; // of the decode running
    quint64 m_ticket = 0;
    bool m_running = false;
    bool m_pending = false;
};
