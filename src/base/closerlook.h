#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// A closer look at the picture on screen during the show: how large it is
// drawn and which part of it shows. It starts fitted: as the show has it on
// screen, the part of the picture the slow zoom has got to (or all of it)
// filling its resting place, and comes back to that same frame when fitted
// again, so neither way jumps. It zooms around a point of the screen, which
// keeps the part of the picture under it in place. Zoomed, the picture
// never leaves the screen empty where it could fill it: a side larger than
// the screen is kept covering it, a smaller one is centred.
class CloserLook
{
public:
    // How much each zoom step enlarges or shrinks, and the closest look,
    // in screen pixels per picture pixel.
    static constexpr double Step = 1.4142135623730951;
    static constexpr double MostScale = 8.0;

    // `picture` in its own pixels, resting at `rest` on a screen of
    // `screen`, where `shown` of it (in its pixels; empty: all of it)
    // fills the resting place.
    CloserLook(QSize picture, const QRect& rest, QSize screen, const QRectF& shown = QRectF());

    double scale() const { return m_scale; }
    // The scale as the show has the picture, and the least the look takes.
    double fitScale() const { return m_fitScale; }
    bool isFitted() const { return m_fitted; }

    // Enlarges by `factor` (below 1: shrinks) around `at`, a point of the
    // screen; no smaller than fitted, no larger than MostScale.
    void zoomBy(double factor, QPointF at);
    void zoomIn(QPointF at) { zoomBy(Step, at); }
    void zoomOut(QPointF at) { zoomBy(1 / Step, at); }
    // One screen pixel for each picture pixel, around `at`.
    void oneToOne(QPointF at);
    // Back to the frame the look started from.
    void fit();
    // Moves the picture by `delta` screen pixels, as a drag does.
    void panBy(QPointF delta);

    // The part of the picture on screen, in its pixels, and where it is
    // drawn, in screen pixels.
    QRectF visiblePart() const;
    QRectF placeOnScreen() const;
    // The part to decode: the visible part widened to whole pixels, and
    // the size it is drawn at (never larger than the part itself).
    QRect partToDecode() const;
    QSize decodeSize() const;

private:
    // The picture's whole rectangle on screen at the scale and centre.
    QRectF drawn() const;
    void keepOnScreen();
    void setScale(double scale, QPointF at);

    QSizeF m_picture;
    QRectF m_rest;
    QRectF m_shown; // the part of the picture in its resting place, fitted
    QSizeF m_screen;
    double m_fitScale = 1;
    double m_scale = 1;
    QPointF m_centre; // the picture's point at the middle of the screen
    bool m_fitted = true;
};
