// Mosaic: the picture turns into coarse stones of colour while its tiles
// change from the old picture to the new one in a scattered order, then the
// stones grow fine again until the new picture stands sharp. The stones are
// the average colour of the picture beneath them, so the change never flashes.

#include "transition/effects_kit.h"

#include <cmath>

namespace Effects::Kit
{

void renderMosaic(const Frames& f, const EffectInfo&, double p)
{
    const int tile = std::max(2, std::min(f.w, f.h) / 12);
    const int tileCols = (f.w + tile - 1) / tile, tileRows = (f.h + tile - 1) / tile;
    // Which tiles show the new picture: each turns at its own moment.
    std::vector<uchar> turned(static_cast<size_t>(tileCols * tileRows));
    for (int k = 0; k < tileCols * tileRows; ++k)
        turned[size_t(k)] = p >= 0.15 + 0.7 * hashUnit(quint32(k) + 7u);
    std::vector<int> tileOf(static_cast<size_t>(f.w));
    for (int x = 0; x < f.w; ++x)
        tileOf[size_t(x)] = x / tile;
    auto source = [&](int y) { // the row of each frame to take for row y
        return turned.data() + size_t((y / tile) * tileCols);
    };

    const int coarsest = std::clamp(std::min(f.w, f.h) / 24, 1, 200);
    const int stone = 1 + int(std::lround((coarsest - 1) * std::sin(M_PI * p)));
    if (stone <= 1) {
        for (int y = 0; y < f.h; ++y) {
            const uchar* on = source(y);
            quint32* o = f.rowO(y);
            for (int tx = 0; tx < tileCols; ++tx)
                put(o, f.row(on[tx], y), tx * tile, std::min(f.w, (tx + 1) * tile));
        }
        return;
    }
    const int stoneRows = (f.h + stone - 1) / stone, stoneCols = (f.w + stone - 1) / stone;
    // A stone's colour is the average of a grid of samples: every pixel of a
    // small stone, every other row and column of a large one (the average
    // looks the same, at a quarter of the reading).
    const int pitch = stone >= 8 ? 2 : 1;
    std::function<void(int, int)> band = [&](int r0, int r1) {
        std::vector<quint64> sums(static_cast<size_t>(stoneCols) * 2);
        for (int r = r0; r < r1; ++r) {
            const int y0 = r * stone, y1 = std::min(f.h, y0 + stone);
            std::fill(sums.begin(), sums.end(), 0u);
            int sampledRows = 0;
            for (int y = y0; y < y1; y += pitch, ++sampledRows) {
                const uchar* on = source(y);
                const quint32* a = f.rowA(y);
                const quint32* b = f.rowB(y);
                for (int sc = 0; sc < stoneCols; ++sc) {
                    // Blue and red, and green and alpha, in 16-bit lanes: a
                    // stone row of up to 256 samples cannot overflow them.
                    quint64 lanes = 0;
                    const int x1 = std::min(f.w, (sc + 1) * stone);
                    for (int x = sc * stone; x < x1;) {
                        const int t = tileOf[size_t(x)];
                        const int end = std::min(x1, (t + 1) * tile);
                        const quint32* src = on[t] ? b : a;
                        for (; x < end; x += pitch) {
                            const quint32 c = src[x];
                            lanes += (c & 0x00ff00ffu) | (quint64((c >> 8) & 0x00ff00ffu) << 32);
                        }
                        x = std::max(x, end);
                        if (pitch > 1 && ((x - sc * stone) & 1))
                            ++x; // keep to the sampling grid across tile edges
                    }
                    sums[size_t(sc) * 2] += lanes & 0x0000ffff0000ffffull;
                    sums[size_t(sc) * 2 + 1] += (lanes >> 16) & 0x0000ffff0000ffffull;
                }
            }
            for (int sc = 0; sc < stoneCols; ++sc) {
                const int x0 = sc * stone, x1 = std::min(f.w, x0 + stone);
                const quint64 n = quint64((x1 - x0 + pitch - 1) / pitch) * quint64(sampledRows);
                const quint64 lo = sums[size_t(sc) * 2], hi = sums[size_t(sc) * 2 + 1];
                auto avg = [n](quint64 v) { return quint32(((v & 0xffffffffu) + n / 2) / n); };
                const quint32 blue = avg(lo), green = avg(lo >> 32), red = avg(hi), alpha = avg(hi >> 32);
                const quint32 colour = blue | (red << 16) | (green << 8) | (alpha << 24);
                for (int y = y0; y < y1; ++y)
                    std::fill(f.rowO(y) + x0, f.rowO(y) + x1, colour);
            }
        }
    };
    if (qint64(f.w) * f.h >= 256 * 256 && stoneRows >= 2) {
        forRows(stoneRows, band, 2);
    } else {
        band(0, stoneRows);
    }
}

} // namespace Effects::Kit
