// Effects that mix the two frames: Alpha blend (a straight cross-fade, so it
// never dips through black or the background) and the soft-edged wipes
// (Wipe left, right, top, bottom), whose edge is a short cross-fade.

#include "transition/effects_kit.h"

namespace Effects::Kit
{

namespace
{

void blend(const Frames& f, double p)
{
    // 1..255 in between: never exactly either frame before the ends.
    const quint32 alpha = quint32(clampi(int(p * 256 + 0.5), 1, 255));
    forRows(f.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            mixPixels(f.rowO(y), f.rowA(y), f.rowB(y), alpha, f.w);
        }
    });
}

// The weight of the new frame at each position along the wipe's axis,
// counted from the side it starts at.
std::vector<quint16> ramp(int length, double p)
{
    const int band = std::max(2, length / 6);
    const double edge = p * (length + band); // the front of the edge
    std::vector<quint16> weights(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double w = clampd((edge - (i + 0.5)) / band, 0.0, 1.0);
        weights[size_t(i)] = quint16(w * 256 + 0.5);
    }
    return weights;
}

void mixSpan(quint32* o, const quint32* a, const quint32* b, const quint16* weights, int n)
{
    for (int i = 0; i < n; ++i) {
        const quint32 w = weights[i];
        o[i] = w == 0 ? a[i] : w >= 256 ? b[i] : mix(a[i], b[i], w);
    }
}

void softWipe(const Frames& f, const EffectInfo& e, double p)
{
    const bool across = e.origin == Origin::Left || e.origin == Origin::Right;
    const bool reversed = e.origin == Origin::Right || e.origin == Origin::Bottom;
    if (across) {
        std::vector<quint16> weights = ramp(f.w, p);
        if (reversed)
            std::reverse(weights.begin(), weights.end());
        // Runs of equal kind: plain copies of either frame, and the mixed edge.
        struct Run {
            int x0, x1, kind;
        }; // kind: 0 old, 1 new, 2 mixed
        std::vector<Run> runs;
        for (int x = 0; x < f.w; ++x) {
            const quint16 w = weights[size_t(x)];
            const int kind = w == 0 ? 0 : w >= 256 ? 1 : 2;
            if (runs.empty() || runs.back().kind != kind)
                runs.push_back({ x, x + 1, kind });
            else
                runs.back().x1 = x + 1;
        }
        for (int y = 0; y < f.h; ++y) {
            quint32* o = f.rowO(y);
            for (const Run& r : runs) {
                if (r.kind < 2)
                    put(o, f.row(r.kind == 1, y), r.x0, r.x1);
                else
                    mixSpan(o + r.x0, f.rowA(y) + r.x0, f.rowB(y) + r.x0, weights.data() + r.x0, r.x1 - r.x0);
            }
        }
        return;
    }
    const std::vector<quint16> weights = ramp(f.h, p);
    for (int y = 0; y < f.h; ++y) {
        const quint32 w = weights[size_t(reversed ? f.h - 1 - y : y)];
        quint32* o = f.rowO(y);
        if (w == 0 || w >= 256) {
            put(o, f.row(w >= 256, y), 0, f.w);
            continue;
        }
        mixPixels(o, f.rowA(y), f.rowB(y), w, f.w);
    }
}

} // namespace

void renderBlend(const Frames& f, const EffectInfo& e, double p)
{
    if (e.family == Family::SoftWipe)
        softWipe(f, e, p);
    else
        blend(f, p);
}

} // namespace Effects::Kit
