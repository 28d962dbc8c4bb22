#include "base/placement.h"

namespace Scene
{

QRect pictureRect(QSize picture, QSize area, const Placement& placement)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    QSize size = picture;
    if (placement.stretch)
        size = placement.keepAspect ? picture.scaled(area, Qt::KeepAspectRatio) : area;
    else if (picture.width() > area.width() || picture.height() > area.height())
        size = picture.scaled(area, Qt::KeepAspectRatio);
    // A sliver of a picture still shows as at least one pixel.
    size = size.expandedTo(QSize(1, 1)).boundedTo(area);
    if (!placement.center)
        return QRect(QPoint(0, 0), size);
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

BackgroundCut backgroundCut(QSize background, QSize area, int style)
{
    if (background.isEmpty() || area.isEmpty())
        return {};
    if (style == BackStretched)
        return { QRect(QPoint(0, 0), background), area };
    const QSize shown = background.boundedTo(area);
    if (style == BackTiled)
        return { QRect(QPoint(0, 0), shown), shown };
    // Centred (and anything else): the middle of a background larger than the area.
    const QPoint origin((background.width() - shown.width()) / 2, (background.height() - shown.height()) / 2);
    return { QRect(origin, shown), shown };
}

} // namespace Scene
