#include "transition/transitionview.h"

#include "base/slowzoom.h"
#include "transition/effects.h"
#include "transition/scene.h"
#include "transition/transitionpacing.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

struct TransitionView::Private {
    explicit Private(TransitionView* view)
        : q(view)
    {
    }

    TransitionView* q;
    Phase phase = Phase::Still;
    TransitionPacing pacing;
    QTimer frameTimer; // wakes for the next frame the display shows
    QTimer phaseTimer; // wakes when the course has landed or the standing time is over
    double frameIntervalMs = TransitionPacing::frameIntervalMs(60);

    int backgroundStyle = Scene::BackCentred;
    int effect = 1;
    Scene::Placement placement;
    QColor backgroundColor = Qt::black;
    QImage backgroundPicture;

    // The colour and background picture, kept only while there is a
    // background picture: a plain colour is filled in where it shows.
    QImage backdrop;
    QSize backdropSize;
    // What must be composed again before it shows; the backdrop implies the
    // scene on it.
    enum class Stale { Nothing, Scene, Backdrop };
    Stale stale = Stale::Backdrop;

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
    QImage shownPicture; // the picture of the latest course's scene; null: the backdrop alone
    Qt::MouseButton pressed = Qt::NoButton;

    // The slow zoom: how far (per cent; 100: none), which way the next
    // picture goes, and where the picture on screen is in its motion.
    int zoomAmount = SlowZoom::NoZoom;
    bool zoomInNext = true;
    SlowZoom::Framing framing;
    double motionProgress = 0;
    double toProgress = 0; // the motion's point `to` was composed at
    bool wholeShown = false; // the landing's frame has been painted

    // The longest a landing waits for its paint before the standing time
    // starts anyway (a window the system does not draw).
    static constexpr int LandingPaintWaitMs = 250;

    QSize deviceSize() const
    {
        const qreal ratio = q->devicePixelRatioF();
        return QSize(qRound(q->width() * ratio), qRound(q->height() * ratio));
    }

    bool courseRunning() const { return phase == Phase::Course; }

    // Composes the backdrop again when it changed; the scene on screen
    // follows it then.
    void ensureBackdrop()
    {
        const QSize size = deviceSize().expandedTo(QSize(1, 1));
        if (stale != Stale::Backdrop && backdropSize == size)
            return;
        if (backgroundPicture.isNull())
            backdrop = QImage();
        else
            Scene::composeBackdrop(backdrop, size, backgroundColor, backgroundPicture, backgroundStyle);
        backdropSize = size;
        stale = Stale::Scene;
    }

    // The backdrop and `picture` placed on it, into `out`, the part of it
    // the motion has got to.
    void composeInto(QImage& out, const QImage& picture)
    {
        const QRectF part = picture.isNull() ? QRectF() : framing.at(motionProgress);
        if (backdrop.isNull())
            Scene::composeScene(out, backdropSize, backgroundColor, picture, placement, part);
        else
            Scene::composeScene(out, backdrop, picture, placement, part);
        out.setDevicePixelRatio(q->devicePixelRatioF());
        toProgress = motionProgress;
    }

    // The scene on screen when no course runs, up to date.
    const QImage& scene()
    {
        ensureBackdrop();
        if (stale == Stale::Scene || to.size() != backdropSize || toProgress != motionProgress) {
            stale = Stale::Nothing;
            composeInto(to, shownPicture);
        }
        return to;
    }

    // The picture's place on screen, in device pixels.
    QRect restingRect() const { return Scene::pictureRect(shownPicture.size(), backdropSize, placement); }

    bool moving() const { return phase == Phase::Standing && framing.moves() && !shownPicture.isNull(); }

    // The same in the widget's coordinates, for painting and updates.
    QRectF restingRectInPoints() const
    {
        const QRectF rect = restingRect();
        const qreal ratio = q->devicePixelRatioF();
        return QRectF(rect.topLeft() / ratio, rect.size() / ratio);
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
                stale = Stale::Scene;
            }
        }
    }

    // The backdrop changed: the screen follows it, unless a course runs on
    // with the scenes it has.
    void backdropChanged()
    {
        stale = Stale::Backdrop;
        if (!courseRunning())
            q->update();
    }

    void stopTimers()
    {
        frameTimer.stop();
        phaseTimer.stop();
    }

    // Draws the course's frame at `frameProgress` into `out`; a number
    // outside the catalogue has no effect to draw: a cut.
    void renderFrame(QImage& out) const
    {
        const double progress = frameProgress;
        const bool cut = progress >= 1 || effect < 1 || effect > Effects::Count || from.size() != to.size();
        Effects::render(cut ? 1 : effect, from, to, cut ? 1.0 : progress, out);
    }

    void paint(QPainter& painter, const QRect& region)
    {
        if (moving() && stale == Stale::Nothing && to.size() == backdropSize) {
            // A standing picture in motion: only its place changes, drawn
            // over the scene composed when it came in.
            const QRectF rest = restingRectInPoints();
            if (!rest.contains(QRectF(region)))
                painter.drawImage(QPointF(0, 0), to);
            if (shownPicture.hasAlphaChannel()) {
                // What shows through the picture is the backdrop, not the
                // frame before.
                if (backdrop.isNull())
                    painter.fillRect(rest, backgroundColor);
                else
                    painter.drawImage(rest, backdrop, QRectF(restingRect()));
            }
            Scene::drawPart(painter, rest, shownPicture, framing.at(motionProgress));
            return;
        }
        if (courseRunning() && from.size() == to.size() && !from.isNull()) {
            QImage view = Scene::backingStoreView(painter, q->devicePixelRatioF(), from.size());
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
        if (phase == Phase::Landing && !wholeShown) {
            // The picture is whole on screen from this frame on: the
            // standing time counts from here.
            wholeShown = true;
            pacing.markWhole(pacing.nowMs());
            phaseTimer.start(0);
        }
    }

    // The picture as every frame of its motion draws it fastest: an opaque
    // one in 32 bits (PartScaler's), converted once, not on every frame.
    static QImage drawable(const QImage& picture)
    {
        if (picture.hasAlphaChannel() || picture.format() == Scene::FrameFormat)
            return picture;
        return picture.convertToFormat(Scene::FrameFormat);
    }

    // Where the motion of the picture coming in goes, from its resting framing.
    void planMotion(const QImage& picture)
    {
        motionProgress = 0;
        framing = {};
        if (picture.isNull() || zoomAmount <= SlowZoom::NoZoom || pacing.delay() <= 0)
            return;
        const QSize area = deviceSize().expandedTo(QSize(1, 1));
        const QRect rest = Scene::pictureRect(picture.size(), area, placement);
        framing = SlowZoom::framing(picture.size(), rest.size(), area, zoomAmount, zoomInNext);
        zoomInNext = !zoomInNext;
    }

    // Starts the course by `number` from the scene on screen to `picture`'s
    // scene.
    void begin(const QImage& picture, int number)
    {
        const bool midCourse = courseRunning();
        stopTimers();
        if (midCourse) {
            // The mix on screen, drawn by the course under way, is where the
            // new course starts.
            QImage mix;
            renderFrame(mix);
            from = std::move(mix);
        }
        effect = number;
        ensureBuffers();
        if (!midCourse) {
            scene();
            std::swap(from, to); // no copy: `to` is composed again below
        }
        shownPicture = picture;
        planMotion(picture);
        if (framing.moves())
            shownPicture = drawable(picture);
        composeInto(to, shownPicture);
        stale = Stale::Nothing;
        phase = Phase::Course;
        pacing.start();
        advance();
    }

    // One frame of the course; its last one lands the picture whole.
    void advance()
    {
        if (moving()) {
            advanceMotion();
            return;
        }
        if (!courseRunning())
            return;
        // The frame drawn now is seen at the display's next refresh.
        const double now = pacing.nowMs();
        const double shown = TransitionPacing::nextPresentationMs(now, pacing.startMs(), frameIntervalMs);
        if (pacing.phaseAt(shown) == TransitionPacing::Phase::Course) {
            frameProgress = TransitionPacing::ease(pacing.progressAt(shown));
            q->update();
            frameTimer.start(TransitionPacing::msUntil(shown, now));
            return;
        }
        frameTimer.stop();
        land();
    }

    // The course's last frame: the new scene, whole. What follows is told
    // from a timer, so a handler that brings in the next picture never
    // recurses.
    void land()
    {
        phase = Phase::Landing;
        wholeShown = false;
        q->update();
        // The standing time counts from the paint that shows the picture
        // whole; a view that is not shown gets no paint and lands at once.
        const QWindow* window = q->window()->windowHandle();
        const bool painted = q->isVisible() && window && window->isExposed();
        phaseTimer.start(painted ? LandingPaintWaitMs : 0);
    }

    // One frame of the slow zoom, on the display's grid from the moment the
    // picture was whole.
    void advanceMotion()
    {
        const double now = pacing.nowMs();
        const double shown = TransitionPacing::nextPresentationMs(now, pacing.wholeMs(), frameIntervalMs);
        motionProgress = pacing.standingProgressAt(shown);
        q->update(restingRectInPoints().toAlignedRect());
        if (motionProgress < 1)
            frameTimer.start(TransitionPacing::msUntil(shown, now));
    }

    void onPhaseTimer()
    {
        if (phase == Phase::Landing) {
            if (!wholeShown)
                pacing.markWhole(pacing.nowMs());
            phase = Phase::Standing;
            emit q->courseFinished();
            // The handler may have brought in another picture or stopped.
            if (phase != Phase::Standing)
                return;
            if (moving())
                advanceMotion();
        }
        if (phase != Phase::Standing)
            return;
        if (pacing.phase() != TransitionPacing::Phase::Completed) {
            phaseTimer.start(int(std::clamp<qint64>(pacing.msUntilNextPhase(), 0, 1000 * 1000)));
            return;
        }
        pacing.takeCompletion();
        if (moving()) {
            // The motion ends where its framing does, whatever frame was last.
            frameTimer.stop();
            motionProgress = 1;
            q->update(restingRectInPoints().toAlignedRect());
        }
        phase = Phase::Still;
        emit q->standingOver();
    }
};

TransitionView::TransitionView(QWidget* parent)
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
    connect(&d->frameTimer, &QTimer::timeout, this, [this] { d->advance(); });
    connect(&d->phaseTimer, &QTimer::timeout, this, [this] { d->onPhaseTimer(); });
}

TransitionView::~TransitionView()
{
    delete d;
}

void TransitionView::bringIn(const QImage& picture, int effect)
{
    d->begin(picture, effect);
}

void TransitionView::stop()
{
    // A stop never freezes a mix of two pictures: the one coming in is shown
    // whole and held.
    const bool midCourse = d->courseRunning();
    d->stopTimers();
    d->pacing.stop();
    d->phase = Phase::Stopped;
    if (midCourse)
        update();
}

bool TransitionView::replacePicture(const QImage& picture)
{
    if (d->courseRunning() || d->shownPicture.isNull() || picture.size() != d->shownPicture.size())
        return false;
    d->shownPicture = d->framing.moves() ? Private::drawable(picture) : picture;
    if (d->stale == Private::Stale::Nothing)
        d->stale = Private::Stale::Scene;
    update();
    return true;
}

TransitionView::Phase TransitionView::phase() const
{
    return d->phase;
}

void TransitionView::prepareBuffers()
{
    d->ensureBuffers();
}

QSize TransitionView::sceneSize() const
{
    return d->deviceSize();
}

void TransitionView::setBackgroundPicture(const QImage& picture)
{
    if (picture.cacheKey() == d->backgroundPicture.cacheKey())
        return;
    d->backgroundPicture = picture;
    d->backdropChanged();
}

int TransitionView::backgroundStyle() const
{
    return d->backgroundStyle;
}

void TransitionView::setBackgroundStyle(int style)
{
    if (style == d->backgroundStyle)
        return;
    d->backgroundStyle = style;
    d->backdropChanged();
}

QColor TransitionView::backgroundColor() const
{
    return d->backgroundColor;
}

void TransitionView::setBackgroundColor(const QColor& color)
{
    if (color == d->backgroundColor)
        return;
    d->backgroundColor = color;
    d->backdropChanged();
}

Scene::Placement TransitionView::placement() const
{
    return d->placement;
}

void TransitionView::setPlacement(const Scene::Placement& placement)
{
    d->placement = placement;
}

int TransitionView::slowZoom() const
{
    return d->zoomAmount;
}

void TransitionView::setSlowZoom(int amountPercent)
{
    // The picture on screen keeps its motion; the next one takes the new amount.
    d->zoomAmount = std::clamp(amountPercent, int(SlowZoom::NoZoom), int(SlowZoom::MaxAmount));
}

double TransitionView::motionProgress() const
{
    return d->motionProgress;
}

QRectF TransitionView::shownPart() const
{
    if (d->shownPicture.isNull())
        return QRectF();
    return d->framing.moves() ? d->framing.at(d->motionProgress) : QRectF(d->shownPicture.rect());
}

int TransitionView::step() const
{
    return d->pacing.step();
}

void TransitionView::setStep(int step)
{
    d->pacing.setStep(step);
}

int TransitionView::delay() const
{
    return d->pacing.delay();
}

void TransitionView::setDelay(int delay)
{
    d->pacing.setDelay(delay);
}

int TransitionView::effect() const
{
    return d->effect;
}

void TransitionView::setEffect(int number)
{
    d->effect = number;
}

double TransitionView::showingMs() const
{
    return d->pacing.courseMs() + double(d->pacing.standingMs());
}

QImage TransitionView::frame() const
{
    QImage out;
    if (d->courseRunning() && d->from.size() == d->to.size() && !d->from.isNull())
        d->renderFrame(out);
    else
        Scene::copyInto(out, d->scene());
    out.setDevicePixelRatio(devicePixelRatioF());
    return out;
}

int TransitionView::framesDrawnInPlace() const
{
    return d->framesInPlace;
}

int TransitionView::framesCopied() const
{
    return d->framesCopied;
}

void TransitionView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    d->paint(painter, event->rect());
}

bool TransitionView::event(QEvent* event)
{
    // Frames keep to the refresh of the screen the view is on, known for
    // sure once its window is there: a show on a screen other than the
    // first, or on every screen, each at its own.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        if (const QScreen* screen = this->screen())
            d->frameIntervalMs = TransitionPacing::frameIntervalMs(screen->refreshRate());
    return QWidget::event(event);
}

void TransitionView::resizeEvent(QResizeEvent*)
{
    // Scenes are composed at the new size; a running course carries on to
    // the same picture.
    d->stale = Private::Stale::Backdrop;
    d->ensureBuffers();
    if (d->courseRunning()) {
        d->composeInto(d->to, d->shownPicture);
        Scene::copyInto(d->from, d->to);
        d->stale = Private::Stale::Nothing;
    }
}

void TransitionView::mousePressEvent(QMouseEvent* event)
{
    d->pressed = event->button();
    event->accept();
}

void TransitionView::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = std::exchange(d->pressed, Qt::NoButton);
    event->accept();
    if (button != event->button() || !rect().contains(event->position().toPoint()))
        return;
    if (button == Qt::LeftButton)
        emit clicked();
    else if (button == Qt::RightButton)
        emit rightClicked();
}
