#pragma once

// The small toolkit every effect renderer is written with: row access to the
// two frames and the output, span copies, scaled spans, blends and a row
// split across two threads for the renderers that touch every pixel.

#include "transition/effects.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace Effects::Kit
{

struct Frames {
    const uchar* a; // the old frame
    const uchar* b; // the new frame
    uchar* o; // the output
    qsizetype strideA, strideB, strideO;
    int w, h;

    const quint32* rowA(int y) const { return reinterpret_cast<const quint32*>(a + y * strideA); }
    const quint32* rowB(int y) const { return reinterpret_cast<const quint32*>(b + y * strideB); }
    quint32* rowO(int y) const { return reinterpret_cast<quint32*>(o + y * strideO); }
    const quint32* row(bool fromNew, int y) const { return fromNew ? rowB(y) : rowA(y); }
};

using Renderer = void (*)(const Frames&, const EffectInfo&, double);

// One renderer per family, each in the file of its family.
void renderSlide(const Frames&, const EffectInfo&, double); // Cover, Push, CornerToCenter
void renderDoor(const Frames&, const EffectInfo&, double); // Door 1..6
void renderScale(const Frames&, const EffectInfo&, double); // Shrink, Widen, Enlarge
void renderCylinder(const Frames&, const EffectInfo&, double); // RollUp, Unroll
void renderShape(
    const Frames&, const EffectInfo&, double); // Circle, Diagonal, DiagonalIn, Fan, Triangle, BoxWipe
void renderLines(const Frames&, const EffectInfo&, double); // Interlaced, Interlaced 1/2/3
void renderFall(const Frames&, const EffectInfo&, double); // Waterfall, Waterfall 2, Drip
void renderBlend(const Frames&, const EffectInfo&, double); // Blend, SoftWipe
void renderRotate(const Frames&, const EffectInfo&, double);
void renderMosaic(const Frames&, const EffectInfo&, double);

inline int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline double clampd(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// The share of a sub-course [start, start + length] of the whole course done at p.
inline double stage(double p, double start, double length)
{
    return clampd((p - start) / length, 0.0, 1.0);
}
// Rounds a length in pixels so that 0 < p < 1 never gives exactly 0 or the whole.
inline int part(double p, int whole)
{
    return clampi(int(p * whole + 0.5), 0, whole);
}

// Copies n pixels.
inline void copyPixels(quint32* dst, const quint32* src, int n)
{
    if (n > 0)
        std::memcpy(dst, src, size_t(n) * 4);
}

// Copies dst[x0, x1) from src row `src` starting at column x0 - dx.
inline void put(quint32* dst, const quint32* src, int x0, int x1, int dx = 0)
{
    if (x1 > x0)
        copyPixels(dst + x0, src + (x0 - dx), x1 - x0);
}

// Builds a row out of many narrow pieces, joining neighbours that come from
// the same source row into one copy.
struct RowWriter {
    quint32* o;
    const quint32* src = nullptr;
    int x0 = 0, x1 = 0;

    void add(const quint32* s, int a, int b)
    {
        if (s == src && a == x1) {
            x1 = b;
            return;
        }
        flush();
        src = s;
        x0 = a;
        x1 = b;
    }
    void flush()
    {
        if (src)
            put(o, src, x0, x1);
        src = nullptr;
    }
};

// o[i] = mix(a[i], b[i], alpha) for n pixels.
void mixPixels(quint32* o, const quint32* a, const quint32* b, quint32 alpha, int n);
// o[i] = darken(s[i], shade) for n pixels.
void darkenPixels(quint32* o, const quint32* s, quint32 shade, int n);

// Row y of the output made of one frame in [0, x0) and [x1, w) and the other
// frame between, each at its own place.
inline void splitRow(const Frames& f, int y, int x0, int x1, bool middleNew)
{
    x0 = clampi(x0, 0, f.w);
    x1 = clampi(x1, x0, f.w);
    quint32* o = f.rowO(y);
    const quint32* out = f.row(!middleNew, y);
    put(o, out, 0, x0);
    put(o, f.row(middleNew, y), x0, x1);
    put(o, out, x1, f.w);
}

// A table of source columns for drawing a span of `length` pixels out of
// `srcLength` source pixels starting at `srcStart` (nearest neighbour).
std::vector<int> scaleMap(int length, int srcStart, int srcLength);

// dst[i] = src[map[i]] for i in [0, map.size()).
inline void gather(quint32* dst, const quint32* src, const std::vector<int>& map)
{
    const int n = int(map.size());
    for (int i = 0; i < n; ++i)
        dst[i] = src[map[i]];
}

// Mixes two pixels: alpha 0 gives a, 256 gives b (every channel, 8 bits each).
inline quint32 mix(quint32 a, quint32 b, quint32 alpha)
{
    const quint32 rb = ((a & 0xff00ff) * (256 - alpha) + (b & 0xff00ff) * alpha) >> 8;
    const quint32 ag = (((a >> 8) & 0xff00ff) * (256 - alpha) + ((b >> 8) & 0xff00ff) * alpha) >> 8;
    return (rb & 0xff00ff) | ((ag & 0xff00ff) << 8);
}

// Scales the colour of a pixel by shade/256 (alpha kept).
inline quint32 darken(quint32 c, quint32 shade)
{
    const quint32 rb = (((c & 0xff00ff) * shade) >> 8) & 0xff00ff;
    const quint32 g = (((c & 0x00ff00) * shade) >> 8) & 0x00ff00;
    return (c & 0xff000000) | rb | g;
}

// Runs fn(y0, y1) over bands of the rows [0, h), shared between the calling
// thread and a helper thread when there are at least `least` rows (fewer are
// not worth a thread). fn must write only the rows it is given.
void forRows(int h, const std::function<void(int, int)>& fn, int least = 128);

// A deterministic hash of an integer, for the scattered orders (the same
// frame for the same progress, every time).
inline quint32 hash(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline double hashUnit(quint32 x)
{
    return (hash(x) & 0xffffff) / double(0x1000000);
}

} // namespace Effects::Kit
