#include "transition/transitioncontrol.h"

#include "base/colorref.h"
#include "base/pathcodec.h"

#include "picture/picturedecoder.h"
#include "picture/pictureloader.h"
#include "transition/backgroundloader.h"
#include "transition/effects.h"
#include "transition/scene.h"
#include "transition/transitionpacing.h"

#include <QMouseEvent>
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
    PictureLoader loader;
    QTimer frameTimer; // draws the course at the display's pace
    QTimer phaseTimer; // wakes up when the standing time is over

    int backImageStyle = Scene::BackCentred;
    int effectNumber = 1;
    Scene::Placement placement;
    QColor backColor = Qt::black;

    QString backgroundPath;
    BackgroundLoader backgroundLoader;
    QImage backdrop;
    bool backdropDirty = true;

    // Reused full-size buffers: the scene at the start of the course, the
    // scene it leads to, and the frame on screen.
    QImage from;
    QImage to;
    QImage frame;
    QImage shownPicture; // the picture of the latest transition's scene
    bool screenIsBackdrop = true; // nothing brought in yet: follow the backdrop
    bool finalShown = true;
    bool frameStale = true; // the frame must be composed again before it shows
    bool startWanted = false; // StartTransition came while the picture decoded
    bool targetFailed = false; // the loaded picture could not be read
    bool skipWanted = false; // a completion without a course is due
    QString loadError; // why the loaded picture could not be read
    Qt::MouseButton pressed = Qt::NoButton;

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

    PictureLoader::Request request(const QString& path) const { return { path, area(), placement }; }

    BackgroundLoader::Wish backgroundWish() const
    {
        return { backgroundPath, deviceSize().expandedTo(QSize(1, 1)), backImageStyle };
    }

    void ensureBackdrop()
    {
        const QSize size = deviceSize().expandedTo(QSize(1, 1));
        // The background picture comes in later when it is not decoded for
        // this size and style yet; the colour alone stands until then.
        const BackgroundLoader::Wish wish = backgroundWish();
        backgroundLoader.want(wish);
        if (!backdropDirty && backdrop.size() == size)
            return;
        Scene::composeBackdrop(backdrop, size, backColor, backgroundLoader.picture(wish), backImageStyle);
        backdropDirty = false;
    }

    void ensureFrame()
    {
        ensureBackdrop();
        if (!frameStale && frame.size() == backdrop.size())
            return;
        frameStale = false;
        if (screenIsBackdrop)
            Scene::copyInto(frame, backdrop);
        else
            Scene::composeScene(frame, backdrop, shownPicture, placement);
        frame.setDevicePixelRatio(q->devicePixelRatioF());
    }

    // Every full-size buffer exists and has been written once: the first
    // write to fresh memory faults its pages in, which costs many frames'
    // time and must not fall into a transition.
    void ensureBuffers()
    {
        ensureFrame();
        for (QImage* buffer : { &from, &to }) {
            if (buffer->size() != frame.size() || buffer->format() != frame.format()) {
                *buffer = QImage(frame.size(), frame.format());
                buffer->fill(0);
            }
        }
    }

    // The backdrop changed: the screen follows it until a picture came in.
    void backdropChanged()
    {
        backdropDirty = true;
        backgroundLoader.want(backgroundWish());
        if (screenIsBackdrop && pacing.phase() == TransitionPacing::Phase::Idle) {
            frameStale = true;
            q->update();
        }
    }

    void stopTimers()
    {
        frameTimer.stop();
        phaseTimer.stop();
        skipWanted = false;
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

    void renderFrame()
    {
        const int number = effectNumber;
        const double progress = pacing.easedProgress();
        // A number outside the catalogue has no effect to draw: a cut.
        if (progress >= 1 || number < 1 || number > Effects::Count || from.size() != to.size())
            Scene::copyInto(frame, to);
        else
            Effects::render(number, from, to, progress, frame);
        frame.setDevicePixelRatio(q->devicePixelRatioF());
    }

    // Starts the course from the scene on screen to `picture`'s scene (a null
    // picture, after a clear, leaves the backdrop alone), or, given no
    // picture at all, to the scene on screen itself.
    void begin(const QImage* picture)
    {
        stopTimers();
        startWanted = false;
        ensureBuffers();
        std::swap(from, frame); // no copy: the frame buffer is redrawn below
        if (picture) {
            Scene::composeScene(to, backdrop, *picture, placement);
            shownPicture = *picture;
            screenIsBackdrop = false;
        } else {
            Scene::copyInto(to, from);
        }
        finalShown = false;
        pacing.start();
        advance(false);
    }

    // The course's last frame: the new scene, whole.
    void showFinal()
    {
        Scene::copyInto(frame, to);
        frame.setDevicePixelRatio(q->devicePixelRatioF());
        finalShown = true;
        // A background picture that came in during the course joins the
        // scene now.
        frameStale = backdropDirty;
        q->update();
    }

    // One step of the pacing; the completion is only ever raised from a
    // timer, so a handler that starts the next transition never recurses.
    void advance(bool fromTimer)
    {
        const TransitionPacing::Phase phase = pacing.phase();
        if (phase == TransitionPacing::Phase::Course) {
            renderFrame();
            q->update();
            if (!frameTimer.isActive())
                frameTimer.start();
            return;
        }
        frameTimer.stop();
        if (phase == TransitionPacing::Phase::Idle || phase == TransitionPacing::Phase::Stopped)
            return;
        if (!finalShown)
            showFinal();
        if (phase == TransitionPacing::Phase::Standing || !fromTimer) {
            phaseTimer.start(int(std::clamp<qint64>(pacing.msUntilNextPhase(), 0, 1000 * 1000)));
            return;
        }
        if (pacing.takeCompletion())
            emit q->TransitionCompleted();
    }

    void onBackgroundChanged()
    {
        // Dropped because it cannot be read: the plain colour stays.
        if (backgroundLoader.wanted().path.isEmpty())
            backgroundPath.clear();
        backdropDirty = true;
        // A picture standing on screen gets its background too; a course
        // running carries on with the scenes it has.
        if (pacing.phase() != TransitionPacing::Phase::Course) {
            frameStale = true;
            q->update();
        }
    }

    void onLoaded(bool ok)
    {
        targetFailed = !ok;
        loadError = ok ? QString() : loader.errorString();
        if (!startWanted)
            return;
        if (ok)
            begin(&loader.picture());
        else
            completeAtOnce();
    }
};

TransitionControl::TransitionControl(QWidget* parent)
    : QWidget(parent)
    , d(new Private(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Slide show picture"));
    d->frameTimer.setTimerType(Qt::PreciseTimer);
    const QScreen* screen = this->screen();
    const qreal refresh = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    d->frameTimer.setInterval(std::max(1, int(std::floor(1000.0 / refresh))));
    d->phaseTimer.setSingleShot(true);
    d->phaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->frameTimer, &QTimer::timeout, this, [this] { d->advance(true); });
    connect(&d->phaseTimer, &QTimer::timeout, this, [this] { d->onPhaseTimer(); });
    connect(&d->loader, &PictureLoader::finished, this, [this](bool ok) { d->onLoaded(ok); });
    connect(&d->backgroundLoader, &BackgroundLoader::changed, this, [this] { d->onBackgroundChanged(); });
}

TransitionControl::~TransitionControl()
{
    delete d;
}

void TransitionControl::StartTransition()
{
    if (d->loader.pending()) {
        // The decode is on its way; the course starts once it is done.
        d->stopTimers();
        d->pacing.stop();
        d->startWanted = true;
        return;
    }
    if (d->targetFailed)
        d->completeAtOnce();
    else
        d->begin(&d->loader.picture());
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
    const bool loads = d->loader.load(d->request(path));
    d->targetFailed = !loads;
    d->loadError.clear();
    if (!loads) {
        // Nothing of an earlier request may come in in its place.
        d->loadError = d->loader.errorString();
        d->loader.clear();
    }
    d->startWanted = false;
    return loads;
}

void TransitionControl::PrefetchImageFile(const QString& path)
{
    d->loader.prefetch(d->request(path));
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

const QImage& TransitionControl::frame() const
{
    d->ensureFrame();
    return d->frame;
}

bool TransitionControl::isPrefetchReady() const
{
    return d->loader.prefetchReady();
}
bool TransitionControl::isDecoding() const
{
    return d->loader.pending();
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
    return d->loader.decodesStarted();
}

void TransitionControl::paintEvent(QPaintEvent*)
{
    d->ensureFrame();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), d->frame);
}

void TransitionControl::resizeEvent(QResizeEvent*)
{
    // Scenes are composed at the new size; a running course carries on to
    // the same picture.
    d->backdropDirty = true;
    d->ensureBuffers();
    if (!d->screenIsBackdrop) {
        Scene::composeScene(d->to, d->backdrop, d->shownPicture, d->placement);
        Scene::copyInto(d->from, d->to);
    }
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
