// Rotations. Rotate 1: the new picture spins in from the centre, growing,
// one whole turn. Rotate 2: the old picture spins away into the centre the
// other way round. Rotate 3: the new picture swings down into place on its
// top left corner. Rotate 4: the old picture swings away on its bottom right
// corner. Every output row is solved for the span that shows the turning
// picture; only that span is sampled (fixed point, nearest neighbour), the
// rest is a copy, and the rows are shared between two threads.

#include "effects_kit.h"

#include <cmath>

namespace Effects::Kit {

namespace {

struct Turn {
    bool turningNew;   // which frame turns; the other one stays in place
    double px, py;     // the pivot, in output and in source coordinates
    double angle;      // clockwise on screen, radians
    double scale;
};

Turn turnOf(const EffectInfo& e, int w, int h, double p)
{
    switch (e.variant) {
    case 1: return { true, w / 2.0, h / 2.0, (1 - p) * 2 * M_PI, p };
    case 2: return { false, w / 2.0, h / 2.0, -p * 2 * M_PI, 1 - p };
    case 3: return { true, 0.0, 0.0, -(1 - p) * M_PI / 2, 1.0 };
    default: return { false, double(w), double(h), p * M_PI / 2, 1.0 };
    }
}

// The x range [lo, hi) of pixels whose source coordinate start + step * x
// lies in [0, size).
void solve(double start, double step, int size, double& lo, double& hi)
{
    if (std::abs(step) < 1e-12) {
        if (start < 0 || start >= size) {
            lo = 1;
            hi = 0;
        }
        return;
    }
    double a = (0 - start) / step, b = (size - start) / step;
    if (a > b)
        std::swap(a, b);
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
    const uchar* base = t.turningNew ? f.b : f.a;
    const qsizetype stride = t.turningNew ? f.strideB : f.strideA;
    const qint64 du = qint64(std::lround(c * 65536.0)), dv = qint64(std::lround(-s * 65536.0));
    // The turning span of each row: [x0, x1) and its source at x0 in 16.16.
    struct RowSpan {
        int x0, x1;
        qint64 u, v;
    };
    auto spanOf = [&](int y) {
        const double dy = y + 0.5 - t.py;
        // Source of pixel x: u = u0 + c x, v = v0 - s x.
        const double dx0 = 0.5 - t.px;
        const double u0 = t.px + c * dx0 + s * dy;
        const double v0 = t.py - s * dx0 + c * dy;
        double lo = 0, hi = f.w;
        if (visible) {
            solve(u0, c, f.w, lo, hi);
            solve(v0, -s, f.h, lo, hi);
        } else {
            lo = 1;
            hi = 0;
        }
        RowSpan r;
        r.x0 = clampi(int(std::ceil(lo)), 0, f.w);
        r.x1 = hi > lo ? clampi(int(std::ceil(hi)), r.x0, f.w) : r.x0;
        r.u = qint64(std::floor((u0 + c * r.x0) * 65536.0));
        r.v = qint64(std::floor((v0 - s * r.x0) * 65536.0));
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
                    for (int x = x0; x < x1; ++x, u += du, v += dv) {
                        const int sx = clampi(int(u >> 16), 0, f.w - 1);
                        const int sy = clampi(int(v >> 16), 0, f.h - 1);
                        o[x] = reinterpret_cast<const quint32*>(base + sy * stride)[sx];
                    }
                }
            }
        }
    });
}

} // namespace Effects::Kit
