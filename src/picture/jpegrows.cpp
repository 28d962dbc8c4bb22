#include "picture/jpegrows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace JpegScan
{
namespace
{

// The shrunk inverse DCT of N points, as libjpeg computes it: at 2 and 4
// points the averages of the whole block's pixels in fours or pairs (each
// frequency's cosine averaged over the pixels), at other sizes the block's
// first N cosines sampled at the centres of the N pixels that stand for
// eight. Indexed by the kept frequencies (see JpegScan::frequencies).
struct Cosines {
    float at[9][8][8] {}; // [points][pixel][kept frequency]
    Cosines()
    {
        for (int points = 1; points <= 8; ++points) {
            const Frequencies kept = frequencies(points);
            const bool averaged = points == 2 || points == 4;
            for (int x = 0; x < points; ++x) {
                for (int i = 0; i < kept.count; ++i) {
                    const int f = kept.of[std::size_t(i)];
                    const double scale = 0.5 * (f == 0 ? std::sqrt(0.5) : 1.0);
                    double value = 0;
                    if (averaged) {
                        const int group = 8 / points;
                        for (int p = x * group; p < (x + 1) * group; ++p)
                            value += std::cos((2 * p + 1) * f * M_PI / 16.0) / group;
                    } else {
                        value = std::cos((2 * x + 1) * f * M_PI / (2.0 * points));
                    }
                    at[points][x][i] = float(scale * value);
                }
            }
        }
    }
};

const Cosines& cosines()
{
    static const Cosines table;
    return table;
}

// libjpeg's fixed point, worked out rather than looked up, which the
// compiler does for eight pixels at once where the processor can.
[[gnu::always_inline]] inline void convertColours(
    const uint8_t* y, const uint8_t* cb, const uint8_t* cr, QRgb* line, int count)
{
    constexpr int RedCr = 91881, BlueCb = 116130, GreenCb = 22554, GreenCr = 46802, Half = 32768;
    for (int x = 0; x < count; ++x) {
        const int l = y[x], b = cb[x] - 128, r = cr[x] - 128;
        const int red = std::clamp(l + ((RedCr * r + Half) >> 16), 0, 255);
        const int green = std::clamp(l + ((Half - GreenCb * b - GreenCr * r) >> 16), 0, 255);
        const int blue = std::clamp(l + ((BlueCb * b + Half) >> 16), 0, 255);
        line[x] = 0xff000000u | uint32_t(red << 16) | uint32_t(green << 8) | uint32_t(blue);
    }
}

void convertColoursPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, QRgb* line, int count)
{
    convertColours(y, cb, cr, line, count);
}

// AVX2 only where the compiler targets x86-64, and only on a processor that
// has it; VANTORA_GENERIC_CPU builds the plain path alone, as every other
// processor gets it.
#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__) && !defined(VANTORA_GENERIC_CPU)
#define VANTORA_HAVE_AVX2_PATH 1

[[gnu::target("avx2")]] void convertColoursAvx2(
    const uint8_t* y, const uint8_t* cb, const uint8_t* cr, QRgb* line, int count)
{
    convertColours(y, cb, cr, line, count);
}
#endif

using ConvertColours = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, QRgb*, int);

ConvertColours colourConverter()
{
#ifdef VANTORA_HAVE_AVX2_PATH
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return convertColoursAvx2;
#endif
    return convertColoursPlain;
}

// Chosen once at the first call (not through an ifunc, which runs before
// the sanitizers are ready).
void yCbCrToRgb(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, QRgb* line, int count)
{
    static const ConvertColours convert = colourConverter();
    convert(y, cb, cr, line, count);
}

// The block's `Points` x `Points` samples from its kept coefficients
// (`span` frequencies each way); 0 for a size given at run time.
template <int Points>
void shrunkIdct(const int16_t* in, int dc, const std::array<float, 64>& dequant, std::size_t stride,
    uint8_t* out, int points = Points)
{
    if constexpr (Points > 0)
        points = Points;
    // Known to the compiler for the common sizes, so the loops unroll.
    const int span = frequencyCount(Points > 0 ? Points : points);
    const auto& cos = cosines().at[points];
    float rows[8][8] = {};
    for (int v = 0; v < span; ++v) {
        float coefficients[8];
        for (int u = 0; u < span; ++u)
            coefficients[u]
                = float(v == 0 && u == 0 ? dc : in[v * span + u]) * dequant[std::size_t(v * span + u)];
        for (int x = 0; x < points; ++x) {
            float sum = 0;
            for (int u = 0; u < span; ++u)
                sum += coefficients[u] * cos[x][u];
            rows[v][x] = sum;
        }
    }
    for (int y = 0; y < points; ++y) {
        uint8_t* line = out + std::size_t(y) * stride;
        for (int x = 0; x < points; ++x) {
            float sum = 128.5f;
            for (int v = 0; v < span; ++v)
                sum += rows[v][x] * cos[y][v];
            // Clamped while still a float: a hostile table can take it past
            // any int. Truncation then floors it.
            line[x] = uint8_t(std::clamp(sum, 0.0f, 255.0f));
        }
    }
}

} // namespace

RowRenderer::RowRenderer(const Frame& frame, const McuLayout& layout)
    : m_frame(frame)
    , m_layout(layout)
    , m_mcuHigh(layout.kept * frame.vMax)
    , m_outWide((frame.width * layout.kept + 7) / 8)
    , m_outHigh((frame.height * layout.kept + 7) / 8)
{
    const int kept = layout.kept;
    for (std::size_t c = 0; c < frame.components.size(); ++c) {
        const Component& component = frame.components[c];
        const auto& quant = frame.quant[std::size_t(component.quantTable)];
        Plane plane;
        const int points = layout.points[c];
        plane.points = points;
        const Frequencies used = frequencies(points);
        plane.span = used.count;
        for (int v = 0; v < used.count; ++v)
            for (int u = 0; u < used.count; ++u)
                plane.dequant[std::size_t(v * used.count + u)]
                    = quant[std::size_t(used.of[std::size_t(v)] * 8 + used.of[std::size_t(u)])];
        plane.wide = std::size_t(frame.mcusWide()) * std::size_t(points * component.h);
        plane.mcuWide = std::size_t(points * component.h);
        plane.shiftX = frame.hMax * kept / (component.h * points) - 1;
        plane.shiftY = frame.vMax * kept / (component.v * points) - 1;
        plane.samples.resize(plane.wide * std::size_t(points * component.v));
        for (int b = 0; b < component.h * component.v; ++b)
            m_blockAt.push_back(std::size_t((b / component.h) * points) * plane.wide
                + std::size_t((b % component.h) * points));
        m_planes.push_back(std::move(plane));
    }
}

void RowRenderer::render(int mcuRow, const int16_t* mcus, const uint32_t* dcShift, const Pixels& pixels)
{
    const int count = m_frame.mcusWide();
    for (int m = 0; m < count; ++m) {
        const int16_t* coefficients = mcus + std::size_t(m) * std::size_t(m_layout.coefficients);
        for (std::size_t b = 0; b < m_blockAt.size(); ++b) {
            const McuLayout::Block& block = m_layout.blocks[b];
            Plane& plane = m_planes[std::size_t(block.component)];
            inverseDct(coefficients + block.offset, plane, dcShift[block.component],
                plane.samples.data() + std::size_t(m) * plane.mcuWide + m_blockAt[b]);
        }
    }
    const int top = mcuRow * m_mcuHigh;
    const int rows = std::min(m_mcuHigh, m_outHigh - top);
    for (int r = 0; r < rows; ++r)
        colourRow(r, reinterpret_cast<QRgb*>(pixels.first + qsizetype(top + r) * pixels.stride));
}

// A block's kept coefficients to points x points samples.
void RowRenderer::inverseDct(const int16_t* in, const Plane& plane, uint32_t dcShift, uint8_t* out) const
{
    const int points = plane.points;
    const int dc = int16_t(uint16_t(uint32_t(uint16_t(in[0])) + dcShift));
    bool flat = true;
    for (int i = 1; i < plane.span * plane.span && flat; ++i)
        flat = in[i] == 0;
    if (flat) {
        const uint8_t value = uint8_t(std::clamp(float(dc) * plane.dequant[0] / 8.0f + 128.5f, 0.0f, 255.0f));
        for (int y = 0; y < points; ++y)
            std::memset(out + std::size_t(y) * plane.wide, value, std::size_t(points));
        return;
    }
    // The common sizes are ones the compiler knows and unrolls.
    switch (points) {
    case 1:
        return shrunkIdct<1>(in, dc, plane.dequant, plane.wide, out);
    case 2:
        return shrunkIdct<2>(in, dc, plane.dequant, plane.wide, out);
    case 3:
        return shrunkIdct<3>(in, dc, plane.dequant, plane.wide, out);
    case 4:
        return shrunkIdct<4>(in, dc, plane.dequant, plane.wide, out);
    case 6:
        return shrunkIdct<6>(in, dc, plane.dequant, plane.wide, out);
    case 8:
        return shrunkIdct<8>(in, dc, plane.dequant, plane.wide, out);
    default:
        return shrunkIdct<0>(in, dc, plane.dequant, plane.wide, out, points);
    }
}

// A row of the plane at the picture's width: a component still at half
// the rate across is widened with libjpeg's triangle (each new sample three
// quarters its own, one quarter its nearer neighbour's, rounded as libjpeg
// rounds them).
const uint8_t* RowRenderer::widened(const Plane& plane, int row, std::vector<uint8_t>& scratch) const
{
    const uint8_t* samples = plane.samples.data() + std::size_t(row >> plane.shiftY) * plane.wide;
    if (plane.shiftX == 0)
        return samples;
    const int count = (m_outWide + 1) / 2;
    scratch.resize(std::size_t(count) * 2);
    uint8_t* out = scratch.data();
    const int last = count - 1; // the last sample of the picture, not of the padding
    // At 1/8 libjpeg repeats each sample instead.
    if (m_layout.kept == 1) {
        for (int i = 0; i < count; ++i)
            out[2 * i] = out[2 * i + 1] = samples[i];
        return out;
    }
    for (int i = 0; i < count; ++i) {
        const int here = 3 * samples[i];
        out[2 * i] = uint8_t((here + samples[std::max(i - 1, 0)] + 1) >> 2);
        out[2 * i + 1] = uint8_t((here + samples[std::min(i + 1, last)] + 2) >> 2);
    }
    return out;
}

void RowRenderer::colourRow(int row, QRgb* line)
{
    const uint8_t* y = widened(m_planes[0], row, m_wideRows[0]);
    if (m_planes.size() == 1) {
        for (int x = 0; x < m_outWide; ++x)
            line[x] = qRgb(y[x], y[x], y[x]);
        return;
    }
    const uint8_t* cb = widened(m_planes[1], row, m_wideRows[1]);
    const uint8_t* cr = widened(m_planes[2], row, m_wideRows[2]);
    yCbCrToRgb(y, cb, cr, line, m_outWide);
}

} // namespace JpegScan
