#pragma once

#include "picture/picturedecoder.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// Decodes the picture behind the slides off the UI thread, only the part
// that shows at the size it is drawn. Only the latest wish counts; while it
// decodes, nothing stands in for it.
class BackgroundLoader : public QObject
{
    Q_OBJECT
public:
    struct Wish {
        QString path; // empty: no background picture
        QSize size; // the backdrop, in device pixels
        int style = 0;
        bool operator==(const Wish& other) const = default;
    };

    explicit BackgroundLoader(QObject* parent = nullptr);
    // Returns at once: a decode still running is abandoned.
    ~BackgroundLoader() override;

    void want(const Wish& wish);
    const Wish& wanted() const { return m_wanted; }
    // The picture for `wish` when it has been decoded; null otherwise.
    QImage picture(const Wish& wish) const;
    bool pending() const { return m_running != nullptr; }

signals:
    // The wanted picture came in, or (when it could not be read) the wish
    // was dropped; the backdrop is due to be composed again either way.
    void changed();

private:
    struct Run {
        Wish wish;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };
    void startIfWanted();
    void onDecoded();

    Wish m_wanted;
    Wish m_have;
    QImage m_picture;
    std::unique_ptr<Run> m_running;
    QFutureWatcher<PictureDecoder::Decoded> m_watcher;
};
