#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

// A scene is the full frame the control shows once a transition is over:
// the backdrop (colour and background picture), then the picture placed on
// it. Both are composed once per picture, at the control's size in device
// pixels, into buffers the caller keeps and reuses.
namespace Scene {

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

// Fills `out` (reused when it has the right size) with the colour and the
// background picture, which has been cut to `backgroundCut` already.
void composeBackdrop(QImage& out, QSize size, const QColor& color, const QImage& background, int style);

// Copies the backdrop into `out` and draws the picture on it.
void composeScene(QImage& out, const QImage& backdrop, const QImage& picture, const Placement& placement);

// Copies `source` into `target` pixel for pixel, reusing target's memory
// when it has the size and format already (no implicit sharing, so a later
// write does not detach and fault fresh pages in).
void copyInto(QImage& target, const QImage& source);

// The format every frame uses.
constexpr QImage::Format FrameFormat = QImage::Format_RGB32;

} // namespace Scene
