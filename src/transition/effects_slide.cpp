// Effects that move whole regions of the two frames: a new picture sliding
// over the old one (Roll 1, Roll 4), pushing it out (Roll 2, Roll 5), four
// quarters meeting in the middle (Corner to center) and doors (Door 1..6).
// Every row is a few memcpy spans, so these cost about one frame copy.

#include "transition/effects_kit.h"

namespace Effects::Kit
{

namespace
{

// The unit step from the origin into the picture: Right gives (-1, 0), the
// new picture entering at the right edge and travelling left.
void travel(Origin o, int& ux, int& uy)
{
    ux = uy = 0;
    switch (o) {
    case Origin::Left:
        ux = 1;
        break;
    case Origin::Right:
        ux = -1;
        break;
    case Origin::Top:
        uy = 1;
        break;
    case Origin::Bottom:
        uy = -1;
        break;
    case Origin::TopLeft:
        ux = 1;
        uy = 1;
        break;
    case Origin::TopRight:
        ux = -1;
        uy = 1;
        break;
    case Origin::BottomLeft:
        ux = 1;
        uy = -1;
        break;
    case Origin::BottomRight:
        ux = -1;
        uy = -1;
        break;
    default:
        break;
    }
}

inline int wrap(int v, int n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

// Row y of the output is frame `src` shifted by (dx, dy) with the picture
// repeating beyond its edges, so a diagonal push leaves no hole.
void wrappedRow(const Frames& f, bool src, int y, int x0, int x1, int dx, int dy)
{
    if (x1 <= x0)
        return;
    const quint32* s = f.row(src, wrap(y - dy, f.h));
    quint32* o = f.rowO(y);
    int x = x0;
    while (x < x1) {
        const int sx = wrap(x - dx, f.w);
        const int n = std::min(x1 - x, f.w - sx);
        std::memcpy(o + x, s + sx, size_t(n) * 4);
        x += n;
    }
}

// The new picture at offset (dx, dy) from its place over the old one, or
// (push) with the old one moving ahead of it by a whole picture.
void slide(const Frames& f, const EffectInfo& e, double p)
{
    int ux, uy;
    travel(e.origin, ux, uy);
    const int dx = -ux * (f.w - part(p, f.w)); // where the new picture sits
    const int dy = -uy * (f.h - part(p, f.h));
    const bool push = e.family == Family::Push;
    const int ax = dx + ux * f.w; // where the old one sits when pushed
    const int ay = dy + uy * f.h;
    for (int y = 0; y < f.h; ++y) {
        quint32* o = f.rowO(y);
        const bool newRow = y - dy >= 0 && y - dy < f.h;
        const int nx0 = std::max(0, dx), nx1 = std::min(f.w, f.w + dx);
        if (!push) {
            if (!newRow) {
                put(o, f.rowA(y), 0, f.w);
                continue;
            }
            put(o, f.rowA(y), 0, nx0);
            put(o, f.rowB(y - dy), nx0, nx1, dx);
            put(o, f.rowA(y), nx1, f.w);
            continue;
        }
        // Push: the old picture where it still is, the new one (repeating
        // across the corner of a diagonal push) everywhere else.
        const bool oldRow = y - ay >= 0 && y - ay < f.h;
        if (!oldRow) {
            wrappedRow(f, true, y, 0, f.w, dx, dy);
            continue;
        }
        const int ox0 = std::max(0, ax), ox1 = std::min(f.w, f.w + ax);
        wrappedRow(f, true, y, 0, ox0, dx, dy);
        put(o, f.rowA(y - ay), ox0, ox1, ax);
        wrappedRow(f, true, y, ox1, f.w, dx, dy);
    }
}

// Corner to center: the new picture's four quarters come in from the
// corners and meet in the middle: 1, sliding in; 2, growing out of their
// corners; 3, opening in place.
void cornerToCenter(const Frames& f, const EffectInfo& e, double p)
{
    const int hw = f.w / 2, hh = f.h / 2;
    const int v = e.variant;
    const int kl = part(p, hw), kr = part(p, f.w - hw);
    std::vector<int> left, right;
    if (v == 2) {
        left = scaleMap(kl, 0, hw);
        right = scaleMap(kr, hw, f.w - hw);
    }
    for (int y = 0; y < f.h; ++y) {
        const bool top = y < hh;
        const int qh = top ? hh : f.h - hh; // this quarter's height
        const int qy = top ? y : f.h - 1 - y; // distance from its outer edge
        const int j = part(p, qh);
        quint32* o = f.rowO(y);
        if (qy >= j) {
            put(o, f.rowA(y), 0, f.w);
            continue;
        }
        if (v == 1) {
            // Row qy of the visible part is row qh - j + qy of the quarter.
            const int sy = top ? y + (qh - j) : y - (qh - j);
            put(o, f.rowB(sy), 0, kl, kl - hw);
            put(o, f.rowA(y), kl, f.w - kr);
            put(o, f.rowB(sy), f.w - kr, f.w, (f.w - hw) - kr);
        } else if (v == 2) {
            const int inQuarter = int(qint64(top ? y : y - (f.h - j)) * qh / j);
            const quint32* src = f.rowB(top ? inQuarter : hh + inQuarter);
            gather(o, src, left);
            put(o, f.rowA(y), kl, f.w - kr);
            gather(o + (f.w - kr), src, right);
        } else {
            put(o, f.rowB(y), 0, kl);
            put(o, f.rowA(y), kl, f.w - kr);
            put(o, f.rowB(y), f.w - kr, f.w);
        }
    }
}

} // namespace

void renderSlide(const Frames& f, const EffectInfo& e, double p)
{
    if (e.family == Family::CornerToCenter)
        cornerToCenter(f, e, p);
    else
        slide(f, e, p);
}

} // namespace Effects::Kit
