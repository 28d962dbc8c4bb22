// Interlaced effects.
// Interlaced: the picture is cut into thin lines across the direction of
// travel; alternate lines slide in, one set running behind the other, or
// (both ways) from opposite sides.
// Interlaced 1: lines slide in one after another, so the new picture climbs
// towards a corner in a staircase.
// Interlaced 2: a checkerboard of squares, each opening from its middle as a
// wave passes over the picture in the named direction; the dark squares of
// the board run ahead of the light ones.
// Interlaced 3: the same board, the dark squares wiped across while the light
// ones are wiped down, all at once.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

bool isAcross(Origin o)
{
    return o == Origin::Left || o == Origin::Right || o == Origin::Sides;
}

// One line's state: how much of the new line has slid in from which end.
struct Line {
    int fromStart = 0; // pixels slid in from the start (left or top)
    int fromEnd = 0; // pixels slid in from the end (right or bottom)
};

Line interlacedLine(const EffectInfo& e, int index, int length, double p)
{
    const bool even = index % 2 == 0;
    Line line;
    const bool fromStart = e.origin == Origin::Left || e.origin == Origin::Top;
    if (e.origin == Origin::Sides || e.origin == Origin::Ends) {
        if (e.variant == 2) {
            // Halves from both ends, meeting in the middle; odd lines behind.
            const double q = stage(p, even ? 0.0 : 0.3, 0.7);
            line.fromStart = part(q, length / 2);
            line.fromEnd = part(q, length - length / 2);
        } else if (even == (e.variant == 0)) {
            line.fromStart = part(p, length);
        } else {
            line.fromEnd = part(p, length);
        }
        return line;
    }
    const double q = stage(p, even ? 0.0 : 0.3, 0.7);
    (fromStart ? line.fromStart : line.fromEnd) = part(q, length);
    return line;
}

// Interlaced 1: line k (counted from the origin's side across the lines)
// starts after the ones before it.
Line staircaseLine(const EffectInfo& e, int index, int count, int length, double p)
{
    const bool fromBottom = e.origin == Origin::BottomLeft || e.origin == Origin::BottomRight;
    const bool fromRight = e.origin == Origin::TopRight || e.origin == Origin::BottomRight;
    const int k = fromBottom ? count - 1 - index : index;
    const double start = count > 1 ? 0.6 * k / (count - 1) : 0.0;
    const double q = stage(p, start + (index % 2) * 0.06, 0.34);
    Line line;
    (fromRight ? line.fromEnd : line.fromStart) = part(q, length);
    return line;
}

// Lines across the picture (each a band of rows) slide along the rows.
void rowLines(const Frames& f, const EffectInfo& e, double p, bool staircase)
{
    const int thickness = std::max(1, f.h / (staircase ? 16 : 24));
    const int count = (f.h + thickness - 1) / thickness;
    for (int y = 0; y < f.h; ++y) {
        const int index = y / thickness;
        const Line line
            = staircase ? staircaseLine(e, index, count, f.w, p) : interlacedLine(e, index, f.w, p);
        quint32* o = f.rowO(y);
        const int s = std::min(line.fromStart, f.w), t = std::min(line.fromEnd, f.w - s);
        const quint32* b = f.rowB(y);
        // The start piece shows the far end of the new line (or of its first
        // half), the end piece its beginning (or that of its second half).
        const bool halves = e.variant == 2;
        put(o, b, 0, s, s - (halves ? f.w / 2 : f.w));
        put(o, f.rowA(y), s, f.w - t);
        put(o, b, f.w - t, f.w, (f.w - t) - (halves ? f.w / 2 : 0));
    }
}

// Lines down the picture (each a band of columns) slide along the columns.
void columnLines(const Frames& f, const EffectInfo& e, double p)
{
    const int thickness = std::max(1, f.w / 24);
    const int count = (f.w + thickness - 1) / thickness;
    std::vector<Line> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines[size_t(i)] = interlacedLine(e, i, f.h, p);
    const int half = f.h / 2;
    for (int y = 0; y < f.h; ++y) {
        quint32* o = f.rowO(y);
        for (int i = 0; i < count; ++i) {
            const Line& line = lines[size_t(i)];
            const int x0 = i * thickness, x1 = std::min(f.w, x0 + thickness);
            const quint32* src;
            if (y < line.fromStart) {
                // The top piece shows the far end of the new line (or of its top half).
                const int end = e.variant == 2 ? half : f.h;
                src = f.rowB(y + end - line.fromStart);
            } else if (y >= f.h - line.fromEnd) {
                const int begin = e.variant == 2 ? half : 0;
                src = f.rowB(begin + y - (f.h - line.fromEnd));
            } else {
                src = f.rowA(y);
            }
            put(o, src, x0, x1);
        }
    }
}

// The board's squares, and when each one opens.
struct Board {
    int size, cols, rows;
};

Board boardOf(const Frames& f)
{
    Board b;
    b.size = std::max(2, std::min(f.w, f.h) / 8);
    b.cols = (f.w + b.size - 1) / b.size;
    b.rows = (f.h + b.size - 1) / b.size;
    return b;
}

// When the wave reaches square (i, j): 0 first, 1 last.
double waveKey(Origin o, const Board& b, int i, int j)
{
    const double u = b.cols > 1 ? double(i) / (b.cols - 1) : 0.0;
    const double v = b.rows > 1 ? double(j) / (b.rows - 1) : 0.0;
    switch (o) {
    case Origin::Left:
        return u;
    case Origin::Right:
        return 1 - u;
    case Origin::Top:
        return v;
    case Origin::Bottom:
        return 1 - v;
    case Origin::TopLeft:
        return (u + v) / 2;
    case Origin::TopRight:
        return (1 - u + v) / 2;
    case Origin::BottomLeft:
        return (u + 1 - v) / 2;
    case Origin::BottomRight:
        return (2 - u - v) / 2;
    default: // the corners first, the middle last
        return 1 - std::max(std::abs(u - 0.5), std::abs(v - 0.5)) * 2;
    }
}

void board(const Frames& f, const EffectInfo& e, double p)
{
    const Board b = boardOf(f);
    const bool wave = e.family == Family::Interlaced2;
    // Each square's opening share.
    std::vector<double> opened(static_cast<size_t>(b.cols * b.rows));
    for (int j = 0; j < b.rows; ++j)
        for (int i = 0; i < b.cols; ++i) {
            const int dark = (i + j) % 2;
            opened[size_t(j * b.cols + i)]
                = wave ? stage(p, waveKey(e.origin, b, i, j) * 0.6 + dark * 0.15, 0.25) : p;
        }
    for (int y = 0; y < f.h; ++y) {
        const int j = y / b.size;
        const int ly = y - j * b.size; // row within the square
        const int sh = std::min(b.size, f.h - j * b.size);
        quint32* o = f.rowO(y);
        const quint32* a = f.rowA(y);
        const quint32* n = f.rowB(y);
        for (int i = 0; i < b.cols; ++i) {
            const int x0 = i * b.size;
            const int sw = std::min(b.size, f.w - x0);
            const double q = opened[size_t(j * b.cols + i)];
            int s0 = 0, s1 = 0; // the new picture's span in this square's row
            if (wave) {
                // A box opening from the square's middle.
                const int bw = part(q, sw), bh = part(q, sh);
                const int top = (sh - bh) / 2;
                if (ly >= top && ly < top + bh) {
                    s0 = (sw - bw) / 2;
                    s1 = s0 + bw;
                }
            } else if ((i + j) % 2 == 0) {
                s1 = part(q, sw); // wiped across
            } else if (ly < part(q, sh)) {
                s1 = sw; // wiped down
            }
            put(o, a, x0, x0 + s0);
            put(o, n, x0 + s0, x0 + s1);
            put(o, a, x0 + s1, x0 + sw);
        }
    }
}

} // namespace

void renderLines(const Frames& f, const EffectInfo& e, double p)
{
    if (e.family == Family::Interlaced2 || e.family == Family::Interlaced3)
        board(f, e, p);
    else if (e.family == Family::Interlaced1)
        rowLines(f, e, p, true);
    else if (isAcross(e.origin))
        rowLines(f, e, p, false);
    else
        columnLines(f, e, p);
}

} // namespace Effects::Kit
