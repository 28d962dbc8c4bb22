// Effects with a cylinder crossing the picture: Roll 3 rolls the old picture
// up like a scroll, the new one lying flat behind it; Unroll lays the new
// picture down like a carpet coming off its roll over the old one. The roll
// shows the rolled picture squeezed as on a curved surface and shaded by the
// light falling on it, darker for the scroll than for the carpet.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

namespace
{

struct Roll {
    int start = 0, end = 0; // the roll's place along the axis, from the origin's side
    std::vector<int> source; // for each position on the roll, the source position
    std::vector<quint32> shade;
    bool ofNew = false; // whether the roll carries the new picture
};

// The roll at progress p along an axis of `length` pixels, counted from the
// side the effect starts at.
Roll rollAt(const EffectInfo& e, int length, double p)
{
    Roll roll;
    const bool carpet = e.family == Family::Unroll;
    roll.ofNew = carpet;
    const int width = std::max(2, length / (carpet ? 7 : 10));
    const int front = int(std::lround(p * (length + width)));
    roll.start = front - width;
    roll.end = front;
    const double radius = width / 2.0;
    for (int d = roll.start; d < roll.end; ++d) {
        const double t = (d - roll.start + 0.5) / width; // 0..1 across the roll
        const double a = std::asin(2 * t - 1); // angle on the cylinder
        const double lit = std::cos(a);
        int src;
        quint32 shade;
        if (carpet) {
            // The carpet's next stretch, wound on from where it lies flat.
            src = roll.start + int((a + M_PI / 2) * radius);
            shade = quint32(150 + 106 * lit);
        } else {
            // The scroll's last stretch, wound back from the flat old picture.
            src = front - int((M_PI / 2 - a) * radius);
            shade = quint32(70 + 150 * lit);
        }
        roll.source.push_back(clampi(src, 0, length - 1));
        roll.shade.push_back(shade);
    }
    return roll;
}

} // namespace

void renderCylinder(const Frames& f, const EffectInfo& e, double p)
{
    const bool across = e.origin == Origin::Left || e.origin == Origin::Right;
    const bool mirrored = e.origin == Origin::Right || e.origin == Origin::Bottom;
    const int length = across ? f.w : f.h;
    const Roll roll = rollAt(e, length, p);
    // Position along the axis from the origin <-> picture coordinate.
    auto at = [&](int d) { return mirrored ? length - 1 - d : d; };
    auto kindOf = [&](int d) { return d < roll.start ? 1 : d < roll.end ? 2 : 0; }; // 1 new, 2 roll, 0 old

    if (across) {
        // Split each row into the flat new part, the roll and the flat old part.
        const int rs = clampi(roll.start, 0, length), re = clampi(roll.end, 0, length);
        const int bandX0 = mirrored ? length - re : rs, bandX1 = mirrored ? length - rs : re;
        std::vector<int> src(static_cast<size_t>(bandX1 - bandX0));
        std::vector<quint32> shade(src.size());
        for (int x = bandX0; x < bandX1; ++x) {
            const int d = at(x) - roll.start;
            src[size_t(x - bandX0)] = at(roll.source[size_t(d)]);
            shade[size_t(x - bandX0)] = roll.shade[size_t(d)];
        }
        for (int y = 0; y < f.h; ++y) {
            quint32* o = f.rowO(y);
            put(o, f.row(!mirrored, y), 0, bandX0);
            const quint32* r = f.row(roll.ofNew, y);
            for (int x = bandX0; x < bandX1; ++x)
                o[x] = darken(r[src[size_t(x - bandX0)]], shade[size_t(x - bandX0)]);
            put(o, f.row(mirrored, y), bandX1, f.w);
        }
        return;
    }
    for (int y = 0; y < f.h; ++y) {
        const int d = at(y);
        const int kind = kindOf(d);
        quint32* o = f.rowO(y);
        if (kind < 2) {
            put(o, f.row(kind == 1, y), 0, f.w);
            continue;
        }
        const quint32* r = f.row(roll.ofNew, at(roll.source[size_t(d - roll.start)]));
        const quint32 shade = roll.shade[size_t(d - roll.start)];
        darkenPixels(o, r, shade, f.w);
    }
}

} // namespace Effects::Kit
