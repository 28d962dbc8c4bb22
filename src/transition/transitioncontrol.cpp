#include "transition/transitioncontrol.h"

#include "base/colorref.h"
#include "base/pathcodec.h"

#include "picture/picturesupply.h"
#include "transition/effects.h"
#include "transition/scene.h"
#include "transition/transitionpacing.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>

struct TransitionControl::Private {
    explicit Private(TransitionControl* control)
        : q(control)
    {
    }

    TransitionControl* q;
    TransitionPacing pacing;
    // Every picture the control shows is decoded here: the one loaded, the
    // next hinted and the one after, and the background picture.
    PictureSupply supply;
    PictureRequest loaded; // path empty: nothing, or cleared
    PictureRequest next;
    PictureRequest later;
    PictureRequest background;
    // A hinted picture was still decoding when it was wanted: decodes
    // outlast the time a picture stands.
    bool decodesOutlast = false;
    QTimer frameTimer; // wakes for the next frame the display shows
    QTimer phaseTimer; // wakes up when the standing time is over
    double frameIntervalMs = TransitionPacing::frameIntervalMs(60);

    int backImageStyle = Scene::BackCentred;
    int effectNumber = 1;
    Scene::Placement placement;
    QColor backColor = Qt::black;

    QString backgroundPath;
    // The colour and background picture, kept only while there is a
    // background picture: a plain colour is filled in where it shows.
    QImage backdrop;
    QSize backdropSize;
    bool backdropDirty = true;

    // Reused full-size buffers: the scene at the start of the course and the
    // scene it leads to, which is also the scene on screen once the course
    // is over. Frames of a course are drawn straight into the window's
    // backing store; `scratch` is there only for painting elsewhere.
    QImage from;
    QImage to;
    QImage scratch;
    double frameProgress = 0; // the eased progress of the frame to paint
    int framesInPlace = 0;
    int framesCopied = 0;
    QImage shownPicture; // the picture of the latest transition's scene
    bool screenIsBackdrop = true; // nothing brought in yet: follow the backdrop
    bool finalShown = true;
    bool sceneStale = true; // `to` must be composed again before it shows
    bool startWanted = false; // StartTransition came while the picture decoded
    bool targetFailed = false; // the loaded picture could not be read
    bool skipWanted = false; // a completion without a course is due
    // The picture has stood its time but the next one is still being
    // decoded: the completion waits for it, so that the show moves on when
    // the change can be seen at once (and its state matches the screen).
    bool completionHeld = false;
    double heldSinceMs = 0;
    QString loadError; // why the loaded picture could not be read
    Qt::MouseButton pressed = Qt::NoButton;

    // How soon each is wanted: the picture loaded first, then the next,
    // the backdrop, and the one after next.
    enum Priority { LaterPriority = 1, BackgroundPriority, NextPriority, LoadedPriority };

    const PictureSupply::Entry* entry(const PictureRequest& request) const
    {
        return request.path.isEmpty() ? nullptr : supply.find(request);
    }
    static bool decoding(const PictureSupply::Entry* entry)
    {
        return entry
            && (entry->state == PictureSupply::State::Queued
                || entry->state == PictureSupply::State::Decoding);
    }
    bool loadedPending() const { return decoding(entry(loaded)); }
    bool nextStillDecoding() const { return decoding(entry(next)); }
    bool nextReady() const
    {
        const PictureSupply::Entry* hinted = entry(next);
        return hinted && !decoding(hinted);
    }
    // The loaded picture when it has been decoded; null otherwise (and
    // after a clear).
    QImage loadedPicture() const
    {
        const PictureSupply::Entry* e = entry(loaded);
        return e && e->state == PictureSupply::State::Ready ? e->image : QImage();
    }

    // Only what is loaded, hinted or behind the slides stays in the supply.
    void keepWanted()
    {
        QList<PictureRequest> wanted;
        for (const PictureRequest* r : { &loaded, &next, &later, &background }) {
            if (!r->path.isEmpty())
                wanted << *r;
        }
        supply.keep(wanted);
    }

    QSize deviceSize() const
    {
        const qreal ratio = q->devicePixelRatioF();
        return QSize(qRound(q->width() * ratio), qRound(q->height() * ratio));
    }

    // Where pictures are decoded for: the control, or before it has a size,
    // its screen (the show sizes the control to the screen anyway).
    QSize area() const
    {
        const QSize size = deviceSize();
        if (!size.isEmpty())
            return size;
        const QScreen* screen = q->screen();
        return screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
    }

    PictureRequest request(const QString& path, int priority) const
    {
        return PictureRequest::show(path, area(), placement, priority);
    }

    // The background picture as the backdrop wants it now, asked for when
    // it is not yet; unreadable, it is dropped and the plain colour stays.
    QImage wantBackground()
    {
        const QSize size = deviceSize();
        const PictureRequest wish = backgroundPath.isEmpty() || size.isEmpty()
            ? PictureRequest()
            : PictureRequest::background(backgroundPath, size, backImageStyle);
        if (!wish.samePicture(background)) {
            background = wish;
            background.priority = BackgroundPriority;
            keepWanted();
            if (!background.path.isEmpty())
                supply.request(background);
        }
        const PictureSupply::Entry* e = entry(background);
        return e && e->state == PictureSupply::State::Ready ? e->image : QImage();
    }

    bool courseRunning() const
    {
        return !finalShown && pacing.phase() != TransitionPacing::Phase::Idle
            && pacing.phase() != TransitionPacing::Phase::Stopped;
    }

    // Composes the backdrop again when it changed; the scene on screen
    // follows it then.
    bool ensureBackdrop()
    {
        const QSize size = deviceSize().expandedTo(QSize(1, 1));
        // The background picture comes in later when it is not decoded for
        // this size and style yet; the colour alone stands until then.
        const QImage backgroundPicture = wantBackground();
        if (!backdropDirty && backdropSize == size)
            return false;
        if (backgroundPicture.isNull())
            backdrop = QImage();
        else
            Scene::composeBackdrop(backdrop, size, backColor, backgroundPicture, backImageStyle);
        backdropSize = size;
        backdropDirty = false;
        sceneStale = true;
        return true;
    }

    // The backdrop and `picture` placed on it, into `out`.
    void composeInto(QImage& out, const QImage& picture)
    {
        if (backdrop.isNull())
            Scene::composeScene(out, backdropSize, backColor, picture, placement);
        else
            Scene::composeScene(out, backdrop, picture, placement);
        out.setDevicePixelRatio(q->devicePixelRatioF());
    }

    // The scene on screen when no course runs, up to date.
    const QImage& scene()
    {
        ensureBackdrop();
        if (to.size() != backdropSize)
            sceneStale = true;
        if (sceneStale) {
            sceneStale = false;
            composeInto(to, screenIsBackdrop ? QImage() : shownPicture);
        }
        return to;
    }

    // Both full-size buffers exist and have been written once: the first
    // write to fresh memory faults its pages in, which costs many frames'
    // time and must not fall into a transition.
    void ensureBuffers()
    {
        ensureBackdrop();
        for (QImage* buffer : { &from, &to }) {
            if (buffer->size() != backdropSize || buffer->format() != Scene::FrameFormat) {
                *buffer = QImage(backdropSize, Scene::FrameFormat);
                buffer->fill(0);
                sceneStale = true;
            }
        }
    }

    // The backdrop changed: the screen follows it, unless a course runs on
    // with the scenes it has.
    void backdropChanged()
    {
        backdropDirty = true;
        wantBackground();
        if (!courseRunning()) {
            sceneStale = true;
            q->update();
        }
    }

    void stopTimers()
    {
        frameTimer.stop();
        phaseTimer.stop();
        skipWanted = false;
        completionHeld = false;
    }

    // The longest a completion waits for the next picture's decode; a
    // decode slower than that is waited for after the change, as before.
    static constexpr double LongestHoldMs = 10000;

    // Called when a hint changes or a hinted decode ends: a held completion
    // goes ahead once nothing it waits for is still decoding.
    void releaseHeldCompletion()
    {
        if (completionHeld && !nextStillDecoding()) {
            completionHeld = false;
            phaseTimer.start(0);
        }
    }

    // A picture that cannot be read never stands on screen: the scene stays
    // as it is and the completion comes at once, from the event loop like
    // any other.
    void completeAtOnce()
    {
        stopTimers();
        pacing.stop();
        startWanted = false;
        skipWanted = true;
        phaseTimer.start(0);
    }

    void onPhaseTimer()
    {
        if (std::exchange(skipWanted, false)) {
            emit q->TransitionCompleted();
            return;
        }
        advance(true);
    }

    // Draws the course's frame at `frameProgress` into `out`; a number
    // outside the catalogue has no effect to draw: a cut.
    void renderFrame(QImage& out) const
    {
        const int number = effectNumber;
        const double progress = frameProgress;
        const bool cut = progress >= 1 || number < 1 || number > Effects::Count || from.size() != to.size();
        Effects::render(cut ? 1 : number, from, to, cut ? 1.0 : progress, out);
    }

    // The part of the window's backing store that `painter` paints this
    // control into, as an image over the same memory; null when the paint
    // goes elsewhere (a grab, a scaled screen) or cannot take the frame.
    QImage backingStoreView(QPainter& painter) const
    {
        QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return QImage();
        auto* store = static_cast<QImage*>(device);
        if (store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32_Premultiplied)
            return QImage();
        // At a display scale the painter maps the control's points to the
        // store's pixels by that scale; the frame is in those pixels already.
        const QTransform transform = painter.deviceTransform();
        const qreal ratio = q->devicePixelRatioF();
        const bool scaledByRatio = transform.type() == QTransform::TxScale
            && qFuzzyCompare(transform.m11(), ratio) && qFuzzyCompare(transform.m22(), ratio);
        if (transform.type() > QTransform::TxTranslate && !scaledByRatio)
            return QImage();
        const QPoint at(qRound(transform.dx()), qRound(transform.dy()));
        const bool whole = at.x() == transform.dx() && at.y() == transform.dy();
        if (!whole || !store->rect().contains(QRect(at, from.size())))
            return QImage();
        // Opaque frames are the same bytes in either format.
        uchar* bits = store->bits() + qsizetype(at.y()) * store->bytesPerLine() + qsizetype(at.x()) * 4;
        return QImage(bits, from.width(), from.height(), store->bytesPerLine(), Scene::FrameFormat);
    }

    void paint(QPainter& painter)
    {
        if (courseRunning() && from.size() == to.size() && !from.isNull()) {
            QImage view = backingStoreView(painter);
            if (!view.isNull()) {
                const uchar* memory = view.constBits();
                renderFrame(view);
                if (view.constBits() == memory) {
                    ++framesInPlace;
                    return;
                }
            }
            renderFrame(scratch);
            scratch.setDevicePixelRatio(q->devicePixelRatioF());
            painter.drawImage(QPointF(0, 0), scratch);
            ++framesCopied;
            return;
        }
        scratch = QImage(); // only a course drawn elsewhere needs it
        painter.drawImage(QPointF(0, 0), scene());
    }

    // Starts the course from the scene on screen to `picture`'s scene (a null
    // picture, after a clear, leaves the backdrop alone), or, given no
    // picture at all, to the scene on screen itself.
    void begin(const QImage* picture)
    {
        const bool midCourse = courseRunning();
        stopTimers();
        startWanted = false;
        if (midCourse) {
            // The mix on screen is where the new course starts.
            QImage mix;
            renderFrame(mix);
            from = std::move(mix);
        }
        ensureBuffers();
        if (!midCourse) {
            scene();
            std::swap(from, to); // no copy: `to` is composed again below
        }
        if (picture) {
            shownPicture = *picture;
            screenIsBackdrop = false;
            composeInto(to, shownPicture);
        } else {
            Scene::copyInto(to, from);
        }
        sceneStale = false;
        finalShown = false;
        pacing.start();
        advance(false);
    }

    // The course's last frame: the new scene, whole.
    void showFinal()
    {
        finalShown = true;
        // A background picture that came in during the course joins the
        // scene now.
        sceneStale = sceneStale || backdropDirty;
        q->update();
    }

    // One step of the pacing; the completion is only ever raised from a
    // timer, so a handler that starts the next transition never recurses.
    void advance(bool fromTimer)
    {
        const TransitionPacing::Phase phase = pacing.phase();
        if (phase == TransitionPacing::Phase::Idle || phase == TransitionPacing::Phase::Stopped) {
            frameTimer.stop();
            return;
        }
        if (!finalShown) {
            // The frame drawn now is seen at the display's next refresh.
            const double now = pacing.nowMs();
            const double shown = TransitionPacing::nextPresentationMs(now, pacing.startMs(), frameIntervalMs);
            if (pacing.phaseAt(shown) == TransitionPacing::Phase::Course) {
                frameProgress = TransitionPacing::ease(pacing.progressAt(shown));
                q->update();
                frameTimer.start(TransitionPacing::msUntil(shown, now));
                return;
            }
            showFinal();
        }
        frameTimer.stop();
        if (phase != TransitionPacing::Phase::Completed || !fromTimer) {
            phaseTimer.start(int(std::clamp<qint64>(pacing.msUntilNextPhase(), 0, 1000 * 1000)));
            return;
        }
        if (nextStillDecoding()) {
            const double now = pacing.nowMs();
            if (!completionHeld)
                heldSinceMs = now;
            if (now - heldSinceMs < LongestHoldMs) {
                completionHeld = true;
                phaseTimer.start(int(LongestHoldMs - (now - heldSinceMs)) + 1);
                return;
            }
        }
        completionHeld = false;
        if (pacing.takeCompletion())
            emit q->TransitionCompleted();
    }

    void onBackgroundDecoded()
    {
        // Dropped because it cannot be read: the plain colour stays, and
        // asking again would fail again.
        const PictureSupply::Entry* e = entry(background);
        if (e && e->state == PictureSupply::State::Failed) {
            backgroundPath.clear();
            background = {};
            keepWanted();
        }
        backdropDirty = true;
        // A picture standing on screen gets its background too; a course
        // running carries on with the scenes it has.
        if (!courseRunning()) {
            sceneStale = true;
            q->update();
        }
    }

    void onLoaded()
    {
        const PictureSupply::Entry* e = entry(loaded);
        const bool ok = e && e->state == PictureSupply::State::Ready;
        targetFailed = !ok;
        loadError = ok || !e ? QString() : e->error;
        if (!startWanted)
            return;
        if (ok) {
            const QImage picture = e->image;
            begin(&picture);
        } else {
            completeAtOnce();
        }
    }

    void onDecoded(const PictureRequest& request)
    {
        if (request.samePicture(loaded))
            onLoaded();
        else if (request.samePicture(background))
            onBackgroundDecoded();
        else if (request.samePicture(next) || request.samePicture(later))
            releaseHeldCompletion();
    }

    // Two ahead when decodes outlast the time a picture has (with nothing
    // standing, a cut at Delay 0, every decode does) and the three
    // pictures fit in what the supply may hold.
    int picturesAhead() const
    {
        const bool noTime = pacing.courseMs() + double(pacing.standingMs()) <= 0;
        if (!decodesOutlast && !noTime)
            return 1;
        const PictureRequest unknown = request(QString(), 0);
        QList<PictureRequest> held;
        held << (loaded.path.isEmpty() ? unknown : loaded) << (next.path.isEmpty() ? unknown : next)
             << unknown;
        return supply.fits(held) ? 2 : 1;
    }
};

TransitionControl::TransitionControl(QWidget* parent)
    : QWidget(parent)
    , d(new Private(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Slide show picture"));
    d->frameTimer.setSingleShot(true);
    d->frameTimer.setTimerType(Qt::PreciseTimer);
    if (const QScreen* screen = this->screen())
        d->frameIntervalMs = TransitionPacing::frameIntervalMs(screen->refreshRate());
    d->phaseTimer.setSingleShot(true);
    d->phaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->frameTimer, &QTimer::timeout, this, [this] { d->advance(true); });
    connect(&d->phaseTimer, &QTimer::timeout, this, [this] { d->onPhaseTimer(); });
    connect(&d->supply, &PictureSupply::finished, this,
        [this](const PictureRequest& request) { d->onDecoded(request); });
}

TransitionControl::~TransitionControl()
{
    delete d;
}

void TransitionControl::StartTransition()
{
    if (d->loadedPending()) {
        // The decode is on its way; the course starts once it is done.
        d->stopTimers();
        d->pacing.stop();
        d->startWanted = true;
        return;
    }
    if (d->targetFailed)
        d->completeAtOnce();
    else {
        const QImage picture = d->loadedPicture();
        d->begin(&picture);
    }
}

void TransitionControl::StopTransition()
{
    // A stop never freezes a mix of two pictures: the one coming in is shown
    // whole and held; a later start goes on from it.
    const TransitionPacing::Phase phase = d->pacing.phase();
    const bool underway = phase != TransitionPacing::Phase::Idle && phase != TransitionPacing::Phase::Stopped;
    d->stopTimers(); // a completion due at once is dropped too
    d->pacing.stop();
    d->startWanted = false;
    if (underway && !d->finalShown)
        d->showFinal();
}

bool TransitionControl::LoadImageFile(const QString& path)
{
    d->startWanted = false;
    d->targetFailed = false;
    d->loadError.clear();
    const PictureRequest wanted = d->request(path, Private::LoadedPriority);
    const PictureSupply::Entry* known = d->entry(wanted);
    // A hinted picture still decoding when it is wanted makes the show
    // hint further ahead from then on (picturesAhead()).
    if (Private::decoding(known) && (wanted.samePicture(d->next) || wanted.samePicture(d->later)))
        d->decodesOutlast = true;
    if (wanted.samePicture(d->next))
        d->next = {};
    if (wanted.samePicture(d->later))
        d->later = {};
    if (known && known->state == PictureSupply::State::Failed) {
        // Nothing of an earlier request may come in in its place.
        d->targetFailed = true;
        d->loadError = known->error;
        d->loaded = {};
        d->keepWanted();
        return false;
    }
    d->loaded = path.isEmpty() ? PictureRequest() : wanted;
    d->keepWanted();
    if (!path.isEmpty())
        d->supply.request(wanted);
    return true;
}

void TransitionControl::PrefetchImageFile(const QString& path)
{
    const PictureRequest hint = d->request(path, Private::NextPriority);
    if (!hint.samePicture(d->next)) {
        // The picture decoding two ahead may be the next one now.
        if (hint.samePicture(d->later))
            d->later = {};
        d->next = path.isEmpty() ? PictureRequest() : hint;
        d->keepWanted();
        if (!path.isEmpty() && !hint.samePicture(d->loaded))
            d->supply.request(hint);
    }
    d->releaseHeldCompletion();
}

void TransitionControl::PrefetchLaterImageFile(const QString& path)
{
    const PictureRequest hint = d->request(path, Private::LaterPriority);
    if (path.isEmpty() || hint.samePicture(d->later) || hint.samePicture(d->next) || d->picturesAhead() < 2)
        return;
    d->later = hint;
    d->keepWanted();
    d->supply.request(hint);
}

void TransitionControl::prepareBuffers()
{
    d->ensureBuffers();
}

bool TransitionControl::LoadBackgroundFile(const QString& path)
{
    if (!path.isEmpty()) {
        // Only whether there is a file at all is known here; one that cannot
        // be decoded leaves the plain colour when its decode is done.
        struct stat st;
        if (::stat(PathCodec::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
    }
    d->backgroundPath = path;
    d->backdropChanged();
    return true;
}

int TransitionControl::BackImageStyle() const
{
    return d->backImageStyle;
}
void TransitionControl::setBackImageStyle(int style)
{
    if (style == d->backImageStyle)
        return;
    d->backImageStyle = style;
    d->backdropChanged();
}

bool TransitionControl::CenterImage() const
{
    return d->placement.center;
}
void TransitionControl::setCenterImage(bool on)
{
    d->placement.center = on;
}

int TransitionControl::TransitionStep() const
{
    return d->pacing.step();
}
void TransitionControl::setTransitionStep(int step)
{
    d->pacing.setStep(step);
}

int TransitionControl::TransitionDelay() const
{
    return d->pacing.delay();
}
void TransitionControl::setTransitionDelay(int delay)
{
    d->pacing.setDelay(delay);
}

bool TransitionControl::StretchImage() const
{
    return d->placement.stretch;
}
void TransitionControl::setStretchImage(bool on)
{
    d->placement.stretch = on;
}

bool TransitionControl::KeepAspect() const
{
    return d->placement.keepAspect;
}
void TransitionControl::setKeepAspect(bool on)
{
    d->placement.keepAspect = on;
}

int TransitionControl::EffectNumber() const
{
    return d->effectNumber;
}
void TransitionControl::setEffectNumber(int number)
{
    d->effectNumber = number;
}

QColor TransitionControl::BackColor() const
{
    return d->backColor;
}
void TransitionControl::setBackColor(const QColor& color)
{
    if (color == d->backColor)
        return;
    d->backColor = color;
    d->backdropChanged();
}

void TransitionControl::setBackColorValue(qint32 bgr)
{
    setBackColor(QColor::fromRgb(ColorRef::toRgb(bgr)));
}

QImage TransitionControl::frame() const
{
    QImage out;
    if (d->courseRunning() && d->from.size() == d->to.size() && !d->from.isNull())
        d->renderFrame(out);
    else
        Scene::copyInto(out, d->scene());
    out.setDevicePixelRatio(devicePixelRatioF());
    return out;
}

bool TransitionControl::isPrefetchReady() const
{
    return d->nextReady();
}
bool TransitionControl::isDecoding() const
{
    return d->loadedPending();
}
bool TransitionControl::imageLoadFailed() const
{
    return d->targetFailed;
}
QString TransitionControl::imageLoadError() const
{
    return d->loadError;
}
int TransitionControl::decodesStarted() const
{
    return d->supply.decodesStarted();
}
int TransitionControl::picturesAhead() const
{
    return d->picturesAhead();
}
int TransitionControl::framesDrawnInPlace() const
{
    return d->framesInPlace;
}
int TransitionControl::framesCopied() const
{
    return d->framesCopied;
}

void TransitionControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    d->paint(painter);
}

void TransitionControl::resizeEvent(QResizeEvent*)
{
    // Scenes are composed at the new size; a running course carries on to
    // the same picture.
    const bool running = d->courseRunning();
    d->backdropDirty = true;
    d->sceneStale = true;
    d->ensureBuffers();
    if (running) {
        d->composeInto(d->to, d->screenIsBackdrop ? QImage() : d->shownPicture);
        Scene::copyInto(d->from, d->to);
    }
    d->sceneStale = !running;
}

void TransitionControl::mousePressEvent(QMouseEvent* event)
{
    d->pressed = event->button();
    event->accept();
}

void TransitionControl::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = std::exchange(d->pressed, Qt::NoButton);
    event->accept();
    if (button != event->button() || !rect().contains(event->position().toPoint()))
        return;
    if (button == Qt::LeftButton)
        emit LeftClick();
    else if (button == Qt::RightButton)
        emit RightClick();
}
