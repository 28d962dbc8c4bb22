// Doors: the picture is cut along its middle line into two leaves.
// Door 1 and 4 slide the old leaves apart, Door 2 and 5 slide the new leaves
// shut over the old picture, Door 3 and 6 swing the old leaves open on hinges
// at the outer edges (seen from the front: they narrow and darken as they
// turn). 1..3 open sideways, 4..6 up and down.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

// The swinging leaf: how wide it looks and how much light it catches.
void swing(double p, double& width, quint32& shade)
{
    const double angle = p * M_PI / 2;
    width = std::cos(angle);
    shade = quint32(256 - 150 * std::sin(angle));
}

void sideways(const Frames& f, int variant, double p)
{
    const int hl = f.w / 2, hr = f.w - hl; // leaf widths
    const int kl = part(p, hl), kr = part(p, hr);
    if (variant == 3) {
        double width;
        quint32 shade;
        swing(p, width, shade);
        const int wl = std::min(hl, int(std::lround(hl * width)));
        const int wr = std::min(hr, int(std::lround(hr * width)));
        const std::vector<int> ml = scaleMap(wl, 0, hl), mr = scaleMap(wr, hl, hr);
        for (int y = 0; y < f.h; ++y) {
            quint32* o = f.rowO(y);
            const quint32* a = f.rowA(y);
            gather(o, a, ml);
            darkenPixels(o, o, shade, wl);
            put(o, f.rowB(y), wl, f.w - wr);
            gather(o + (f.w - wr), a, mr);
            darkenPixels(o + (f.w - wr), o + (f.w - wr), shade, wr);
        }
        return;
    }
    for (int y = 0; y < f.h; ++y) {
        quint32* o = f.rowO(y);
        if (variant == 1) {
            // The old leaves move out: the left one by kl, the right one by kr.
            put(o, f.rowA(y), 0, hl - kl, -kl);
            put(o, f.rowB(y), hl - kl, hl + kr);
            put(o, f.rowA(y), hl + kr, f.w, kr);
        } else {
            // The new leaves move in from the edges until they meet.
            put(o, f.rowB(y), 0, kl, kl - hl);
            put(o, f.rowA(y), kl, f.w - kr);
            put(o, f.rowB(y), f.w - kr, f.w, f.w - kr - hl);
        }
    }
}

void upAndDown(const Frames& f, int variant, double p)
{
    const int ht = f.h / 2, hb = f.h - ht; // leaf heights
    const int kt = part(p, ht), kb = part(p, hb);
    double width = 1;
    quint32 shade = 256;
    if (variant == 6)
        swing(p, width, shade);
    const int st = std::min(ht, int(std::lround(ht * width)));
    const int sb = std::min(hb, int(std::lround(hb * width)));
    for (int y = 0; y < f.h; ++y) {
        quint32* o = f.rowO(y);
        const quint32* src = nullptr; // the row to show, or null for a darkened one
        const quint32* dark = nullptr;
        if (variant == 4) {
            if (y < ht - kt)
                src = f.rowA(y + kt);
            else if (y >= ht + kb)
                src = f.rowA(y - kb);
            else
                src = f.rowB(y);
        } else if (variant == 5) {
            if (y < kt)
                src = f.rowB(y + ht - kt);
            else if (y >= f.h - kb)
                src = f.rowB(y - (f.h - kb) + ht);
            else
                src = f.rowA(y);
        } else {
            if (y < st)
                dark = f.rowA(int(qint64(y) * ht / std::max(st, 1)));
            else if (y >= f.h - sb)
                dark = f.rowA(ht + int(qint64(y - (f.h - sb)) * hb / std::max(sb, 1)));
            else
                src = f.rowB(y);
        }
        if (src) {
            put(o, src, 0, f.w);
        } else {
            darkenPixels(o, dark, shade, f.w);
        }
    }
}

} // namespace

void renderDoor(const Frames& f, const EffectInfo& e, double p)
{
    if (e.variant <= 3)
        sideways(f, e.variant, p);
    else
        upAndDown(f, e.variant, p);
}

} // namespace Effects::Kit
