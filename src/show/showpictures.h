#pragma once

#include "picture/picturesupply.h"
#include "show/showstage.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TransitionView;

// The show's pictures: turns list positions into requests of the show's
// PictureSupply (the picture asked for, the next one and the one after,
// and the background picture, most urgent first, keeping only those),
// brings each into the view once it is decoded, and says when the show may
// move on. That is when the picture has stood its time and the next one is
// decoded, so that the change can be seen at once; the wait for the next
// one lasts ten seconds at most.
class ShowPictures : public QObject, public ShowStage
{
    Q_OBJECT
public:
    using PathAt = std::function<QString(int position)>;

    // The longest the show waits for the next picture's decode; a decode
    // slower than that is waited for after the change, on screen.
    static constexpr int LongestHoldMs = 10000;

    enum class Phase {
        Idle, // nothing under way: stopped, reported, or nothing asked yet
        Decoding, // the picture asked for comes in once it is decoded
        OnScreen, // it is being brought in, or stands
        Holding, // it has stood its time; the next one is still decoding
        Reporting, // done, told from the event loop
    };

    ShowPictures(TransitionView& view, PathAt pathAt, QObject* parent = nullptr);
    // Tests read pictures their own way.
    ShowPictures(
        TransitionView& view, PathAt pathAt, PictureSupply::Decode decode, QObject* parent = nullptr);
    // Another screen of the same show: its pictures come from the same
    // supply, so a picture both screens show at one size is decoded once,
    // and what both hold counts against one budget.
    ShowPictures(TransitionView& view, PathAt pathAt, std::shared_ptr<PictureSupply> supply,
        QObject* parent = nullptr);
    ~ShowPictures() override;

    bool show(int position, int effect) override;
    bool failed() const override;
    void passOver() override;
    void comeNext(const QList<int>& positions) override;
    void stop() override;

    // The picture behind the slides (empty: none), decoded for the view's
    // size; one that cannot be read leaves the plain colour.
    void setBackground(const QString& path, int style);
    // The view changed size: the background is read again for it.
    void viewResized();
    // The colours pictures are converted to changed (the screen's profile,
    // the user's switch): every picture held is read again, and the one on
    // screen takes its new colours in place, with no transition.
    void coloursChanged();
    // The same for the screens of one show, which share their supply.
    static void coloursChanged(const QList<ShowPictures*>& screens);
    // The screen is gone: nothing more is asked, nothing reported, and what
    // it held is let go.
    void release();

    Phase phase() const { return m_phase; }
    // Why the picture asked for last could not be read.
    QString error() const { return m_error; }
    // Whether the picture asked for last is still being decoded.
    bool isDecoding() const;
    // Whether the next picture has been decoded already.
    bool isNextReady() const;
    // How many pictures are decoded ahead of the one asked for (1 or 2).
    int picturesAhead() const;
    const PictureSupply& supply() const { return *m_supply; }
    std::shared_ptr<PictureSupply> sharedSupply() const { return m_supply; }
    // The picture asked for last, once it is decoded; null before.
    const PictureSupply::Entry* shownPicture() const;

signals:
    // The picture asked for last has stood its time, or was unreadable.
    void done();

private:
    // How soon each is wanted: the picture asked for first, then the next,
    // the backdrop, and the one after next.
    enum Priority { LaterPriority = 1, BackgroundPriority, NextPriority, ShownPriority };

    PictureRequest request(int position, int priority) const;
    QSize area() const;
    const PictureSupply::Entry* entry(const PictureRequest& request) const;
    bool stillDecoding(const PictureRequest& request) const;
    void keepWanted();
    void askForBackground();
    void hintNext(const PictureRequest& hint);
    void hintLater(const PictureRequest& hint);
    void report();
    void releaseHold();
    void onStandingOver();
    void onDecoded(const PictureRequest& request);
    void onShownDecoded(const PictureSupply::Entry* entry);
    // Asks again for every picture held, for new colours.
    void askAgainForColours();

    TransitionView& m_view;
    PathAt m_pathAt;
    std::shared_ptr<PictureSupply> m_supply;
    Phase m_phase = Phase::Idle;
    QTimer m_timer; // the hold's end, or a report due from the event loop
    PictureRequest m_shown; // path empty: nothing asked for
    PictureRequest m_next;
    PictureRequest m_later;
    PictureRequest m_background;
    QString m_backgroundPath;
    int m_backgroundStyle = 0;
    int m_effect = 1;
    bool m_failed = false;
    QString m_error;
    // A hinted picture was still decoding when it was asked for: decodes
    // outlast the time a picture stands, so two are decoded ahead.
    bool m_decodesOutlast = false;
    bool m_recolouring = false; // the picture on screen is read again for new colours
    QImage m_recoloured; // its new decode, waiting for the course under way to end
};
