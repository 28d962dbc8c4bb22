#include "show/showpictures.h"

#include "transition/transitionview.h"

#include <QScreen>

#include <utility>

ShowPictures::ShowPictures(TransitionView& view, PathAt pathAt, QObject* parent)
    : ShowPictures(view, std::move(pathAt), &PictureSupply::decode, parent)
{
}

ShowPictures::ShowPictures(TransitionView& view, PathAt pathAt, PictureSupply::Decode decode, QObject* parent)
    : ShowPictures(view, std::move(pathAt), std::make_shared<PictureSupply>(std::move(decode)), parent)
{
}

ShowPictures::ShowPictures(
    TransitionView& view, PathAt pathAt, std::shared_ptr<PictureSupply> supply, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_pathAt(std::move(pathAt))
    , m_supply(std::move(supply))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Holding || m_phase == Phase::Reporting) {
            m_phase = Phase::Idle;
            emit done();
        }
    });
    connect(m_supply.get(), &PictureSupply::finished, this, &ShowPictures::onDecoded);
    connect(&m_view, &TransitionView::standingOver, this, &ShowPictures::onStandingOver);
    connect(&m_view, &TransitionView::courseFinished, this, [this] {
        if (!m_recoloured.isNull())
            m_view.replacePicture(std::exchange(m_recoloured, QImage()));
    });
}

ShowPictures::~ShowPictures()
{
    // Another screen may go on with the supply.
    m_supply->keep({}, this);
}

QSize ShowPictures::area() const
{
    // The view, or before it has a size, its screen (the show sizes the
    // view to the screen anyway).
    const QSize size = m_view.sceneSize();
    if (!size.isEmpty())
        return size;
    const QScreen* screen = m_view.screen();
    return screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
}

PictureRequest ShowPictures::request(int position, int priority) const
{
    const QString path = m_pathAt ? m_pathAt(position) : QString();
    return path.isEmpty() ? PictureRequest()
                          : PictureRequest::show(path, area(), m_view.placement(), priority);
}

const PictureSupply::Entry* ShowPictures::entry(const PictureRequest& request) const
{
    return request.path.isEmpty() ? nullptr : m_supply->find(request);
}

bool ShowPictures::stillDecoding(const PictureRequest& request) const
{
    const PictureSupply::Entry* e = entry(request);
    return e && (e->state == PictureSupply::State::Queued || e->state == PictureSupply::State::Decoding);
}

void ShowPictures::keepWanted()
{
    QList<PictureRequest> wanted;
    for (const PictureRequest* r : { &m_shown, &m_next, &m_later, &m_background }) {
        if (!r->path.isEmpty())
            wanted << *r;
    }
    m_supply->keep(wanted, this);
}

bool ShowPictures::show(int position, int effect)
{
    // A hold or a report due is for the picture before.
    m_timer.stop();
    m_recolouring = false;
    m_recoloured = QImage();
    m_effect = effect;
    m_failed = false;
    m_error.clear();
    const PictureRequest wanted = request(position, ShownPriority);
    // A hinted picture still decoding when it is wanted makes the show
    // decode further ahead from then on (picturesAhead()).
    if (stillDecoding(wanted) && (wanted.samePicture(m_next) || wanted.samePicture(m_later)))
        m_decodesOutlast = true;
    if (wanted.samePicture(m_next))
        m_next = {};
    if (wanted.samePicture(m_later))
        m_later = {};
    const PictureSupply::Entry* known = entry(wanted);
    if (known && known->state == PictureSupply::State::Failed) {
        // Nothing of an earlier request may come in in its place.
        m_failed = true;
        m_error = known->error;
        m_shown = {};
        m_phase = Phase::Idle;
        keepWanted();
        return false;
    }
    m_shown = wanted;
    keepWanted();
    if (wanted.path.isEmpty()) {
        // Nothing at that position: the bare backdrop comes in.
        m_phase = Phase::OnScreen;
        m_view.bringIn(QImage(), effect);
        return true;
    }
    m_supply->request(wanted);
    const PictureSupply::Entry* e = entry(wanted);
    if (e && e->state == PictureSupply::State::Ready) {
        m_phase = Phase::OnScreen;
        m_view.bringIn(e->image, effect);
    } else {
        // The scene on screen stands until the decode is done.
        m_phase = Phase::Decoding;
        m_view.stop();
    }
    return true;
}

bool ShowPictures::failed() const
{
    return m_failed;
}

void ShowPictures::passOver()
{
    // A picture that cannot be read never stands on screen.
    m_view.stop();
    m_failed = true;
    report();
}

void ShowPictures::report()
{
    // Always from the event loop, so that a handler that asks for the next
    // picture never recurses.
    m_phase = Phase::Reporting;
    m_timer.start(0);
}

void ShowPictures::stop()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    m_view.stop();
}

void ShowPictures::hintNext(const PictureRequest& hint)
{
    if (hint.samePicture(m_next))
        return;
    // The picture decoding two ahead may be the next one now.
    if (hint.samePicture(m_later))
        m_later = {};
    m_next = hint;
    keepWanted();
    if (!hint.path.isEmpty() && !hint.samePicture(m_shown))
        m_supply->request(hint);
}

void ShowPictures::hintLater(const PictureRequest& hint)
{
    if (hint.path.isEmpty() || hint.samePicture(m_later) || hint.samePicture(m_next) || picturesAhead() < 2)
        return;
    m_later = hint;
    keepWanted();
    m_supply->request(hint);
}

void ShowPictures::comeNext(const QList<int>& positions)
{
    hintNext(positions.isEmpty() ? PictureRequest() : request(positions.first(), NextPriority));
    if (positions.size() > 1) {
        hintLater(request(positions.at(1), LaterPriority));
    } else if (!m_later.path.isEmpty()) {
        m_later = {};
        keepWanted();
    }
    releaseHold();
}

int ShowPictures::picturesAhead() const
{
    // Two ahead when decodes outlast the time a picture has (with nothing
    // standing, a cut at Delay 0, every decode does) and the three pictures
    // fit in what the supply may hold.
    if (!m_decodesOutlast && m_view.showingMs() > 0)
        return 1;
    const PictureRequest unknown = PictureRequest::show(QString(), area(), m_view.placement(), 0);
    QList<PictureRequest> held;
    held << (m_shown.path.isEmpty() ? unknown : m_shown) << (m_next.path.isEmpty() ? unknown : m_next)
         << unknown;
    return m_supply->fits(held, this) ? 2 : 1;
}

const PictureSupply::Entry* ShowPictures::shownPicture() const
{
    const PictureSupply::Entry* e = entry(m_shown);
    return e && e->state == PictureSupply::State::Ready ? e : nullptr;
}

bool ShowPictures::isDecoding() const
{
    return stillDecoding(m_shown);
}

bool ShowPictures::isNextReady() const
{
    return entry(m_next) && !stillDecoding(m_next);
}

void ShowPictures::onStandingOver()
{
    if (m_phase != Phase::OnScreen)
        return;
    // The show moves on when the change can be seen at once.
    if (stillDecoding(m_next)) {
        m_phase = Phase::Holding;
        m_timer.start(LongestHoldMs);
        return;
    }
    m_phase = Phase::Idle;
    emit done();
}

void ShowPictures::releaseHold()
{
    if (m_phase == Phase::Holding && !stillDecoding(m_next))
        report();
}

void ShowPictures::onDecoded(const PictureRequest& request)
{
    if (request.samePicture(m_shown)) {
        onShownDecoded(entry(m_shown));
    } else if (request.samePicture(m_background)) {
        const PictureSupply::Entry* e = entry(m_background);
        m_view.setBackgroundPicture(e && e->state == PictureSupply::State::Ready ? e->image : QImage());
        if (e && e->state == PictureSupply::State::Failed) {
            // The plain colour stays, and asking again would fail again.
            // Letting the entry go frees it: `e` is not read after this.
            m_backgroundPath.clear();
            m_background = {};
            keepWanted();
        }
    } else if (request.samePicture(m_next) || request.samePicture(m_later)) {
        releaseHold();
    }
}

void ShowPictures::onShownDecoded(const PictureSupply::Entry* e)
{
    const bool ok = e && e->state == PictureSupply::State::Ready;
    m_failed = !ok;
    m_error = ok || !e ? QString() : e->error;
    if (m_recolouring) {
        m_recolouring = false;
        // A course under way ends on the old decode; the new one follows.
        if (ok && (m_phase == Phase::OnScreen || m_phase == Phase::Holding)
            && !m_view.replacePicture(e->image))
            m_recoloured = e->image;
        return;
    }
    if (m_phase != Phase::Decoding)
        return;
    if (ok) {
        m_phase = Phase::OnScreen;
        m_view.bringIn(e->image, m_effect);
    } else {
        // The scene stays as it is and the show moves on.
        report();
    }
}

void ShowPictures::setBackground(const QString& path, int style)
{
    m_backgroundPath = path;
    m_backgroundStyle = style;
    m_view.setBackgroundStyle(style);
    askForBackground();
}

void ShowPictures::viewResized()
{
    askForBackground();
}

void ShowPictures::coloursChanged()
{
    // A picture held was converted for the colours before; one still
    // decoding may have been too. The background keeps its old colours
    // until its new decode is in.
    m_supply->dropAll();
    askAgainForColours();
}

void ShowPictures::coloursChanged(const QList<ShowPictures*>& screens)
{
    // Emptied once, or one screen would drop what another just asked for.
    for (ShowPictures* screen : screens)
        screen->m_supply->dropAll();
    for (ShowPictures* screen : screens)
        screen->askAgainForColours();
}

void ShowPictures::askAgainForColours()
{
    m_recolouring = m_phase == Phase::OnScreen || m_phase == Phase::Holding;
    for (const PictureRequest* r : { &m_shown, &m_next, &m_later, &m_background })
        if (!r->path.isEmpty())
            m_supply->request(*r);
}

void ShowPictures::release()
{
    stop();
    m_shown = m_next = m_later = m_background = {};
    m_backgroundPath.clear();
    m_recolouring = false;
    m_recoloured = QImage();
    keepWanted();
}

void ShowPictures::askForBackground()
{
    const QSize size = m_view.sceneSize();
    PictureRequest wish;
    if (!m_backgroundPath.isEmpty() && !size.isEmpty()) {
        wish = PictureRequest::background(m_backgroundPath, size, m_backgroundStyle);
        wish.priority = BackgroundPriority;
    }
    if (!wish.samePicture(m_background)) {
        m_background = wish;
        keepWanted();
        if (!wish.path.isEmpty())
            m_supply->request(wish);
    }
    // Until it is decoded for this size and style the colour stands alone.
    const PictureSupply::Entry* e = entry(m_background);
    m_view.setBackgroundPicture(e && e->state == PictureSupply::State::Ready ? e->image : QImage());
}
