#include "base/slowzoom.h"

#include <algorithm>

namespace SlowZoom
{

namespace
{

// A picture this many times as long as it is wide (or the reverse) is a
// panorama, whatever the screen.
constexpr double PanoramaRatio = 2.0;

enum class Pan { None, Along, Across };

Pan panOf(QSize picture, QSize area)
{
    const double aspect = double(picture.width()) / picture.height();
    const bool screenLandscape = area.width() >= area.height();
    if (aspect >= PanoramaRatio || (!screenLandscape && aspect > 1))
        return Pan::Along; // left to right
    if (aspect <= 1 / PanoramaRatio || (screenLandscape && aspect < 1))
        return Pan::Across; // bottom to top
    return Pan::None;
}

} // namespace

QRectF Framing::at(double progress) const
{
    const double t = std::clamp(progress, 0.0, 1.0);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(QPointF(mix(start.left(), end.left()), mix(start.top(), end.top())),
        QSizeF(mix(start.width(), end.width()), mix(start.height(), end.height())));
}

Framing framing(QSize picture, QSize shown, QSize area, int amountPercent, bool zoomIn)
{
    const QRectF whole(QPointF(0, 0), QSizeF(picture));
    if (picture.isEmpty() || shown.isEmpty() || area.isEmpty() || amountPercent <= NoZoom)
        return { whole, whole };
    const double scale = double(std::min(amountPercent, MaxAmount)) / 100;
    const QSizeF part(picture.width() / scale, picture.height() / scale);
    const double spareX = picture.width() - part.width();
    const double spareY = picture.height() - part.height();
    // The close end: centred, or at the end of the long side the pan goes
    // towards. Zooming out starts at the other end, so the pan keeps its
    // direction from picture to picture.
    QPointF closeAt(spareX / 2, spareY / 2);
    switch (panOf(picture, area)) {
    case Pan::Along:
        closeAt.setX(zoomIn ? spareX : 0);
        break;
    case Pan::Across:
        closeAt.setY(zoomIn ? 0 : spareY);
        break;
    case Pan::None:
        break;
    }
    const QRectF close(closeAt, part);
    return zoomIn ? Framing { whole, close } : Framing { close, whole };
}

} // namespace SlowZoom
