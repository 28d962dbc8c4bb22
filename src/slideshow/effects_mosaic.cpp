// Mosaic: the picture turns into coarse stones of colour while its tiles
// change from the old picture to the new one in a scattered order, then the
// stones grow fine again until the new picture stands sharp. The stones are
// the average colour of the picture beneath them, so the change never flashes.

#include "effects_kit.h"

#include <cmath>

namespace Effects::Kit {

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

    const int coarsest = std::max(1, std::min(f.w, f.h) / 24);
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
    std::function<void(int, int)> band = [&](int r0, int r1) {
        std::vector<quint32> sums(static_cast<size_t>(stoneCols) * 4);
        for (int r = r0; r < r1; ++r) {
            const int y0 = r * stone, y1 = std::min(f.h, y0 + stone);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = y0; y < y1; ++y) {
                const uchar* on = source(y);
                const quint32* a = f.rowA(y);
                const quint32* b = f.rowB(y);
                for (int sc = 0; sc < stoneCols; ++sc) {
                    quint32* sum = &sums[size_t(sc) * 4];
                    const int x1 = std::min(f.w, (sc + 1) * stone);
                    for (int x = sc * stone; x < x1; ++x) {
                        const quint32 c = on[tileOf[size_t(x)]] ? b[x] : a[x];
                        sum[0] += c & 0xff;
                        sum[1] += (c >> 8) & 0xff;
                        sum[2] += (c >> 16) & 0xff;
                        sum[3] += c >> 24;
                    }
                }
            }
            for (int sc = 0; sc < stoneCols; ++sc) {
                const int x0 = sc * stone, x1 = std::min(f.w, x0 + stone);
                const quint32 n = quint32((x1 - x0) * (y1 - y0));
                const quint32* sum = &sums[size_t(sc) * 4];
                const quint32 colour = ((sum[0] + n / 2) / n) | (((sum[1] + n / 2) / n) << 8)
                    | (((sum[2] + n / 2) / n) << 16) | (((sum[3] + n / 2) / n) << 24);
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
