/*
 * Shows an enlarged part of the picture the show holds, over the show, and lets the user zoom and
 * pan it. begin records the path, the show's scaled image and the picture's full size, and builds
 * m_look in device pixels; every zoom and pan call goes through m_look and then changed, which
 * shows or hides the widget and emits lookingChanged only when that state flips. Painting draws
 * the scaled image stretched at once, then a sharper decode of the visible part from m_supply once
 * onDecoded receives it. Mouse input turns a left-button drag into panning, and a press and
 * release without a drag into clicked or rightClicked.
 */
#include "show/closerlookview.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace
{

// A press that moves less than this is a click, not a drag.
constexpr double DragThreshold = 4;

} // namespace

CloserLookView::CloserLookView(QWidget* parent)
    : QWidget(parent)
    , m_supply(&PictureSupply::decode)
{
    setObjectName(QStringLiteral("closerLookView"));
    setAccessibleName(tr("Closer look"));
    // paintEvent fills the whole rectangle before drawing, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button pressed then arrive too; mouseMoveEvent passes them on unless the
    // left button is down.
    setMouseTracking(true);
    hide();
    connect(&m_supply, &PictureSupply::finished, this, &CloserLookView::onDecoded);
}

void CloserLookView::begin(
    const QString& path, const QImage& atRest, QSize pictureSize, const QRect& rest, const QRectF& partShown)
{
    // end clears the previous picture, its detail and the pending request, and emits
    // lookingChanged(false) if a look was on.
    end();
    m_path = path;
    m_atRest = atRest;
    m_pictureSize = pictureSize;
    const qreal ratio = devicePixelRatioF();
    // The part on screen, in the picture's own pixels.
    QRectF shown;
    if (!atRest.isNull() && !partShown.isEmpty()) {
        // The factors map the show's image to the picture's pixels: picture 4000 wide, image 1000
        // wide gives sx 4, so partShown left 100 becomes 400.
        const double sx = double(pictureSize.width()) / atRest.width();
        const double sy = double(pictureSize.height()) / atRest.height();
        shown = QRectF(
            partShown.left() * sx, partShown.top() * sy, partShown.width() * sx, partShown.height() * sy);
    }
    // The screen size is in device pixels: a widget of 800×600 at ratio 2 gives 1600×1200.
    m_look.emplace(pictureSize, rest, QSize(qRound(width() * ratio), qRound(height() * ratio)), shown);
}

void CloserLookView::end()
{
    const bool was = isLooking();
    m_look.reset();
    m_path.clear();
    m_atRest = QImage();
    m_detail = QImage();
    m_detailPart = QRect();
    m_wanted = {};
    // An empty keep list lets the supply drop whatever it held for this view.
    m_supply.keep({});
    hide();
    if (was)
        emit lookingChanged(false);
}

void CloserLookView::setBackgroundColour(const QColor& colour)
{
    m_background = colour;
    update();
}

void CloserLookView::zoomIn(QPointF at)
{
    if (!m_look)
        return;
    const bool was = isLooking();
    // The look state is taken before the change so changed can tell whether it flipped.
    m_look->zoomIn(toDevice(at));
    changed(was);
}

void CloserLookView::zoomOut(QPointF at)
{
    if (!m_look)
        return;
    const bool was = isLooking();
    m_look->zoomOut(toDevice(at));
    changed(was);
}

void CloserLookView::oneToOne(QPointF at)
{
    if (!m_look)
        return;
    const bool was = isLooking();
    m_look->oneToOne(toDevice(at));
    changed(was);
}

void CloserLookView::fit()
{
    if (!m_look)
        return;
    const bool was = isLooking();
    m_look->fit();
    changed(was);
}

void CloserLookView::panBy(QPointF delta)
{
    if (!isLooking())
        return;
    m_look->panBy(toDevice(delta));
    changed(true);
}

void CloserLookView::changed(bool wasLooking)
{
    const bool looking = isLooking();
    setVisible(looking);
    if (looking) {
        raise();
        setAccessibleDescription(tr("%1 % of the picture's own size").arg(qRound(m_look->scale() * 100)));
        // A drag asks once it ends: each move would start a decode only to drop it.
        if (m_pressed != Qt::LeftButton)
            askForDetail();
        update();
    } else {
        m_supply.keep({});
        m_wanted = {};
    }
    if (looking != wasLooking)
        emit lookingChanged(looking);
}

void CloserLookView::askForDetail()
{
    const QRect part = m_look->partToDecode();
    if (part.isEmpty() || m_path.isEmpty())
        return;
    // Enlarged past its own size the part is decoded at that size; when the
    // picture the show holds has that detail already, it is enough.
    const QSize size = m_look->decodeSize();
    // Worked case: picture 4000 wide, image 1000 wide, part 1000 wide; the image holds 250 pixels
    // of the part, so a decode 250 or fewer pixels wide is not asked for. max(1, …) keeps a
    // zero-width picture from dividing by zero.
    if (m_atRest.width() >= m_pictureSize.width()
        || size.width() <= part.width() * m_atRest.width() / std::max(1, m_pictureSize.width()))
        return;
    const PictureRequest wish = PictureRequest::closeUp(m_path, part, size);
    // Nothing is asked when the same request is pending or the held detail is already this part at
    // this size.
    if (wish.samePicture(m_wanted) || (m_detailPart == part && m_detail.size() == size))
        return;
    m_wanted = wish;
    m_supply.keep({ wish });
    m_supply.request(wish);
}

void CloserLookView::onDecoded(const PictureRequest& request)
{
    // Replies to requests since replaced by a newer one are ignored.
    if (!request.samePicture(m_wanted))
        return;
    const PictureSupply::Entry* entry = m_supply.find(request);
    // A failed decode keeps the earlier detail; m_wanted is still cleared, so a later askForDetail
    // may ask again.
    if (entry && entry->state == PictureSupply::State::Ready) {
        m_detail = entry->image;
        m_detailPart = request.part;
        update();
    }
    // What it read is kept here; the supply need not hold it too.
    m_wanted = {};
    m_supply.keep({});
}

bool CloserLookView::detailReady() const
{
    // True only when the held detail covers the whole part m_look wants decoded.
    return isLooking() && !m_detail.isNull() && m_detailPart.contains(m_look->partToDecode());
}

QRectF CloserLookView::onScreen(const QRectF& part) const
{
    const QRectF visible = m_look->visiblePart();
    const QRectF on = m_look->placeOnScreen();
    // Maps picture pixels to device pixels linearly, from the visible part onto the placed
    // rectangle: visible 1000 wide placed 2000 wide gives sx 2.
    const double sx = on.width() / visible.width(), sy = on.height() / visible.height();
    return QRectF(on.left() + (part.left() - visible.left()) * sx,
        on.top() + (part.top() - visible.top()) * sy, part.width() * sx, part.height() * sy);
}

void CloserLookView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!m_look)
        return;
    const qreal ratio = devicePixelRatioF();
    // The look works in device pixels; QPainter takes widget points, so each rectangle is divided
    // by the ratio.
    const auto points = [ratio](const QRectF& r) { return QRectF(r.topLeft() / ratio, r.size() / ratio); };
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The show's picture, enlarged, at once.
    if (!m_atRest.isNull()) {
        const QRectF visible = m_look->visiblePart();
        // The visible part is converted into the scaled image's own pixels before drawing from it.
        const double sx = double(m_atRest.width()) / m_pictureSize.width();
        const double sy = double(m_atRest.height()) / m_pictureSize.height();
        const QRectF source(
            visible.left() * sx, visible.top() * sy, visible.width() * sx, visible.height() * sy);
        painter.drawImage(points(m_look->placeOnScreen()), m_atRest, source);
    }
    // The sharp part over it, where it has been read.
    if (!m_detail.isNull() && !m_detailPart.isEmpty()) {
        // The clip keeps detail that reaches past the placed picture from painting over the
        // background.
        painter.setClipRect(points(m_look->placeOnScreen()));
        painter.drawImage(points(onScreen(QRectF(m_detailPart))), m_detail, QRectF(m_detail.rect()));
    }
}

void CloserLookView::mousePressEvent(QMouseEvent* event)
{
    // Any button is recorded, but only the left one drags.
    m_pressed = event->button();
    m_pressAt = m_lastAt = event->position();
    m_dragged = false;
    event->accept();
}

void CloserLookView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    // Once past the threshold, m_dragged stays set for the rest of the press, so later small moves
    // pan too.
    if (!m_dragged && std::hypot(at.x() - m_pressAt.x(), at.y() - m_pressAt.y()) < DragThreshold)
        return;
    m_dragged = true;
    setCursor(Qt::ClosedHandCursor);
    // Each move pans by the distance since the previous event, not since the press.
    panBy(at - m_lastAt);
    m_lastAt = at;
}

void CloserLookView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is forgotten even when the release returns early below.
    const Qt::MouseButton button = std::exchange(m_pressed, Qt::NoButton);
    event->accept();
    // When another button was pressed meanwhile, m_pressed holds only the latest, and releasing
    // the earlier one does nothing.
    if (button != event->button())
        return;
    if (m_dragged) {
        unsetCursor();
        // During the drag no detail was asked for, so the part now shown is asked for once.
        if (isLooking())
            askForDetail();
        return;
    }
    // Releasing outside the widget cancels the click.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (button == Qt::LeftButton)
        emit clicked();
    else if (button == Qt::RightButton)
        emit rightClicked();
}
