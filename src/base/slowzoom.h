#pragma once

#include <QRectF>
#include <QSize>

// The slow zoom and pan of a standing picture: which part of the picture
// fills its resting rectangle as the standing time goes by. The rectangle
// on screen never changes, only the part of the picture drawn into it, so
// the motion never shows more of the backdrop than the picture at rest.
namespace SlowZoom
{

// How far in the motion goes, in per cent of the resting size.
constexpr int NoZoom = 100;
constexpr int DefaultAmount = 115;
constexpr int MaxAmount = 130;

// The part of the picture shown (in the picture's own pixels) when the
// standing time starts and when it ends; between them it moves at constant
// speed.
struct Framing {
    QRectF start;
    QRectF end;

    QRectF at(double progress) const;
    bool moves() const { return start != end; }
};

// The framing of `picture` placed at `shown` on a screen of `area`.
// Zooming in starts from the whole picture and ends on a part of it
// 1/amount as wide and high; zooming out goes the other way, so that
// pictures in turn end where the next one starts. A picture whose shape is
// against the screen's (a portrait on a landscape screen) or a panorama
// pans along its long side as it zooms, towards its top or its right;
// others zoom on their centre. An amount of 100 or less, or nothing shown,
// stands still.
Framing framing(QSize picture, QSize shown, QSize area, int amountPercent, bool zoomIn);

} // namespace SlowZoom
