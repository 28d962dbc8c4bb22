// Falling and running effects.
// Waterfall: the picture is cut into bands that fall into place one after
// another in the named order (across the picture, bands of rows run in from
// the left instead; towards a corner, columns fall or climb towards it).
// Waterfall 2: every pixel column falls on its own with a smooth front, the
// new picture sliding down (or up, or out of and into the middle) into place.
// Drip: ragged streaks of the new picture run across, each led by a smear of
// its leading colour, like wet paint.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

// The order key of band (or column) i of n along the axis: 0 goes first.
double orderKey(Origin o, int i, int n)
{
    const double u = n > 1 ? double(i) / (n - 1) : 0.0;
    switch (o) {
    case Origin::Right:
    case Origin::Bottom:
    case Origin::TopRight:
    case Origin::BottomRight:
        return 1 - u;
    case Origin::MiddleColumn:
    case Origin::MiddleRow:
    case Origin::Center:
        return std::abs(u - 0.5) * 2;
    case Origin::Sides:
    case Origin::Ends:
    case Origin::Rim:
        return 1 - std::abs(u - 0.5) * 2;
    default:
        return u;
    }
}

bool bandsAcross(Origin o)
{
    return o == Origin::Top || o == Origin::Bottom || o == Origin::MiddleRow || o == Origin::Ends;
}

void waterfall(const Frames& f, const EffectInfo& e, double p)
{
    if (bandsAcross(e.origin)) {
        // Bands of rows, each running in from the left.
        const int n = std::min(12, f.h);
        for (int y = 0; y < f.h; ++y) {
            const int band = int(qint64(y) * n / f.h);
            const int k = part(stage(p, 0.55 * orderKey(e.origin, band, n), 0.45), f.w);
            quint32* o = f.rowO(y);
            put(o, f.rowB(y), 0, k, k - f.w);
            put(o, f.rowA(y), k, f.w);
        }
        return;
    }
    // Bands of columns falling from the top. Towards a corner the bands are
    // cut into blocks too, which fall (or climb) in their turn along the
    // diagonal, each within its own place.
    const bool corner = e.origin == Origin::TopLeft || e.origin == Origin::TopRight
        || e.origin == Origin::BottomLeft || e.origin == Origin::BottomRight;
    const bool climb = e.origin == Origin::BottomLeft || e.origin == Origin::BottomRight;
    const bool fromRight = e.origin == Origin::TopRight || e.origin == Origin::BottomRight;
    const int n = std::min(corner ? 8 : 16, f.w);
    const int m = corner ? std::min(6, f.h) : 1;
    std::vector<int> edge(static_cast<size_t>(n + 1)), rowEdge(static_cast<size_t>(m + 1));
    for (int i = 0; i <= n; ++i)
        edge[size_t(i)] = int(qint64(i) * f.w / n);
    for (int j = 0; j <= m; ++j)
        rowEdge[size_t(j)] = int(qint64(j) * f.h / m);
    std::vector<int> drop(static_cast<size_t>(n * m));
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            double key = orderKey(e.origin, i, n);
            if (corner) {
                const double u = n > 1 ? double(fromRight ? n - 1 - i : i) / (n - 1) : 0.0;
                const double v = m > 1 ? double(climb ? m - 1 - j : j) / (m - 1) : 0.0;
                key = (u + v) / 2;
            }
            const int height = rowEdge[size_t(j + 1)] - rowEdge[size_t(j)];
            drop[size_t(j * n + i)] = part(stage(p, 0.55 * key, 0.45), height);
        }
    for (int j = 0; j < m; ++j) {
        const int top = rowEdge[size_t(j)], bottom = rowEdge[size_t(j + 1)];
        for (int y = top; y < bottom; ++y) {
            quint32* o = f.rowO(y);
            for (int i = 0; i < n; ++i) {
                const int d = drop[size_t(j * n + i)];
                const quint32* src;
                if (!climb)
                    src = y < top + d ? f.rowB(y + (bottom - top) - d) : f.rowA(y);
                else
                    src = y >= bottom - d ? f.rowB(y - (bottom - top) + d) : f.rowA(y);
                put(o, src, edge[size_t(i)], edge[size_t(i + 1)]);
            }
        }
    }
}

void waterfall2(const Frames& f, const EffectInfo& e, double p)
{
    // Columns fall in narrow strips (a 240th of the width): as smooth as
    // single pixels to the eye, and each strip is copied in one piece.
    const int strip = std::max(1, f.w / 240);
    const int strips = (f.w + strip - 1) / strip;
    std::vector<int> drop(static_cast<size_t>(strips));
    const bool middle = e.origin == Origin::Center || e.origin == Origin::Rim;
    const int reach = middle ? f.h / 2 : f.h; // how far a column's front travels
    const bool wavy = e.origin == Origin::Top || e.origin == Origin::Bottom;
    const double lead = 0.4; // the last column starts this far into the course
    for (int i = 0; i < strips; ++i) {
        // A wavy front (two swells across the picture) when all columns
        // travel the same way, else the named order.
        const double x = std::min(i * strip + strip / 2.0, double(f.w));
        const double key = wavy ? 0.5 * (1 - std::cos(4 * M_PI * x / f.w)) : orderKey(e.origin, i, strips);
        drop[size_t(i)] = part(stage(p, lead * key, 1.0 - lead), reach);
    }
    const int half = f.h / 2;
    const Origin o = e.origin;
    forRows(f.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            RowWriter out { f.rowO(y) };
            for (int i = 0; i < strips; ++i) {
                const int j = drop[size_t(i)];
                int sy = -1; // the new picture's row shown here, if any
                if (o == Origin::Bottom) {
                    if (y >= f.h - j)
                        sy = y - (f.h - j);
                } else if (o == Origin::Center) {
                    // Out of the middle: the top half climbs, the bottom half sinks.
                    if (y < half && y >= half - j)
                        sy = y - (half - j);
                    else if (y >= half && y < half + j)
                        sy = y + (f.h - half - j);
                } else if (o == Origin::Rim) {
                    // Into the middle from the top and the bottom edges.
                    if (y < j)
                        sy = y + half - j;
                    else if (y >= f.h - j)
                        sy = y - (f.h - j) + half;
                } else if (y < j) {
                    sy = y + f.h - j;
                }
                const int x0 = i * strip, x1 = std::min(f.w, x0 + strip);
                out.add(sy >= 0 ? f.rowB(sy) : f.rowA(y), x0, x1);
            }
            out.flush();
        }
    });
}

// A ragged lead for line i: fine grain on a coarse swell, in [0, 1).
double jitter(int i)
{
    return 0.35 * hashUnit(quint32(i)) + 0.65 * hashUnit(quint32(i / 9 + 100000));
}

void drip(const Frames& f, const EffectInfo& e, double p)
{
    const bool across = e.origin == Origin::Left || e.origin == Origin::Right;
    const bool reversed = e.origin == Origin::Right || e.origin == Origin::Bottom;
    const int length = across ? f.w : f.h;
    // Down the picture the drips are strips a 640th of the width wide: as
    // fine as pixels to the eye, and each one a single copy per row.
    const int strip = across ? 1 : std::max(1, f.w / 640);
    const int lines = across ? f.h : (f.w + strip - 1) / strip;
    const int smear = std::max(1, length / 8);
    // For each line, how far its front has run and where its smear starts.
    std::vector<int> front(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i)
        front[size_t(i)] = part(stage(p, 0.3 * jitter(i), 0.7), length + smear);
    if (across) {
        for (int y = 0; y < f.h; ++y) {
            quint32* o = f.rowO(y);
            const quint32* b = f.rowB(y);
            const int end = std::min(front[size_t(y)], f.w); // the new picture and its smear
            const int flat = std::max(0, front[size_t(y)] - smear); // the new picture itself
            if (!reversed) {
                put(o, b, 0, flat);
                if (end > flat)
                    std::fill(o + flat, o + end, b[std::min(flat, f.w - 1)]);
                put(o, f.rowA(y), end, f.w);
            } else {
                put(o, f.rowA(y), 0, f.w - end);
                if (end > flat)
                    std::fill(o + (f.w - end), o + (f.w - flat), b[std::max(f.w - 1 - flat, 0)]);
                put(o, b, f.w - flat, f.w);
            }
        }
        return;
    }
    forRows(f.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const int d = reversed ? f.h - 1 - y : y; // distance from the starting edge
            RowWriter o { f.rowO(y) };
            for (int i = 0; i < lines; ++i) {
                const int fr = front[size_t(i)];
                const int flat = fr - smear;
                const quint32* src;
                if (d < flat)
                    src = f.rowB(y);
                else if (d < fr) // the smear repeats the row at its lead
                    src = f.rowB(reversed ? f.h - 1 - std::max(flat, 0) : std::max(flat, 0));
                else
                    src = f.rowA(y);
                o.add(src, i * strip, std::min(f.w, (i + 1) * strip));
            }
            o.flush();
        }
    });
}

} // namespace

void renderFall(const Frames& f, const EffectInfo& e, double p)
{
    if (e.family == Family::Drip)
        drip(f, e, p);
    else if (e.family == Family::Waterfall2)
        waterfall2(f, e, p);
    else
        waterfall(f, e, p);
}

} // namespace Effects::Kit
