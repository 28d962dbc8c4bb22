#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

// Our own smooth scaler for the frames of a slow zoom: a part of an opaque
// picture, given in its pixels to a fraction of one, drawn into a rectangle
// of a 32-bit frame. Where the part is enlarged (the slow zoom's case, up to
// 1.3 x) each pixel is the bilinear mix of its four neighbours, with weights
// in 128ths, so a motion by fractions of a pixel glides instead of stepping;
// along a side that is shrunk each pixel is the average of the area it
// covers, so nothing shimmers. Pixels beyond the picture's edge repeat the
// edge. Enlarging mixes each row of the picture across once and two such
// rows down for each row of the frame, on the processor's widest vectors
// where it has them (AVX2), else in plain code with the same arithmetic and
// the same result.
namespace PartScaler
{

// The code that draws: the fastest this processor runs, or the portable one
// (the same pixels where both can draw; for tests).
enum class Code { Fastest, Portable };

// Whether draw() takes these: a frame of Format_RGB32 or
// Format_ARGB32_Premultiplied, and a picture of Format_RGB32 (opaque, so it
// covers what is under it).
bool canDraw(const QImage& frame, const QImage& picture);

// Draws `part` of `picture` into `target` of `frame` (both in pixels), only
// where it meets `clip` (empty: anywhere) and the frame. Nothing happens
// when canDraw() says no or nothing is left to draw.
void draw(QImage& frame, const QRect& target, const QImage& picture, const QRectF& part,
    const QRect& clip = QRect(), Code code = Code::Fastest);

// True when Code::Fastest runs vectors of its own on this processor.
bool hasFastCode();

} // namespace PartScaler
