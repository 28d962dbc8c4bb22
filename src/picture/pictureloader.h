#pragma once

#include "picture/picturedecoder.h"
#include "picture/placement.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Brings pictures in off the UI thread: one picture loaded (ready or on its
// way) and one prefetched, nothing more, so memory stays bounded whatever
// the pictures are.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QSize area; // the control, in device pixels
        Scene::Placement placement;
        bool operator==(const Request& other) const;
    };

    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    // Starts decoding the picture that will be loaded next.
    void prefetch(const Request& request);
    bool prefetchReady() const;

    // Tells at once whether the picture loads. True: the picture is ready
    // (picture()) or on its way (pending(); finished() follows). False: the
    // previous picture stays, ready or pending as it was.
    bool load(const Request& request);
    void clear();

    bool pending() const { return m_pending != nullptr; }
    const QImage& picture() const { return m_picture; }
    const QString& errorString() const { return m_error; }
    // How many decodes have been started; tests see a prefetch being used.
    int decodesStarted() const { return m_decodesStarted; }

signals:
    // A pending load is done; ok is false when the body did not decode.
    void finished(bool ok);

private:
    struct Job {
        Request request;
        QFuture<PictureDecoder::Decoded> future;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    std::unique_ptr<Job> startJob(const Request& request);
    static void cancel(std::unique_ptr<Job>& job);
    void adopt(std::unique_ptr<Job> job);
    void onPendingFinished();

    QThreadPool m_pool;
    std::unique_ptr<Job> m_prefetch;
    std::unique_ptr<Job> m_pending;
    QFutureWatcher<PictureDecoder::Decoded> m_watcher;
    QImage m_picture;
    QString m_error;
    int m_decodesStarted = 0;
};
