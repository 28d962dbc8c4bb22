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
    QFile file(QStringLiteral(":/strings/effects.txt"));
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
