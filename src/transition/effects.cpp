#include "transition/effects.h"

#include "transition/effects_kit.h"

#include <QFile>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>

namespace Effects
{

namespace
{

using F = Family;
using O = Origin;

// One row per effect, in catalogue order: effect n is row n - 1. The names
// live in the catalogue text; each row says how its name is drawn.
constexpr EffectInfo Table[Count] = {
    { F::Cover, O::Right, 1 }, // 1 Roll 1 - right to left
    { F::Cover, O::Left, 1 }, // 2 Roll 1 - left to right
    { F::Push, O::Right, 2 }, // 3 Roll 2 - right to left
    { F::Push, O::Left, 2 }, // 4 Roll 2 - left to right
    { F::RollUp, O::Left, 3 }, // 5 Roll 3 - left to right
    { F::RollUp, O::Right, 3 }, // 6 Roll 3 - right to left
    { F::Shrink, O::Right, 0 }, // 7 Shrink - right to left
    { F::Shrink, O::Left, 0 }, // 8 Shrink - left to right
    { F::Shrink, O::Sides, 0 }, // 9 Shrink - left and right to center
    { F::Widen, O::MiddleColumn, 0 }, // 10 Widen - center to left and right
    { F::Door, O::MiddleColumn, 1 }, // 11 Door 1
    { F::Door, O::Sides, 2 }, // 12 Door 2
    { F::Door, O::MiddleColumn, 3 }, // 13 Door 3
    { F::Unroll, O::Left, 0 }, // 14 Unroll - left to right
    { F::Unroll, O::Right, 0 }, // 15 Unroll - right to left
    { F::Drip, O::Left, 0 }, // 16 Drip - left to right
    { F::Drip, O::Right, 0 }, // 17 Drip - right to left
    { F::Widen, O::Bottom, 0 }, // 18 Widen - bottom to top
    { F::Widen, O::Top, 0 }, // 19 Widen - top to bottom
    { F::Push, O::Bottom, 2 }, // 20 Roll 2 - bottom to top
    { F::Push, O::Top, 2 }, // 21 Roll 2 - top to bottom
    { F::RollUp, O::Top, 3 }, // 22 Roll 3 - top to bottom
    { F::RollUp, O::Bottom, 3 }, // 23 Roll 3 - bottom to top
    { F::Shrink, O::Bottom, 0 }, // 24 Shrink - bottom to top
    { F::Shrink, O::Top, 0 }, // 25 Shrink - top to bottom
    { F::Shrink, O::Ends, 0 }, // 26 Shrink - top and bottom to center
    { F::Widen, O::MiddleRow, 0 }, // 27 Widen - center to top and bottom
    { F::Door, O::MiddleRow, 4 }, // 28 Door 4
    { F::Door, O::Ends, 5 }, // 29 Door 5
    { F::Door, O::MiddleRow, 6 }, // 30 Door 6
    { F::Unroll, O::Top, 0 }, // 31 Unroll - top to bottom
    { F::Unroll, O::Bottom, 0 }, // 32 Unroll - bottom to top
    { F::Drip, O::Top, 0 }, // 33 Drip - top to bottom
    { F::Drip, O::Bottom, 0 }, // 34 Drip - bottom to top
    { F::Enlarge, O::BottomRight, 0 }, // 35 Enlarge - bottom right to top left
    { F::Enlarge, O::TopRight, 0 }, // 36 Enlarge - top right to bottom left
    { F::Enlarge, O::TopLeft, 0 }, // 37 Enlarge - top left to bottom right
    { F::Enlarge, O::BottomLeft, 0 }, // 38 Enlarge - bottom left to top right
    { F::Cover, O::BottomRight, 4 }, // 39 Roll 4 - bottom right to top left
    { F::Cover, O::TopRight, 4 }, // 40 Roll 4 - top right to bottom left
    { F::Cover, O::TopLeft, 4 }, // 41 Roll 4 - top left to bottom right
    { F::Cover, O::BottomLeft, 4 }, // 42 Roll 4 - bottom left to top right
    { F::Push, O::TopLeft, 5 }, // 43 Roll 5 - top left to bottom right
    { F::Push, O::BottomLeft, 5 }, // 44 Roll 5 - bottom left to top right
    { F::Push, O::BottomRight, 5 }, // 45 Roll 5 - bottom right to top left
    { F::Push, O::TopRight, 5 }, // 46 Roll 5 - top right to bottom left
    { F::Shrink, O::BottomRight, 0 }, // 47 Shrink - to top left corner
    { F::Shrink, O::TopRight, 0 }, // 48 Shrink - to bottom left corner
    { F::Shrink, O::TopLeft, 0 }, // 49 Shrink - to bottom right corner
    { F::Shrink, O::BottomLeft, 0 }, // 50 Shrink - to top right corner
    { F::Shrink, O::Rim, 0 }, // 51 Shrink - to center
    { F::Enlarge, O::Center, 0 }, // 52 Enlarge - from center
    { F::BoxWipe, O::Center, 0 }, // 53 Wipe out
    { F::BoxWipe, O::Rim, 0 }, // 54 Wipe in
    { F::CornerToCenter, O::Corners, 1 }, // 55 Corner to center 1
    { F::CornerToCenter, O::Corners, 2 }, // 56 Corner to center 2
    { F::CornerToCenter, O::Corners, 3 }, // 57 Corner to center 3
    { F::Circle, O::Left, 0 }, // 58 Circle - left to right
    { F::Circle, O::Right, 0 }, // 59 Circle - right to left
    { F::Interlaced, O::Right, 0 }, // 60 Interlaced - right to left
    { F::Interlaced, O::Left, 0 }, // 61 Interlaced - left to right
    { F::Interlaced, O::Sides, 0 }, // 62 Interlaced - left to right and right to left
    { F::Interlaced, O::Sides, 1 }, // 63 Interlaced - right to left and left to right
    { F::Interlaced, O::Sides, 2 }, // 64 Interlaced - left and right to center
    { F::Waterfall, O::Right, 0 }, // 65 Waterfall - right to left
    { F::Waterfall, O::Left, 0 }, // 66 Waterfall - left to right
    { F::Waterfall, O::MiddleColumn, 0 }, // 67 Waterfall - center to left and right
    { F::Waterfall, O::Sides, 0 }, // 68 Waterfall - left and right to center
    { F::Circle, O::Top, 0 }, // 69 Circle - top to bottom
    { F::Circle, O::Bottom, 0 }, // 70 Circle - bottom to top
    { F::Interlaced, O::Bottom, 0 }, // 71 Interlaced - bottom to top
    { F::Interlaced, O::Top, 0 }, // 72 Interlaced - top to bottom
    { F::Interlaced, O::Ends, 0 }, // 73 Interlaced - top to bottom and bottom to top
    { F::Interlaced, O::Ends, 1 }, // 74 Interlaced - bottom to top and top to bottom
    { F::Interlaced, O::Ends, 2 }, // 75 Interlaced - bottom and top to center
    { F::Waterfall, O::Bottom, 0 }, // 76 Waterfall - bottom to top
    { F::Waterfall, O::Top, 0 }, // 77 Waterfall - top to bottom
    { F::Waterfall, O::MiddleRow, 0 }, // 78 Waterfall - center to top and bottom
    { F::Waterfall, O::Ends, 0 }, // 79 Waterfall - top and bottom to center
    { F::Circle, O::TopLeft, 0 }, // 80 Circle - from top left corner
    { F::Circle, O::TopRight, 0 }, // 81 Circle - from top right corner
    { F::Circle, O::BottomLeft, 0 }, // 82 Circle - from bottom left corner
    { F::Circle, O::BottomRight, 0 }, // 83 Circle - from bottom right corner
    { F::Circle, O::Center, 0 }, // 84 Circle - center out
    { F::Circle, O::Rim, 0 }, // 85 Circle - center in
    { F::Interlaced1, O::BottomRight, 0 }, // 86 Interlaced 1 - to top left corner
    { F::Interlaced1, O::TopRight, 0 }, // 87 Interlaced 1 - to bottom left corner
    { F::Interlaced1, O::BottomLeft, 0 }, // 88 Interlaced 1 - to top right corner
    { F::Interlaced1, O::TopLeft, 0 }, // 89 Interlaced 1 - to bottom right corner
    { F::Interlaced2, O::BottomRight, 0 }, // 90 Interlaced 2 - to top left corner
    { F::Interlaced2, O::TopRight, 0 }, // 91 Interlaced 2 - to bottom left corner
    { F::Interlaced2, O::BottomLeft, 0 }, // 92 Interlaced 2 - to top right corner
    { F::Interlaced2, O::TopLeft, 0 }, // 93 Interlaced 2 - to bottom right corner
    { F::Interlaced2, O::Right, 0 }, // 94 Interlaced 2 - right to left
    { F::Interlaced2, O::Left, 0 }, // 95 Interlaced 2 - left to right
    { F::Interlaced2, O::Bottom, 0 }, // 96 Interlaced 2 - bottom to top
    { F::Interlaced2, O::Top, 0 }, // 97 Interlaced 2 - top to bottom
    { F::Interlaced2, O::Corners, 0 }, // 98 Interlaced 2 - corner to center
    { F::Interlaced3, O::None, 0 }, // 99 Interlaced 3
    { F::Waterfall, O::BottomRight, 0 }, // 100 Waterfall - to top left corner
    { F::Waterfall, O::TopRight, 0 }, // 101 Waterfall - to bottom left corner
    { F::Waterfall, O::BottomLeft, 0 }, // 102 Waterfall - to top right corner
    { F::Waterfall, O::TopLeft, 0 }, // 103 Waterfall - to bottom right corner
    { F::Waterfall2, O::Right, 0 }, // 104 Waterfall 2 - right to left
    { F::Waterfall2, O::Left, 0 }, // 105 Waterfall 2 - left to right
    { F::Waterfall2, O::Bottom, 0 }, // 106 Waterfall 2 - bottom to top
    { F::Waterfall2, O::Top, 0 }, // 107 Waterfall 2 - top to bottom
    { F::Waterfall2, O::Center, 0 }, // 108 Waterfall 2 - center out
    { F::Waterfall2, O::Rim, 0 }, // 109 Waterfall 2 - center in
    { F::Diagonal, O::TopLeft, 0 }, // 110 Diagonal - to bottom right corner
    { F::Diagonal, O::TopRight, 0 }, // 111 Diagonal - to bottom left corner
    { F::Diagonal, O::BottomLeft, 0 }, // 112 Diagonal - to top right corner
    { F::Diagonal, O::BottomRight, 0 }, // 113 Diagonal - to top left corner
    { F::DiagonalIn, O::None, 1 }, // 114 Diagonal in 1
    { F::DiagonalIn, O::None, 2 }, // 115 Diagonal in 2
    { F::Fan, O::None, 0 }, // 116 Fan
    { F::Triangle, O::Center, 0 }, // 117 Triangle
    { F::Blend, O::None, 0 }, // 118 Alpha blend
    { F::Rotate, O::None, 1 }, // 119 Rotate 1
    { F::Rotate, O::None, 2 }, // 120 Rotate 2
    { F::Rotate, O::None, 3 }, // 121 Rotate 3
    { F::Rotate, O::None, 4 }, // 122 Rotate 4
    { F::SoftWipe, O::Right, 0 }, // 123 Wipe left
    { F::SoftWipe, O::Left, 0 }, // 124 Wipe right
    { F::SoftWipe, O::Bottom, 0 }, // 125 Wipe top
    { F::SoftWipe, O::Top, 0 }, // 126 Wipe bottom
    { F::Mosaic, O::None, 0 }, // 127 Mosaic
};

Kit::Renderer rendererOf(Family family)
{
    switch (family) {
    case F::Cover:
    case F::Push:
    case F::CornerToCenter:
        return Kit::renderSlide;
    case F::Door:
        return Kit::renderDoor;
    case F::Shrink:
    case F::Widen:
    case F::Enlarge:
        return Kit::renderScale;
    case F::RollUp:
    case F::Unroll:
        return Kit::renderCylinder;
    case F::Circle:
    case F::Diagonal:
    case F::DiagonalIn:
    case F::Fan:
    case F::Triangle:
    case F::BoxWipe:
        return Kit::renderShape;
    case F::Interlaced:
    case F::Interlaced1:
    case F::Interlaced2:
    case F::Interlaced3:
        return Kit::renderLines;
    case F::Waterfall:
    case F::Waterfall2:
    case F::Drip:
        return Kit::renderFall;
    case F::Blend:
    case F::SoftWipe:
        return Kit::renderBlend;
    case F::Rotate:
        return Kit::renderRotate;
    case F::Mosaic:
        return Kit::renderMosaic;
    }
    return Kit::renderBlend;
}

QStringList readCatalogue()
{
    QFile file(QStringLiteral(":/strings/101.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each name is the text before a CR LF; anything after the last pair is
    // not a name.
    const QString text = QString::fromLatin1(file.readAll());
    QStringList names = text.split(QStringLiteral("\r\n"));
    names.removeLast();
    return names;
}

} // namespace

const QStringList& catalogueNames()
{
    static const QStringList names = readCatalogue();
    return names;
}

QString name(int number)
{
    const QStringList& names = catalogueNames();
    if (number < 1 || number > names.size())
        return {};
    return names.at(number - 1);
}

const EffectInfo& info(int number)
{
    return Table[qBound(1, number, Count) - 1];
}

void render(int number, const QImage& from, const QImage& to, double progress, QImage& out)
{
    if (from.isNull()) {
        out = to;
        return;
    }
    const QImage::Format format = from.format() == QImage::Format_ARGB32_Premultiplied
        ? QImage::Format_ARGB32_Premultiplied
        : QImage::Format_RGB32;
    // Both frames in one format and size; the renderers only ever see that.
    QImage a = from.format() == format ? from : from.convertToFormat(format);
    QImage b = to.isNull() ? QImage(a.size(), format) : to;
    if (to.isNull())
        b.fill(0);
    if (b.size() != a.size())
        b = b.scaled(a.size());
    if (b.format() != format)
        b = b.convertToFormat(format);

    if (out.size() != a.size() || out.format() != format)
        out = QImage(a.size(), format);

    const int w = a.width();
    const int h = a.height();
    if (!(progress > 0.0) || progress >= 1.0 || number < 1 || number > Count) {
        // The ends (and anything unknown, which shows the new frame at once).
        const QImage& end = progress > 0.0 ? b : a; // NaN counts as the start
        for (int y = 0; y < h; ++y)
            Kit::copyPixels(reinterpret_cast<quint32*>(out.scanLine(y)),
                reinterpret_cast<const quint32*>(end.constScanLine(y)), w);
        return;
    }
    Kit::Frames f { a.constBits(), b.constBits(), out.bits(), a.bytesPerLine(), b.bytesPerLine(),
        out.bytesPerLine(), w, h };
    const EffectInfo& e = Table[number - 1];
    rendererOf(e.family)(f, e, progress);
}

namespace Kit
{

std::vector<int> scaleMap(int length, int srcStart, int srcLength)
{
    std::vector<int> map(static_cast<size_t>(std::max(length, 0)));
    if (length <= 0 || srcLength <= 0)
        return map;
    // Pixel centres: output i samples the source at (i + 0.5) * srcLength / length.
    const qint64 step = (qint64(srcLength) << 16) / length;
    qint64 pos = step / 2;
    for (int i = 0; i < length; ++i, pos += step)
        map[size_t(i)] = srcStart + std::min(int(pos >> 16), srcLength - 1);
    return map;
}

// The effects' own helper thread: never queued behind the work of Qt's
// global pool (a picture decoding there must not hold up a frame).
QThreadPool& helperPool()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(ready);
    return pool;
}

void forRows(int h, const std::function<void(int, int)>& fn, int least)
{
    if (h < std::max(least, 2)) {
        fn(0, h);
        return;
    }
    // Both threads take bands of rows until none is left, so a helper that
    // starts late (a busy machine) costs nothing: the calling thread does its
    // share, and a helper that has not started by then is called off.
    const int band = std::max(1, h / 16);
    // Shared with the helper, which may still be leaving release() when
    // this thread returns.
    struct Shared {
        std::atomic<int> next { 0 };
        QSemaphore done;
    };
    const auto shared = std::make_shared<Shared>();
    auto work = [&fn, h, band](Shared& s) {
        for (;;) {
            const int y0 = s.next.fetch_add(band);
            if (y0 >= h)
                return;
            fn(y0, std::min(h, y0 + band));
        }
    };
    QRunnable* helper = QRunnable::create([shared, work] {
        work(*shared);
        shared->done.release();
    });
    helperPool().start(helper);
    work(*shared);
    if (helperPool().tryTake(helper))
        delete helper; // it never ran
    else
        shared->done.acquire();
}

void mixPixels(quint32* o, const quint32* a, const quint32* b, quint32 alpha, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel widened to 16 bits:
    // (a (256 - alpha) + b alpha) >> 8, exactly as mix() does it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(short(alpha)), wa = _mm_set1_epi16(short(256 - alpha));
    for (; i + 4 <= n; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)),
            8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        o[i] = mix(a[i], b[i], alpha);
}

void darkenPixels(quint32* o, const quint32* s, quint32 shade, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Alpha keeps its value: its factor is 256.
    const __m128i k = _mm_set_epi16(
        256, short(shade), short(shade), short(shade), 256, short(shade), short(shade), short(shade));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), k), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), k), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        o[i] = darken(s[i], shade);
}

} // namespace Kit

} // namespace Effects
