/*
 * Tracks the zoom and pan of a picture on screen as a scale, a centre in picture pixels and a
 * fitted flag. The constructor derives the fit scale from the resting place and the shown part,
 * then fit() sets the start. Zoom, one-to-one and pan change the scale and centre, keepOnScreen()
 * clamps the centre, and drawn() maps the state back to a screen rectangle, from which the visible
 * part and the decode region follow.
 */
#include "base/closerlook.h"

#include <algorithm>
#include <cmath>

CloserLook::CloserLook(QSize picture, const QRect& rest, QSize screen, const QRectF& shown)
    : m_picture(picture.expandedTo(QSize(1, 1)))
    , m_rest(rest)
    , m_screen(screen.expandedTo(QSize(1, 1)))
{
    const QRectF whole(QPointF(0, 0), m_picture);
    // A part that is not within the picture (or none) stands for all of it.
    m_shown = !shown.isEmpty() && whole.contains(shown) ? shown : whole;
    // The fit scale is the smaller of the two axis ratios, and an empty resting place gives 1;
    // e.g. an 800×600 rest showing a 4000×3000 part gives min(0.2, 0.2) = 0.2.
    m_fitScale
        = rest.isEmpty() ? 1 : std::min(rest.width() / m_shown.width(), rest.height() / m_shown.height());
    fit();
}

void CloserLook::fit()
{
    m_fitted = true;
    m_scale = m_fitScale;
    // The picture's point at the middle of the screen as the show has it.
    const QPointF middle(m_screen.width() / 2, m_screen.height() / 2);
    // Taken from the fitted rectangle, so that leaving the fit starts from the frame the show
    // drew.
    m_centre = (middle - drawn().topLeft()) / m_scale;
}

QRectF CloserLook::drawn() const
{
    if (m_fitted) {
        // The part shown fills the resting place; the rest of the picture
        // lies around it, hidden.
        if (m_rest.isEmpty())
            return m_rest;
        const double sx = m_rest.width() / m_shown.width(), sy = m_rest.height() / m_shown.height();
        return QRectF(m_rest.left() - m_shown.left() * sx, m_rest.top() - m_shown.top() * sy,
            m_picture.width() * sx, m_picture.height() * sy);
    }
    const QPointF middle(m_screen.width() / 2, m_screen.height() / 2);
    return QRectF(middle - m_centre * m_scale, m_picture * m_scale);
}

void CloserLook::keepOnScreen()
{
    const auto axis = [this](double centre, double picture, double screen) {
        const double half = screen / 2 / m_scale;
        // A side that fits the screen is centred; a larger one is clamped so that half a screen
        // stays covered on each side; e.g. a picture 4000 wide at scale 1 on a 1920 screen gets a
        // centre within [960, 3040].
        if (picture * m_scale <= screen)
            return picture / 2;
        return std::clamp(centre, half, picture - half);
    };
    m_centre.setX(axis(m_centre.x(), m_picture.width(), m_screen.width()));
    m_centre.setY(axis(m_centre.y(), m_picture.height(), m_screen.height()));
}

void CloserLook::setScale(double scale, QPointF at)
{
    scale = std::clamp(scale, m_fitScale, std::max(MostScale, m_fitScale));
    // Anything within a hair of the fit scale counts as fitted, so rounding from repeated zoom
    // steps still lands on the exact starting frame.
    if (scale <= m_fitScale * (1 + 1e-9)) {
        fit();
        return;
    }
    // The picture's point under `at` stays under it.
    const QRectF before = drawn();
    const QPointF under = (at - before.topLeft()) / m_scale;
    const QPointF middle(m_screen.width() / 2, m_screen.height() / 2);
    m_fitted = false;
    m_scale = scale;
    // Solves middle - centre*scale + under*scale = at for centre, which keeps the picture point
    // under `at` fixed.
    m_centre = under + (middle - at) / scale;
    keepOnScreen();
}

void CloserLook::zoomBy(double factor, QPointF at)
{
    if (factor > 0 && std::isfinite(factor))
        setScale(m_scale * factor, at);
}

void CloserLook::oneToOne(QPointF at)
{
    setScale(1, at);
}

void CloserLook::panBy(QPointF delta)
{
    if (m_fitted)
        return;
    m_centre -= delta / m_scale;
    keepOnScreen();
}

QRectF CloserLook::placeOnScreen() const
{
    // Fitted, the picture shows only in its resting place.
    return (m_fitted ? m_rest : drawn()).intersected(QRectF(QPointF(0, 0), m_screen));
}

QRectF CloserLook::visiblePart() const
{
    const QRectF on = placeOnScreen();
    const QRectF all = drawn();
    const QPointF origin = all.topLeft();
    // Fitted, the drawn rectangle may stretch the two axes differently, so each axis gets its own
    // scale.
    const double scale = m_fitted ? all.width() / m_picture.width() : m_scale;
    const double scaleY = m_fitted ? all.height() / m_picture.height() : m_scale;
    return QRectF(QPointF((on.left() - origin.x()) / scale, (on.top() - origin.y()) / scaleY),
        QSizeF(on.width() / scale, on.height() / scaleY))
        .intersected(QRectF(QPointF(0, 0), m_picture));
}

QRect CloserLook::partToDecode() const
{
    const QRectF part = visiblePart();
    const QRect whole(QPoint(0, 0), m_picture.toSize());
    // Right and bottom are exclusive edges, so ceil minus one gives the last pixel column and row
    // that are touched.
    return QRect(QPoint(int(std::floor(part.left())), int(std::floor(part.top()))),
        QPoint(int(std::ceil(part.right())) - 1, int(std::ceil(part.bottom())) - 1))
        .intersected(whole);
}

QSize CloserLook::decodeSize() const
{
    const QRect part = partToDecode();
    // Nothing is decoded above the picture's own resolution; zoomed past 1:1, the decode stays at
    // full size.
    const double scale = std::min(m_scale, 1.0);
    return QSize(
        std::max(1, int(std::ceil(part.width() * scale))), std::max(1, int(std::ceil(part.height() * scale))))
        .boundedTo(part.size());
}
