#pragma once

#include "picture/decodebudget.h"
#include "picture/picturedecoder.h"
#include "picture/placement.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>

// Brings pictures in off the UI thread: one picture loaded (ready or on its
// way) and one prefetched, nothing more, so memory stays bounded whatever
// the pictures are. The UI thread never opens a file here: whether a
// picture loads is known when its decode is done.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QString path;
        QSize area; // the control, in device pixels
        Scene::Placement placement;
        bool operator==(const Request& other) const;
    };

    explicit PictureLoader(QObject* parent = nullptr);
    // Returns at once: a decode still running is abandoned, not waited for.
    ~PictureLoader() override;

    // Starts decoding the picture that will be loaded next.
    void prefetch(const Request& request);
    bool prefetchReady() const;
    // A prefetch is still being decoded.
    bool prefetchPending() const { return m_prefetch && !prefetchReady(); }

    // Asks for the picture; never reads the file here. True: the picture is
    // ready (picture()) or on its way (pending(); finished() follows). False:
    // its prefetch has already failed (errorString() says why), and the
    // previous picture stays, ready or pending as it was.
    bool load(const Request& request);
    void clear();

    bool pending() const { return m_pending != nullptr; }
    const QImage& picture() const { return m_picture; }
    const QString& errorString() const { return m_error; }
    // How many decodes have been started; tests see a prefetch being used.
    int decodesStarted() const { return m_decodesStarted; }

signals:
    // A pending load is done; ok is false when the picture did not decode.
    void finished(bool ok);
    // The prefetched picture's decode is done (read or not).
    void prefetchFinished();

private:
    struct Job {
        Request request;
        QFuture<PictureDecoder::Decoded> future;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };
    std::unique_ptr<Job> startJob(const Request& request);
    static void abandon(std::unique_ptr<Job>& job);
    void adopt(std::unique_ptr<Job> job);
    void onPendingFinished();
    void onPrefetchFinished();

    std::unique_ptr<Job> m_prefetch;
    std::unique_ptr<Job> m_pending;
    QFutureWatcher<PictureDecoder::Decoded> m_watcher;
    QFutureWatcher<PictureDecoder::Decoded> m_prefetchWatcher;
    QImage m_picture;
    QString m_error;
    int m_decodesStarted = 0;
};
