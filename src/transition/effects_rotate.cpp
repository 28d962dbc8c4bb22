// Rotations. Rotate 1: the new picture spins in from the centre, growing,
// one whole turn. Rotate 2: the old picture spins away into the centre the
// other way round. Rotate 3: the new picture swings down into place on its
// top left corner. Rotate 4: the old picture swings away on its bottom right
// corner. Every output row is solved for the span that shows the turning
// picture; only that span is sampled (fixed point, nearest neighbour), the
// rest is a copy, and the rows are shared between two threads.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

struct Turn {
    bool turningNew; // which frame turns; the other one stays in place
    double px, py; // the pivot, in output and in source coordinates
    double angle; // clockwise on screen, radians
    double scale;
};

Turn turnOf(const EffectInfo& e, int w, int h, double p)
{
    switch (e.variant) {
    case 1:
        return { true, w / 2.0, h / 2.0, (1 - p) * 2 * M_PI, p };
    case 2:
        return { false, w / 2.0, h / 2.0, -p * 2 * M_PI, 1 - p };
    case 3:
        return { true, 0.0, 0.0, -(1 - p) * M_PI / 2, 1.0 };
    default:
        return { false, double(w), double(h), p * M_PI / 2, 1.0 };
    }
}

qint64 floorDiv(qint64 a, qint64 b) // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows [lo, hi) to the x whose fixed-point source coordinate
// start + step * x lies in [0, limit): exact, so no sample needs a clamp.
void narrow(qint64 start, qint64 step, qint64 limit, qint64& lo, qint64& hi)
{
    if (step == 0) {
        if (start < 0 || start >= limit)
            hi = lo;
        return;
    }
    qint64 a, b;
    if (step > 0) {
        a = -floorDiv(start, step); // ceil(-start / step)
        b = -floorDiv(start - limit, step); // ceil((limit - start) / step)
    } else {
        a = floorDiv(start - limit, -step) + 1;
        b = floorDiv(start, -step) + 1;
    }
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

} // namespace

void renderRotate(const Frames& f, const EffectInfo& e, double p)
{
    const Turn t = turnOf(e, f.w, f.h, p);
    const bool visible = t.scale > 1e-3;
    // Output -> source: s = pivot + R(-angle) (o - pivot) / scale.
    const double c = std::cos(t.angle) / std::max(t.scale, 1e-3);
    const double s = std::sin(t.angle) / std::max(t.scale, 1e-3);
    std::vector<const quint32*> srcRows(static_cast<size_t>(f.h));
    for (int y = 0; y < f.h; ++y)
        srcRows[size_t(y)] = f.row(t.turningNew, y);
    const qint64 du = qint64(std::lround(c * 65536.0)), dv = qint64(std::lround(-s * 65536.0));
    // The turning span of each row: [x0, x1) and its source at x0 in 16.16.
    struct RowSpan {
        int x0, x1;
        qint64 u, v;
    };
    auto spanOf = [&](int y) {
        // Source of pixel x: u = u0 + c x, v = v0 - s x.
        const double dy = y + 0.5 - t.py, dx0 = 0.5 - t.px;
        const qint64 u0 = qint64(std::floor((t.px + c * dx0 + s * dy) * 65536.0));
        const qint64 v0 = qint64(std::floor((t.py - s * dx0 + c * dy) * 65536.0));
        qint64 lo = 0, hi = visible ? f.w : 0;
        narrow(u0, du, qint64(f.w) << 16, lo, hi);
        narrow(v0, dv, qint64(f.h) << 16, lo, hi);
        RowSpan r;
        r.x0 = int(std::clamp<qint64>(lo, 0, f.w));
        r.x1 = int(std::clamp<qint64>(hi, r.x0, f.w));
        r.u = u0 + du * r.x0;
        r.v = v0 + dv * r.x0;
        return r;
    };
    // Sampled in tiles of 32 rows by 64 columns, so that the source a tile
    // reads along its tilted lines stays in the cache.
    constexpr int TileRows = 32, TileCols = 64;
    forRows(f.h, [&](int y0, int y1) {
        RowSpan spans[TileRows];
        for (int ty = y0; ty < y1; ty += TileRows) {
            const int rows = std::min(TileRows, y1 - ty);
            for (int i = 0; i < rows; ++i) {
                const int y = ty + i;
                spans[i] = spanOf(y);
                const quint32* still = f.row(!t.turningNew, y);
                put(f.rowO(y), still, 0, spans[i].x0);
                put(f.rowO(y), still, spans[i].x1, f.w);
            }
            for (int tx = 0; tx < f.w; tx += TileCols) {
                for (int i = 0; i < rows; ++i) {
                    const RowSpan& r = spans[i];
                    const int x0 = std::max(r.x0, tx), x1 = std::min(r.x1, tx + TileCols);
                    if (x1 <= x0)
                        continue;
                    quint32* o = f.rowO(ty + i);
                    qint64 u = r.u + du * (x0 - r.x0), v = r.v + dv * (x0 - r.x0);
                    for (int x = x0; x < x1; ++x, u += du, v += dv)
                        o[x] = srcRows[size_t(v >> 16)][u >> 16];
                }
            }
        }
    });
}

} // namespace Effects::Kit
