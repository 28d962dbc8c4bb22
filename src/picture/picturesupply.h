#pragma once

#include "base/placement.h"
#include "picture/decodebudget.h"
#include "picture/picturedecoder.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

// One picture someone wants decoded: the file, what it is for, the area it
// is shown in and how it fits there, and how soon it is wanted.
struct PictureRequest {
    enum class Purpose {
        Show, // a picture of the show, on its threads
        Preview, // the main window's preview: the camera's thumbnail first, on threads of its own
        Background, // the picture behind the show's slides
        Demonstration, // the Transition Effects dialog's sample pictures
        Thumbnail, // a cell of the thumbnail grid: from the shared cache first (ThumbnailMaker)
    };
    enum class Fit {
        Within, // no larger than `size`, aspect kept (PictureDecoder::decodeToFit)
        Placed, // the size it takes in `size` by `placement` (PictureDecoder::decode)
        Background, // the part that shows in `size` by `backgroundStyle` (PictureDecoder::decodeBackground)
        Part, // `part` of the picture no larger than `size` (PictureDecoder::decodePart)
    };

    QString path; // a PathCodec path
    Purpose purpose = Purpose::Show;
    QSize size; // in device pixels; invalid with Fit::Within asks for the picture's own size
    Fit fit = Fit::Within;
    Scene::Placement placement; // with Fit::Placed
    int backgroundStyle = Scene::BackCentred; // with Fit::Background
    QRect part; // with Fit::Part, in the upright picture's pixels
    int priority = 0; // a higher one starts first

    static PictureRequest preview(const QString& path, QSize bounds);
    static PictureRequest show(
        const QString& path, QSize area, const Scene::Placement& placement, int priority);
    static PictureRequest background(const QString& path, QSize area, int style);
    static PictureRequest demonstration(const QString& path, QSize area, const Scene::Placement& placement);
    // A part of a show's picture seen closer, decoded no larger than `size`.
    static PictureRequest closeUp(const QString& path, const QRect& part, QSize size);
    // Fits `cell` (device pixels); made by ThumbnailMaker.
    static PictureRequest thumbnail(const QString& path, QSize cell, int priority);

    // The same picture decoded the same way; the priority does not count.
    bool samePicture(const PictureRequest& other) const;
    // The most a picture decoded for this request holds, before it is read.
    qint64 boundBytes() const;
};

// Every picture decode of the program goes through a supply: the show's
// pictures and its background, the preview, the effects dialog's samples,
// the thumbnails.
// Each request is one entry, queued, then decoding, then ready or failed
// with the reason; keep() says which entries still matter, and the rest are
// abandoned (our JPEG decoder stops between rows) and their pictures freed.
// Decodes run off the UI thread below its priority and are never waited
// for; a supply starts no more of them than its threads (the show's
// DecodeBudget::threads(), the preview's two own) can run at once, so one
// that is dropped while queued never starts. Only entries still kept are
// reported. Ready pictures are held until they are dropped, counted in
// bytes against HeldBytes by whoever asks ahead (fits()).
// Thumbnails, many and small, are not started one by one from the UI
// thread: their threads take the most urgent queued one themselves as each
// ends, so a busy window never leaves them idle; such an entry says Queued
// until it is made.
class PictureSupply : public QObject
{
    Q_OBJECT
public:
    enum class State { Queued, Decoding, Ready, Failed };

    // The pictures a supply holds decoded at once, ready or on their way:
    // a show's picture on screen, the next and the one after, each at most
    // the screen's size in 32-bit pixels. Three fit for screens up to
    // 2560 x 1600; at 3840 x 2160 two do (66 MB), which keeps a 4K show
    // with its three full-screen frames within 250 MB.
    static constexpr qint64 HeldBytes = 64LL * 1024 * 1024;
    // The preview's threads: a selection never waits for a decode that
    // cannot stop, yet a string of slow files cannot pile up threads.
    static constexpr int PreviewThreads = 2;

    struct Entry {
        PictureRequest request;
        State state = State::Queued;
        QImage image; // upright; when ready
        QSize fullSize; // the picture's own size, upright; when ready
        QString error; // why it could not be read; when failed
        QString colourSpace; // the picture's, when not sRGB; when ready
    };

    // What reads a picture; tests hand in one of their own.
    using Decode = std::function<PictureDecoder::Decoded(
        const PictureRequest& request, const DecodeBudget::Abandoned& abandoned)>;
    // The decode every request gets by its fit.
    static PictureDecoder::Decoded decode(
        const PictureRequest& request, const DecodeBudget::Abandoned& abandoned);

    explicit PictureSupply(QObject* parent = nullptr);
    explicit PictureSupply(Decode decode, QObject* parent = nullptr);
    // Returns at once: decodes still running are abandoned, not waited for.
    ~PictureSupply() override;

    // Asks for the picture. One asked for already keeps its entry (whatever
    // its state: a failed picture stays failed), taking the new priority.
    void request(const PictureRequest& request);
    // Who keeps entries: several may share one supply (the screens of one
    // show), each saying what it keeps; the supply's own users need none.
    using Keeper = const void*;
    // Only entries of `wanted`, or of what other keepers keep, still matter:
    // the others are dropped, their decodes abandoned and their pictures
    // freed. Asks for nothing new.
    void keep(const QList<PictureRequest>& wanted, Keeper keeper = nullptr);
    // Drops every entry, whoever keeps it (the colours pictures are
    // converted to changed); what each keeper keeps is asked for again by it.
    void dropAll();

    // The entry of the request, null when it is not held.
    const Entry* find(const PictureRequest& request) const;
    // Whether the pictures of `wanted` fit in HeldBytes together with what
    // the other keepers keep: those decoded by their bytes, the others by
    // the most they can take.
    bool fits(const QList<PictureRequest>& wanted, Keeper keeper = nullptr) const;
    // The bytes of the pictures held ready.
    qint64 heldBytes() const;
    // Entries still queued or decoding.
    bool busy() const;
    // Decodes on threads, wanted or abandoned.
    int running() const;
    // Decodes started; tests see a picture decoded once, not twice.
    int decodesStarted() const;

signals:
    // The request's entry is ready or failed (see find()).
    void finished(const PictureRequest& request);
    // The camera's thumbnail of a preview request, upright and cut to the
    // picture's shape, before its finished(); only when the file has one.
    void thumbnailReady(const PictureRequest& request, const QImage& thumbnail, QSize fullSize);

private:
    struct Slot;
    struct ThumbnailQueue;
    Slot* slotOf(const PictureRequest& request) const;
    void startQueued();
    void start(Slot& slot);
    void onThumbnail(quint64 serial, const PictureDecoder::Decoded& thumbnail);
    void onDone(quint64 serial, QThreadPool* pool, const QList<PictureDecoder::Decoded>& results);
    void queueThumbnail(const Slot& slot);
    void onThumbnailMade(quint64 serial, const PictureDecoder::Decoded& made);
    static void makeNextThumbnail(const std::shared_ptr<ThumbnailQueue>& queue);

    Decode m_decode;
    std::vector<std::unique_ptr<Slot>> m_slots; // in the order asked for
    std::vector<std::pair<Keeper, QList<PictureRequest>>> m_kept; // by keeper
    std::vector<std::pair<QThreadPool*, int>> m_running;
    std::shared_ptr<ThumbnailQueue> m_thumbnails; // shared with its threads
    quint64 m_nextSerial = 1;
    int m_decodesStarted = 0;
};
