#pragma once

#include <QRect>
#include <QSize>

// Where a picture and a background picture sit in an area: what a decoder
// needs to read no more than is shown, and what a scene draws.
namespace Scene
{

// How the background picture sits on the backdrop.
enum BackStyle { BackCentred = 0, BackAsCentred = 1, BackStretched = 2, BackTiled = 3 };

struct Placement {
    bool stretch = false;
    bool keepAspect = true;
    bool center = true;
};

// The picture's rectangle in an area. Without stretch a picture larger than
// the area shrinks to fit with its aspect kept (never cropped) and a smaller
// one keeps its size; with stretch it is scaled to the area, keeping its
// aspect or filling the area exactly. Centred, or at the top left.
QRect pictureRect(QSize picture, QSize area, const Placement& placement);

// The part of a background picture that shows, in the picture's own pixels,
// and the size it is drawn at: what a decoder needs to read no more than
// that. Stretched shows all of it at the area's size; centred shows the
// middle, tiled the top left, each at most the area's size.
struct BackgroundCut {
    QRect source;
    QSize drawn;
};
BackgroundCut backgroundCut(QSize background, QSize area, int style);

} // namespace Scene
