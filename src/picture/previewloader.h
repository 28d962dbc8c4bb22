#pragma once

#include "picture/preview.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Reads the selected picture for the preview off the UI thread. Only the
// latest request counts: a new one abandons the decode running (our JPEG
// decoder stops between rows) and starts at once on another thread, never
// waiting for it, since Qt's readers and libheif cannot stop midway; the
// result of a superseded request is never reported. At most MaxRunning
// decodes run at once, so a string of slow files cannot pile up threads:
// past that, the latest request waits for the first of them to end, and
// one it replaces is dropped unstarted. DecodeBudget bounds their memory.
class PreviewLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRunning = 2;

    // What reads a picture: Preview::loadPreviewPicture; a test may hand in
    // one of its own.
    using Decode = std::function<Preview::PreviewPicture(
        const QString& tag, QSize maxSize, const DecodeBudget::Abandoned& abandoned)>;

    explicit PreviewLoader(QObject* parent = nullptr);
    explicit PreviewLoader(Decode decode, QObject* parent = nullptr);
    // Returns at once: a decode still running is abandoned, not waited for.
    ~PreviewLoader() override;

    // `maxSize` in device pixels. With `thumbnailFirst`, the picture's EXIF
    // thumbnail (if any) is reported by thumbnailLoaded before loaded.
    void load(const QString& tag, QSize maxSize, bool thumbnailFirst = false);
    // Forgets the pending request: nothing is reported for it.
    void cancel();
    bool pending() const { return m_pending; }
    // Decodes of this loader still running, wanted or abandoned.
    int running() const { return m_running; }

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
    Decode m_decode;
    std::unique_ptr<Request> m_waiting; // the latest request, not started yet
    std::shared_ptr<std::atomic<bool>> m_abandoned; // of the latest decode started
    quint64 m_ticket = 0;
    int m_running = 0;
    bool m_pending = false;
};
