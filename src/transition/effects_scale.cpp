// Effects that scale one frame into a rectangle over the other: the old
// picture shrinks away from where the effect starts (Shrink), the new one
// stretches out of a line (Widen) or grows out of a corner or the centre
// (Enlarge). Nearest-neighbour sampling: a moving picture shows no
// difference, and it keeps these at the cost of a frame copy or two.

#include "transition/effects_kit.h"

namespace Effects::Kit
{

namespace
{

enum class Anchor { Full, Start, End, Middle };

// Where the rectangle sits along one axis, seen from the effect's origin.
void anchors(Origin o, Anchor& h, Anchor& v)
{
    h = v = Anchor::Full;
    switch (o) {
    case Origin::Left:
        h = Anchor::Start;
        break;
    case Origin::Right:
        h = Anchor::End;
        break;
    case Origin::Top:
        v = Anchor::Start;
        break;
    case Origin::Bottom:
        v = Anchor::End;
        break;
    case Origin::TopLeft:
        h = Anchor::Start;
        v = Anchor::Start;
        break;
    case Origin::TopRight:
        h = Anchor::End;
        v = Anchor::Start;
        break;
    case Origin::BottomLeft:
        h = Anchor::Start;
        v = Anchor::End;
        break;
    case Origin::BottomRight:
        h = Anchor::End;
        v = Anchor::End;
        break;
    case Origin::MiddleColumn:
    case Origin::Sides:
        h = Anchor::Middle;
        break;
    case Origin::MiddleRow:
    case Origin::Ends:
        v = Anchor::Middle;
        break;
    case Origin::Center:
    case Origin::Rim:
        h = v = Anchor::Middle;
        break;
    default:
        break;
    }
}

Anchor opposite(Anchor a)
{
    return a == Anchor::Start ? Anchor::End : a == Anchor::End ? Anchor::Start : a;
}

// The rectangle's start and length along an axis of `total` pixels.
void place(Anchor a, double share, int total, int& start, int& length)
{
    if (a == Anchor::Full) {
        start = 0;
        length = total;
        return;
    }
    length = part(share, total);
    start = a == Anchor::Start ? 0 : a == Anchor::End ? total - length : (total - length) / 2;
}

} // namespace

void renderScale(const Frames& f, const EffectInfo& e, double p)
{
    Anchor h, v;
    anchors(e.origin, h, v);
    const bool shrink = e.family == Family::Shrink;
    double share = p;
    if (shrink) {
        // The old picture shrinks towards the far side, so the origin's side
        // opens first.
        h = opposite(h);
        v = opposite(v);
        share = 1.0 - p;
    }
    int rx, rw, ry, rh;
    place(h, share, f.w, rx, rw);
    place(v, share, f.h, ry, rh);
    const bool scaledNew = !shrink; // which frame is drawn scaled
    const std::vector<int> cols = scaleMap(rw, 0, f.w);
    const bool plainRows = rw == f.w; // rows keep their width: one memcpy each
    for (int y = 0; y < f.h; ++y) {
        quint32* o = f.rowO(y);
        const quint32* back = f.row(!scaledNew, y);
        if (y < ry || y >= ry + rh || rw == 0) {
            put(o, back, 0, f.w);
            continue;
        }
        const int sy = std::min(int(((qint64(y - ry) * 2 + 1) * f.h) / (2 * qint64(rh))), f.h - 1);
        const quint32* src = f.row(scaledNew, sy);
        if (plainRows) {
            put(o, src, 0, f.w);
            continue;
        }
        put(o, back, 0, rx);
        gather(o + rx, src, cols);
        put(o, back, rx + rw, f.w);
    }
}

} // namespace Effects::Kit
