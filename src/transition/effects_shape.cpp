// Effects that open a shape in place: a circle from an edge, a corner or the
// centre; a diagonal edge; two diagonals or a diamond closing in; a fan
// opening from the foot of the picture; a triangle; a box opening or
// closing (Wipe out, Wipe in). Each row is at most three memcpy spans: the
// shape's span of one frame between the other frame's.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

// The pixels of row y whose centres lie inside a shape: [x0, x1).
struct Span {
    int x0 = 0, x1 = 0;
};

Span fromReal(double left, double right, int w)
{
    // Pixel x is inside when its centre x + 0.5 lies in [left, right).
    Span s;
    s.x0 = clampi(int(std::ceil(left - 0.5)), 0, w);
    s.x1 = clampi(int(std::ceil(right - 0.5)), s.x0, w);
    return s;
}

void circleCentre(Origin o, int w, int h, double& cx, double& cy)
{
    cx = w / 2.0;
    cy = h / 2.0;
    switch (o) {
    case Origin::Left:
        cx = 0;
        break;
    case Origin::Right:
        cx = w;
        break;
    case Origin::Top:
        cy = 0;
        break;
    case Origin::Bottom:
        cy = h;
        break;
    case Origin::TopLeft:
        cx = 0;
        cy = 0;
        break;
    case Origin::TopRight:
        cx = w;
        cy = 0;
        break;
    case Origin::BottomLeft:
        cx = 0;
        cy = h;
        break;
    case Origin::BottomRight:
        cx = w;
        cy = h;
        break;
    default:
        break;
    }
}

// Every shape is drawn as: the "inner" frame inside the span, the other
// outside. Growing shapes hold the new frame; closing ones the old.
void circle(const Frames& f, const EffectInfo& e, double p)
{
    double cx, cy;
    circleCentre(e.origin, f.w, f.h, cx, cy);
    const double far = std::hypot(std::max(cx, f.w - cx), std::max(cy, f.h - cy));
    const bool closing = e.origin == Origin::Rim;
    const double r = (closing ? 1.0 - p : p) * far;
    for (int y = 0; y < f.h; ++y) {
        const double dy = y + 0.5 - cy;
        Span s;
        if (dy * dy < r * r) {
            const double half = std::sqrt(r * r - dy * dy);
            s = fromReal(cx - half, cx + half, f.w);
        }
        splitRow(f, y, s.x0, s.x1, !closing);
    }
}

// A straight edge across the diagonal, from `origin` to the far corner.
void diagonal(const Frames& f, const EffectInfo& e, double p)
{
    const bool fromRight = e.origin == Origin::TopRight || e.origin == Origin::BottomRight;
    const bool fromBottom = e.origin == Origin::BottomLeft || e.origin == Origin::BottomRight;
    for (int y = 0; y < f.h; ++y) {
        const double v = (fromBottom ? f.h - (y + 0.5) : y + 0.5) / f.h;
        const double reach = (2 * p - v) * f.w; // how far from the origin's side
        const Span s = fromRight ? fromReal(f.w - reach, f.w, f.w) : fromReal(0, reach, f.w);
        splitRow(f, y, s.x0, s.x1, true);
    }
}

// Diagonal in 1: two diagonal edges from the top left and bottom right
// corners meet across the middle. Diagonal in 2: a diamond of the old
// picture closes in from all four corners.
void diagonalIn(const Frames& f, const EffectInfo& e, double p)
{
    for (int y = 0; y < f.h; ++y) {
        const double v = (y + 0.5) / f.h;
        Span old; // what remains of the old picture
        if (e.variant == 1) {
            old = fromReal((p - v) * f.w, (2 - p - v) * f.w, f.w);
        } else {
            const double half = (1 - p) - std::abs(v - 0.5); // in widths of the picture
            if (half > 0)
                old = fromReal((0.5 - half) * f.w, (0.5 + half) * f.w, f.w);
        }
        splitRow(f, y, old.x0, old.x1, false);
    }
}

// A fan pivoting on the middle of the bottom edge: eight pleats of the new
// picture open together, each widening from its rib until they close up.
void fan(const Frames& f, double p)
{
    constexpr int Pleats = 8;
    const double cx = f.w / 2.0, cy = f.h;
    // Each pleat spans the angles [k, k + p) pleat widths, counted from the
    // left side of the pivot over the top to the right side.
    double cot[2 * Pleats];
    for (int k = 0; k < Pleats; ++k) {
        const double from = k * M_PI / Pleats, to = (k + p) * M_PI / Pleats;
        cot[2 * k] = std::cos(from) / std::max(std::sin(from), 1e-9);
        cot[2 * k + 1] = std::cos(to) / std::max(std::sin(to), 1e-9);
    }
    for (int y = 0; y < f.h; ++y) {
        const double dy = cy - (y + 0.5); // height above the pivot, > 0
        quint32* o = f.rowO(y);
        const quint32* a = f.rowA(y);
        const quint32* b = f.rowB(y);
        // Along the row the angle grows from left to right, so the pleats'
        // edges come in order: old, new, old, new, ...
        int x = 0;
        for (int k = 0; k < 2 * Pleats; ++k) {
            const double edge = clampd(cx - dy * cot[k], -1.0, f.w + 1.0);
            const int e = std::max(x, fromReal(-1.0, edge, f.w).x1);
            put(o, k % 2 == 0 ? a : b, x, e);
            x = e;
        }
        put(o, a, x, f.w);
    }
}

// A triangle, point up, grows out of the centre until it covers the picture.
void triangle(const Frames& f, double p)
{
    const double cx = f.w / 2.0, cy = f.h / 2.0;
    const double slope = 1.2; // half width gained per pixel downwards
    // Large enough to cover: the top corners and the bottom edge inside.
    const double full = std::max(cy + f.w / 2.0 / slope + 1, 2.0 * (f.h - cy) + 1);
    const double size = p * full; // distance from the centre up to the point
    const double top = cy - size, bottom = cy + size / 2;
    for (int y = 0; y < f.h; ++y) {
        const double yc = y + 0.5;
        Span s;
        if (yc >= top && yc < bottom) {
            const double half = (yc - top) * slope;
            s = fromReal(cx - half, cx + half, f.w);
        }
        splitRow(f, y, s.x0, s.x1, true);
    }
}

// Wipe out: a box of the new picture opens from the centre. Wipe in: a box
// of the old picture closes on it.
void box(const Frames& f, const EffectInfo& e, double p)
{
    const bool closing = e.origin == Origin::Rim;
    const double share = closing ? 1.0 - p : p;
    const int bw = part(share, f.w), bh = part(share, f.h);
    const int x0 = (f.w - bw) / 2, y0 = (f.h - bh) / 2;
    for (int y = 0; y < f.h; ++y) {
        const bool inside = y >= y0 && y < y0 + bh;
        splitRow(f, y, inside ? x0 : 0, inside ? x0 + bw : 0, !closing);
    }
}

} // namespace

void renderShape(const Frames& f, const EffectInfo& e, double p)
{
    switch (e.family) {
    case Family::Circle:
        circle(f, e, p);
        break;
    case Family::Diagonal:
        diagonal(f, e, p);
        break;
    case Family::DiagonalIn:
        diagonalIn(f, e, p);
        break;
    case Family::Fan:
        fan(f, p);
        break;
    case Family::Triangle:
        triangle(f, p);
        break;
    default:
        box(f, e, p);
        break;
    }
}

} // namespace Effects::Kit
