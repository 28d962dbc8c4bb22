#pragma once

#include "base/placement.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// A scene is the full frame the control shows once a transition is over:
// the backdrop (colour and background picture), then the picture placed on
// it. Both are composed once per picture, at the control's size in device
// pixels, into buffers the caller keeps and reuses.
namespace Scene
{

// Fills `out` (reused when it has the right size) with the colour and the
// background picture, which has been cut to `backgroundCut` already.
void composeBackdrop(QImage& out, QSize size, const QColor& color, const QImage& background, int style);

// Copies the backdrop into `out` and draws the picture on it; `part` is the
// part of the picture that fills its place (empty: all of it).
void composeScene(QImage& out, const QImage& backdrop, const QImage& picture, const Placement& placement,
    const QRectF& part = {});

// The same on a plain colour, with no backdrop buffer at all: `out` (reused
// when it has the size) gets the colour around the picture.
void composeScene(QImage& out, QSize size, const QColor& color, const QImage& picture,
    const Placement& placement, const QRectF& part = {});

// Draws `part` of `picture` (in its pixels) into `target` with smooth
// sampling: one frame of a slow zoom. An opaque 32-bit picture painted on
// a 32-bit image (a scene, the window's backing store) on whole pixels goes
// through PartScaler, straight into the image; anything else through the
// painter.
void drawPart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& part);

// Copies `source` into `target` pixel for pixel, reusing target's memory
// when it has the size and format already (no implicit sharing, so a later
// write does not detach and fault fresh pages in).
void copyInto(QImage& target, const QImage& source);

// The part of the window's backing store that `painter` paints a widget
// into, as an image of `size` over the same memory, so that a frame is
// drawn there without a copy; null when the paint goes elsewhere (a grab, a
// scaled screen) or cannot take the frame. `ratio` is the widget's device
// pixel ratio: the frame is in device pixels already.
QImage backingStoreView(QPainter& painter, qreal ratio, QSize size);

// The format every frame uses.
constexpr QImage::Format FrameFormat = QImage::Format_RGB32;

} // namespace Scene
