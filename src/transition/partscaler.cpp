#include "transition/partscaler.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// AVX2 only where the compiler targets x86-64, and only on a processor that
// has it; VANTORA_GENERIC_CPU builds the portable code alone, as every other
// processor gets it.
#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__) && !defined(VANTORA_GENERIC_CPU)
#define VANTORA_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace PartScaler
{

namespace
{

// Bilinear weights are 128ths: a byte times a weight, and two of those
// summed, stay within the 16 bits the vector code multiplies in.
constexpr int WeightOne = 128;
// Area weights are 4096ths (summed over many pixels, kept in 32 bits).
constexpr int AreaOne = 1 << 12;

// Along one side, enlarged: for each pixel drawn, the picture's pixel at or
// before its centre and the weight, 0..127, of the one after it.
struct Bilinear {
    std::vector<int> index;
    std::vector<uint8_t> weight;
};

// The picture's pixel positions under pixels [from, to) of a target
// `length` long, over which the part from `start`, `partLength` long, is
// laid; beyond the picture's edge the edge pixel repeats.
Bilinear bilinearSide(double start, double partLength, int length, int from, int to, int pictureLength)
{
    Bilinear side;
    side.index.resize(size_t(to - from));
    side.weight.resize(size_t(to - from));
    const double step = partLength / length;
    const double last = pictureLength - 1;
    for (int i = from; i < to; ++i) {
        // Pixel centres map to pixel centres.
        const double at = std::clamp(start + (i + 0.5) * step - 0.5, 0.0, last);
        int index = int(at);
        int weight = int(std::lround((at - index) * WeightOne));
        if (weight == WeightOne) {
            ++index;
            weight = 0;
        }
        if (index >= pictureLength - 1) {
            index = pictureLength - 1;
            weight = 0;
        }
        side.index[size_t(i - from)] = index;
        side.weight[size_t(i - from)] = uint8_t(weight);
    }
    return side;
}

// Along one side in general: for each pixel drawn, the run of the picture's
// pixels it takes and their weights, summing to AreaOne.
struct Taps {
    std::vector<int> first; // the run's first pixel
    std::vector<int> begin; // where its weights start in `weights`; one more entry at the end
    std::vector<int> weights;

    int count(size_t i) const { return begin[i + 1] - begin[i]; }
};

// Shrunk: each pixel is the average of the area it covers.
Taps areaSide(double start, double partLength, int length, int from, int to, int pictureLength)
{
    Taps taps;
    const double step = partLength / length;
    for (int i = from; i < to; ++i) {
        const double a = std::clamp(start + i * step, 0.0, double(pictureLength));
        const double b = std::clamp(start + (i + 1) * step, 0.0, double(pictureLength));
        taps.begin.push_back(int(taps.weights.size()));
        const int first = std::clamp(int(std::floor(a)), 0, pictureLength - 1);
        taps.first.push_back(first);
        if (b - a < 1e-9) {
            // Past the edge: the edge pixel.
            taps.weights.push_back(AreaOne);
            continue;
        }
        const int end = std::clamp(int(std::ceil(b)), first + 1, pictureLength);
        size_t largest = taps.weights.size();
        int sum = 0;
        for (int j = first; j < end; ++j) {
            const double cover = std::min(b, j + 1.0) - std::max(a, double(j));
            const int weight = int(std::lround(std::max(cover, 0.0) / (b - a) * AreaOne));
            taps.weights.push_back(weight);
            if (weight > taps.weights[largest])
                largest = taps.weights.size() - 1;
            sum += weight;
        }
        // Rounding must not tint: the weights sum to exactly one.
        taps.weights[largest] += AreaOne - sum;
    }
    taps.begin.push_back(int(taps.weights.size()));
    return taps;
}

// Enlarged (or kept): the two neighbours as taps, for the general code.
Taps bilinearTaps(const Bilinear& side)
{
    Taps taps;
    constexpr int Scale = AreaOne / WeightOne;
    for (size_t i = 0; i < side.index.size(); ++i) {
        taps.begin.push_back(int(taps.weights.size()));
        taps.first.push_back(side.index[i]);
        const int weight = side.weight[i];
        taps.weights.push_back((WeightOne - weight) * Scale);
        if (weight > 0)
            taps.weights.push_back(weight * Scale);
    }
    taps.begin.push_back(int(taps.weights.size()));
    return taps;
}

Taps sideTaps(double start, double partLength, int length, int from, int to, int pictureLength)
{
    if (partLength > length)
        return areaSide(start, partLength, length, from, to, pictureLength);
    return bilinearTaps(bilinearSide(start, partLength, length, from, to, pictureLength));
}

// What one call draws: rows and columns of the target, from its corner.
struct Span {
    int left, right; // target columns [left, right)
    int top, bottom; // target rows [top, bottom)
};

// --- Enlarging, portable -------------------------------------------------

// Two channels a word: the same sums as the vector code, never carrying
// from one channel into the next (255 x 128 fits 16 bits).
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = WeightOne - weight;
    const uint32_t redBlue
        = (((a & 0xff00ffu) * keep + (b & 0xff00ffu) * weight + 0x400040u) >> 7) & 0xff00ffu;
    const uint32_t alphaGreen
        = ((((a >> 8) & 0xff00ffu) * keep + ((b >> 8) & 0xff00ffu) * weight + 0x400040u) << 1) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// A row of the picture mixed across into pixels [from, to) of `out`; the
// pixel after the last one is read only with a weight.
void acrossPortable(const uint32_t* row, uint32_t* out, const Bilinear& side, int from, int to)
{
    for (int x = from; x < to; ++x) {
        const uint32_t* at = row + side.index[size_t(x)];
        const uint8_t weight = side.weight[size_t(x)];
        out[x] = weight ? mix(at[0], at[1], weight) : at[0];
    }
}

// Two rows mixed down: a and b, by `weight` 128ths of b.
void downPortable(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int weight)
{
    for (int x = 0; x < count; ++x)
        out[x] = mix(a[x], b[x], uint32_t(weight));
}

// --- Enlarging, AVX2 -------------------------------------------------------

#ifdef VANTORA_HAVE_AVX2_PATH

// Eight pixels across at a time: the eight left neighbours are gathered
// from the eight pixels at the first one's (they lie within them when the
// part is enlarged), the right ones from the eight after those, then mixed
// pairwise by one multiply-add. It takes one signed operand: the pixels,
// each byte's top bit flipped, so the weights (up to 128) stay unsigned.
struct AcrossVectors {
    std::vector<int> base; // each group's first left neighbour
    std::vector<int32_t> lanes; // 8 a group: where each pixel's neighbour is, from base
    std::vector<uint8_t> weights; // 64 a group: the byte pairs the multiply-add takes
    int groups = 0; // the groups whose reads stay within the row
};

AcrossVectors acrossVectors(const Bilinear& side, int count, int rowLength)
{
    AcrossVectors v;
    const int most = count / 8;
    v.base.resize(size_t(most));
    v.lanes.resize(size_t(most) * 8);
    v.weights.resize(size_t(most) * 64);
    for (int g = 0; g < most; ++g) {
        const int base = side.index[size_t(g) * 8];
        // The last reads are the nine pixels from base; a group that would
        // read past the row, or whose pixels lie further apart than eight
        // (none do when enlarging), is left to the plain code.
        bool fits = base + 9 <= rowLength;
        v.base[size_t(g)] = base;
        for (int k = 0; k < 8; ++k) {
            const size_t x = size_t(g) * 8 + size_t(k);
            const int lane = side.index[x] - base;
            fits = fits && lane >= 0 && lane <= 7;
            v.lanes[x] = std::clamp(lane, 0, 7);
            // Unpacking interleaves pixels 0, 1 | 4, 5 (low) and 2, 3 | 6, 7
            // (high), each 128-bit half on its own.
            const size_t at = size_t(g) * 64 + (k & 2 ? 32 : 0) + (k & 4 ? 16 : 0) + (k & 1 ? 8 : 0);
            const uint8_t weight = side.weight[x];
            for (int c = 0; c < 4; ++c) {
                v.weights[at + size_t(c) * 2] = uint8_t(WeightOne - weight);
                v.weights[at + size_t(c) * 2 + 1] = weight;
            }
        }
        if (!fits)
            break;
        v.groups = g + 1;
    }
    return v;
}

// `next`, the row after (or null), is fetched into the cache meanwhile: it
// is wanted next, and rows a page or two long each start a new stream the
// processor's own prefetching learns too late.
[[gnu::target("avx2")]] void acrossAvx2(const uint32_t* row, const uint32_t* next, uint32_t* out,
    const Bilinear& side, const AcrossVectors& v, int count)
{
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    // Rounded sixteen bits down by seven: (x * 256 + 2^14) >> 15.
    const __m256i down7 = _mm256_set1_epi16(256);
    const int groups = v.groups;
    const int* base = v.base.data();
    const int32_t* lanes = v.lanes.data();
    const uint8_t* weights = v.weights.data();
    for (int g = 0; g < groups; ++g, lanes += 8, weights += 64) {
        const uint32_t* at = row + base[g];
        if (next && (g & 1) == 0)
            _mm_prefetch(reinterpret_cast<const char*>(next + base[g]), _MM_HINT_T0);
        const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
        const __m256i left = _mm256_xor_si256(
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lane),
            flip);
        const __m256i right = _mm256_xor_si256(
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), lane),
            flip);
        // The flipped bytes are b - 128, so the sums (and what they round
        // to) are 128 short: signed, packed with saturation, flipped back.
        const __m256i low = _mm256_mulhrs_epi16(
            _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)),
                _mm256_unpacklo_epi8(left, right)),
            down7);
        const __m256i high = _mm256_mulhrs_epi16(
            _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 32)),
                _mm256_unpackhi_epi8(left, right)),
            down7);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + g * 8), _mm256_xor_si256(_mm256_packs_epi16(low, high), flip));
    }
    acrossPortable(row, out, side, groups * 8, count);
}

// `next`, where the next row goes, is fetched for writing meanwhile.
[[gnu::target("avx2")]] void downAvx2(
    const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int weight, uint32_t* next)
{
    int x = 0;
    if (weight == 0) {
        std::memcpy(out, a, size_t(count) * 4);
        return;
    }
    // Both weights 1..127 here, so the signed operand holds them.
    const __m256i weights = _mm256_set1_epi16(short((WeightOne - weight) | (weight << 8)));
    const __m256i down7 = _mm256_set1_epi16(256);
    for (; x + 8 <= count; x += 8) {
        if (next && (x & 15) == 0)
            __builtin_prefetch(next + x, 1);
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i low
            = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(va, vb), weights), down7);
        const __m256i high
            = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(va, vb), weights), down7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
    for (; x < count; ++x)
        out[x] = mix(a[x], b[x], uint32_t(weight));
}

bool avx2Runs()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

// Frames of this many pixels or more are drawn in two halves at once, the
// upper one on a thread kept for it: at 1920 x 1080 one core alone takes
// some four times a frame copy, too close to a fast display's frame.
constexpr qint64 SplitPixels = 1'000'000;

QThreadPool& halfThread()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1); // kept from frame to frame
        return p;
    }();
    return *pool;
}

// Both sides enlarged (or kept): each row of the picture the frame needs is
// mixed across once, at the frame's width, and kept while the rows after
// it need it; each row of the frame is then two of those mixed down. The
// picture is read once, in order, as the processor fetches fastest.
void drawEnlarged(uchar* frameBits, qsizetype frameStride, const QRect& target, const QImage& picture,
    const QRectF& part, const Span& span, Code code)
{
    const Bilinear across
        = bilinearSide(part.left(), part.width(), target.width(), span.left, span.right, picture.width());
    const Bilinear down
        = bilinearSide(part.top(), part.height(), target.height(), span.top, span.bottom, picture.height());
    const int count = span.right - span.left;
    const int lastRow = picture.height() - 1;

    [[maybe_unused]] bool vectors = false;
#ifdef VANTORA_HAVE_AVX2_PATH
    static const bool avx2 = avx2Runs();
    AcrossVectors plan;
    if (code == Code::Fastest && avx2) {
        plan = acrossVectors(across, count, picture.width());
        vectors = true;
    }
#endif
    // The two latest rows mixed across, and which rows of the picture they are.
    std::vector<uint32_t> mixed[2]
        = { std::vector<uint32_t>(size_t(count)), std::vector<uint32_t>(size_t(count)) };
    int mixedRow[2] = { -1, -1 };
    const auto acrossRow = [&](int row) -> const uint32_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (mixedRow[slot] == row)
                return mixed[slot].data();
        }
        // The slot of the older row: rows only go down.
        const int slot = mixedRow[0] < mixedRow[1] ? 0 : 1;
        const auto* source = reinterpret_cast<const uint32_t*>(picture.constScanLine(row));
        bool done = false;
#ifdef VANTORA_HAVE_AVX2_PATH
        if (vectors) {
            const auto* next
                = row < lastRow ? reinterpret_cast<const uint32_t*>(picture.constScanLine(row + 1)) : nullptr;
            acrossAvx2(source, next, mixed[slot].data(), across, plan, count);
            done = true;
        }
#endif
        if (!done)
            acrossPortable(source, mixed[slot].data(), across, 0, count);
        mixedRow[slot] = row;
        return mixed[slot].data();
    };
    for (int y = span.top; y < span.bottom; ++y) {
        const size_t i = size_t(y - span.top);
        const int row = down.index[i];
        const int weight = down.weight[i];
        auto* out = reinterpret_cast<uint32_t*>(frameBits + (target.top() + y) * frameStride)
            + (target.left() + span.left);
        const uint32_t* a = acrossRow(row);
        if (weight == 0) {
            std::memcpy(out, a, size_t(count) * 4);
            continue;
        }
        const uint32_t* b = acrossRow(std::min(row + 1, lastRow));
#ifdef VANTORA_HAVE_AVX2_PATH
        if (vectors) {
            uint32_t* next = y + 1 < span.bottom
                ? reinterpret_cast<uint32_t*>(frameBits + (target.top() + y + 1) * frameStride)
                    + (target.left() + span.left)
                : nullptr;
            downAvx2(a, b, out, count, weight, next);
            continue;
        }
#endif
        downPortable(a, b, out, count, weight);
    }
}

// A side shrunk: the general sums, row by row, down then across.
void drawGeneral(
    QImage& frame, const QRect& target, const QImage& picture, const QRectF& part, const Span& span)
{
    Taps across = sideTaps(part.left(), part.width(), target.width(), span.left, span.right, picture.width());
    const Taps down
        = sideTaps(part.top(), part.height(), target.height(), span.top, span.bottom, picture.height());
    const int count = span.right - span.left;
    int first = picture.width(), last = 0;
    for (size_t x = 0; x < size_t(count); ++x) {
        first = std::min(first, across.first[x]);
        last = std::max(last, across.first[x] + across.count(x) - 1);
    }
    for (int& f : across.first)
        f -= first;
    const int columns = last - first + 1;
    std::vector<uint32_t> sums(size_t(columns) * 4);
    for (int y = span.top; y < span.bottom; ++y) {
        const size_t i = size_t(y - span.top);
        std::fill(sums.begin(), sums.end(), 0);
        for (int t = 0; t < down.count(i); ++t) {
            const uint32_t weight = uint32_t(down.weights[size_t(down.begin[i] + t)]);
            const uint8_t* row = picture.constScanLine(down.first[i] + t) + first * 4;
            for (size_t c = 0; c < sums.size(); ++c)
                sums[c] += weight * row[c];
        }
        // Down to 16 bits, so the sums across stay within 32.
        for (uint32_t& s : sums)
            s = (s + 8) >> 4;
        auto* out = frame.scanLine(target.top() + y) + (target.left() + span.left) * 4;
        for (size_t x = 0; x < size_t(count); ++x) {
            uint32_t channel[4] = {};
            for (int t = 0; t < across.count(x); ++t) {
                const uint32_t weight = uint32_t(across.weights[size_t(across.begin[x] + t)]);
                const uint32_t* s = &sums[size_t(across.first[x] + t) * 4];
                for (int c = 0; c < 4; ++c)
                    channel[c] += weight * s[c];
            }
            for (int c = 0; c < 4; ++c)
                out[x * 4 + size_t(c)] = uint8_t(std::min<uint32_t>((channel[c] + (1u << 19)) >> 20, 255));
        }
    }
}

} // namespace

bool canDraw(const QImage& frame, const QImage& picture)
{
    const bool frameTakes
        = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32_Premultiplied;
    return frameTakes && picture.format() == QImage::Format_RGB32 && !picture.isNull() && !frame.isNull();
}

void draw(QImage& frame, const QRect& target, const QImage& picture, const QRectF& part, const QRect& clip,
    Code code)
{
    if (!canDraw(frame, picture) || target.isEmpty() || part.isEmpty() || !std::isfinite(part.left())
        || !std::isfinite(part.top()) || !std::isfinite(part.width()) || !std::isfinite(part.height()))
        return;
    QRect drawn = target.intersected(frame.rect());
    if (!clip.isEmpty())
        drawn = drawn.intersected(clip);
    if (drawn.isEmpty())
        return;
    const Span span { drawn.left() - target.left(), drawn.right() + 1 - target.left(),
        drawn.top() - target.top(), drawn.bottom() + 1 - target.top() };
    if (part.width() <= target.width() && part.height() <= target.height()) {
        // Detached here, once: QImage::scanLine on two threads would race.
        uchar* const bits = frame.bits();
        const qsizetype stride = frame.bytesPerLine();
        const qint64 rows = span.bottom - span.top;
        if (rows * (span.right - span.left) < SplitPixels || QThread::idealThreadCount() < 2) {
            drawEnlarged(bits, stride, target, picture, part, span, code);
            return;
        }
        // Each half mixes the rows it needs itself: the same pixels as one pass.
        Span upper = span;
        upper.bottom = span.top + int(rows / 2);
        Span lower = span;
        lower.top = upper.bottom;
        QSemaphore upperDone;
        halfThread().start([&] {
            drawEnlarged(bits, stride, target, picture, part, upper, code);
            upperDone.release();
        });
        drawEnlarged(bits, stride, target, picture, part, lower, code);
        upperDone.acquire();
    } else
        drawGeneral(frame, target, picture, part, span);
}

bool hasFastCode()
{
#ifdef VANTORA_HAVE_AVX2_PATH
    static const bool avx2 = avx2Runs();
    return avx2;
#else
    return false;
#endif
}

} // namespace PartScaler
