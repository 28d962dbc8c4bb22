/*
 * Tests that Effects::render, for every effect number from 1 to Count, gives exact end frames,
 * ignores what the output buffer held, moves forward without leaps, reuses a fitting buffer,
 * starts where its catalogue name says and differs from every other effect. It also checks the
 * catalogue text and the handling of odd inputs. Two kinds of source pair are used. Seeded noise
 * makes any shift or mix visible. The black/level pair lets the channel sum over a region measure
 * how much of the new picture has arrived. arrived and arrivedIn turn a frame into that 0..1
 * share, and the Promises table, regions and opposite decide where to measure it.
 */
#include "transition/effects.h"

#include <QFile>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using Effects::Count;

namespace
{

// 64 and 48 divide by 4 and by 8, so every region below has whole-pixel edges: a quarter is 16 by
// 12, an eighth is 8 by 6, and three eighths is 24 by 18.
constexpr int W = 64, H = 48;

// Mixes the bits with shifts, xors and multiplications that wrap modulo 2^32, so neighbouring
// pixel indices give scattered values that are the same on every run.
quint32 scramble(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Noise: any shift, scale or mix of one frame shows up against another.
QImage noise(quint32 seed)
{
    // The pixel index is scaled and offset by the seed before mixing, so each seed gives its own
    // frame; the top byte is forced to 0xff, so every pixel is opaque.
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, 0xff000000 | scramble(quint32(y * W + x) * 2654435761U + seed));
    return image;
}

// The "where did the new picture arrive" pair: the old frame is black and
// every pixel of the new one carries the same total of channel values, so
// the sum of channels over a frame counts how much of the new picture shows,
// wherever it shows and however it is moved or scaled.
constexpr int Energy = 255 + 170 + 60;
// The image is built once, on the first call, and every test shares it by reference.
const QImage& black()
{
    static const QImage image = [] {
        QImage i(W, H, QImage::Format_RGB32);
        i.fill(0xff000000);
        return i;
    }();
    return image;
}
// Each pixel takes one of the six orderings of 255, 170 and 60. Colours therefore vary from pixel
// to pixel, but each pixel still sums to Energy, 485.
const QImage& level()
{
    static const QImage image = [] {
        static const std::array<std::array<int, 3>, 6> orders { { { 255, 170, 60 }, { 255, 60, 170 },
            { 170, 255, 60 }, { 170, 60, 255 }, { 60, 255, 170 }, { 60, 170, 255 } } };
        QImage i(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The ordering is picked from the pixel's position, so the pattern is fixed and
                // holds no run of equal pixels for a shift to hide in.
                const auto& c = orders[scramble(quint32(y * W + x)) % 6];
                i.setPixel(x, y, qRgb(c[0], c[1], c[2]));
            }
        return i;
    }();
    return image;
}

// Renders into an empty image, so render itself must size the output and choose its format.
QImage frameAt(int number, const QImage& from, const QImage& to, double p)
{
    QImage out;
    Effects::render(number, from, to, p, out);
    return out;
}

// How much of the new picture shows, 0..1.
double arrived(const QImage& frame, const QRect& area = QRect(0, 0, W, H))
{
    // QRect's bottom() and right() are inclusive, so the loops use <= to cover exactly width() by
    // height() pixels.
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = frame.pixel(x, y);
            sum += qRed(c) + qGreen(c) + qBlue(c);
        }
    // An area fully showing level gives 1.0 and black gives 0. If half the pixels of a 16 by 48
    // band show level, the result is 384 * 485 / (485 * 768) = 0.5.
    return double(sum) / (double(Energy) * area.width() * area.height());
}

// Names a failing case by number and catalogue name, for example "53 Wipe out".
std::string label(int number)
{
    return std::to_string(number) + " " + Effects::name(number).toStdString();
}

class EveryEffect : public ::testing::TestWithParam<int>
{
};

// Range is half-open, so the parameters run from 1 to Count, and each test is named by its number
// alone.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffect, ::testing::Range(1, Count + 1),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_P(EveryEffect, ShowsExactlyTheOldFrameAtZeroAndTheNewAtOne)
{
    const QImage a = noise(1), b = noise(2);
    // At progress 0 and 1 the frame must equal the source exactly, with no rounding left over.
    EXPECT_EQ(frameAt(GetParam(), a, b, 0.0), a) << label(GetParam());
    EXPECT_EQ(frameAt(GetParam(), a, b, 1.0), b) << label(GetParam());
    // In between it is neither.
    const QImage mid = frameAt(GetParam(), a, b, 0.5);
    EXPECT_NE(mid, a) << label(GetParam());
    EXPECT_NE(mid, b) << label(GetParam());
}

TEST_P(EveryEffect, KeepsTheEndsExactOnALargeOddFrame)
{
    // Large enough for the two-thread and streamed paths, odd in both sizes.
    static const QImage a = noise(13).scaled(301, 203), b = noise(14).scaled(301, 203);
    EXPECT_EQ(frameAt(GetParam(), a, b, 0.0), a) << label(GetParam());
    EXPECT_EQ(frameAt(GetParam(), a, b, 1.0), b) << label(GetParam());
    // The same check as the test below, repeated at this size, so that each path that splits the
    // work is seen to write every pixel.
    QImage dirty(a.size(), QImage::Format_RGB32), clean(a.size(), QImage::Format_RGB32);
    dirty.fill(0xffdeadbe);
    clean.fill(0xff000000);
    Effects::render(GetParam(), a, b, 0.45, dirty);
    Effects::render(GetParam(), a, b, 0.45, clean);
    EXPECT_EQ(dirty, clean) << label(GetParam());
}

TEST_P(EveryEffect, DrawsEveryPixelFromTheTwoFramesAlone)
{
    // Whatever the output buffer held before, the frame is the same.
    const QImage a = noise(3), b = noise(4);
    // One early, one middle and one late progress value, so that the check covers a frame at each
    // stage of the course.
    for (double p : { 0.13, 0.5, 0.87 }) {
        QImage dirty(W, H, QImage::Format_RGB32), clean(W, H, QImage::Format_RGB32);
        dirty.fill(0xffdeadbe);
        clean.fill(0xff000000);
        Effects::render(GetParam(), a, b, p, dirty);
        Effects::render(GetParam(), a, b, p, clean);
        EXPECT_EQ(dirty, clean) << label(GetParam()) << " at " << p;
    }
}

// Steps through p = i/64 on the black-to-level pair and reads the share of the new picture in each
// frame.
TEST_P(EveryEffect, NeverGoesBackAndNeverJumps)
{
    double last = 0.0;
    constexpr int Steps = 64;
    for (int i = 1; i <= Steps; ++i) {
        const double now = arrived(frameAt(GetParam(), black(), level(), double(i) / Steps));
        // A little slack for the rounding of averaged pixels (Mosaic).
        EXPECT_GE(now, last - 0.004) << label(GetParam()) << " at step " << i;
        // No single 1/64 step may bring in more than a quarter of the picture.
        EXPECT_LE(now - last, 0.25) << label(GetParam()) << " at step " << i;
        // The running maximum is kept, so a dip within the slack does not lower the bar for the
        // steps after it.
        last = std::max(last, now);
    }
}

TEST_P(EveryEffect, ReusesAFittingOutputBuffer)
{
    const QImage a = noise(5), b = noise(6);
    QImage out(W, H, QImage::Format_RGB32);
    // The pointer is taken before rendering; if render allocated a new buffer, the pointer would
    // change.
    const uchar* buffer = out.constBits();
    Effects::render(GetParam(), a, b, 0.4, out);
    EXPECT_EQ(out.constBits(), buffer);
    // A premultiplied pair renders in its own format.
    QImage premultiplied;
    Effects::render(GetParam(), a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        b.convertToFormat(QImage::Format_ARGB32_Premultiplied), 0.4, premultiplied);
    EXPECT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
    // The premultiplied pixels are opaque, so converting them back must give exactly the RGB32
    // rendering.
    EXPECT_EQ(premultiplied.convertToFormat(QImage::Format_RGB32), frameAt(GetParam(), a, b, 0.4));
}

// Where a name promises the change starts, and the region across from it.
enum class Place {
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center,
    MiddleColumn,
    MiddleRow,
    Sides,
    Ends,
    Rim,
    Corners
};

// Ties a phrase found in an effect's name to the place where the new picture must show first.
struct Promise {
    const char* phrase;
    Place start;
};

// Read in this order: the first phrase found in a name decides.
const Promise Promises[] = {
    { "left to right and right to left", Place::Sides },
    { "right to left and left to right", Place::Sides },
    { "top to bottom and bottom to top", Place::Ends },
    { "bottom to top and top to bottom", Place::Ends },
    { "left and right to center", Place::Sides },
    { "top and bottom to center", Place::Ends },
    { "bottom and top to center", Place::Ends },
    { "center to left and right", Place::MiddleColumn },
    { "center to top and bottom", Place::MiddleRow },
    { "orner to center", Place::Corners },
    { "Shrink - to center", Place::Rim },
    { "center in", Place::Rim },
    { "Wipe in", Place::Rim },
    { "center out", Place::Center },
    { "from center", Place::Center },
    { "Wipe out", Place::Center },
    // A corner the picture moves to starts at the opposite one.
    { "to top left corner", Place::BottomRight },
    { "to top right corner", Place::BottomLeft },
    { "to bottom left corner", Place::TopRight },
    { "to bottom right corner", Place::TopLeft },
    { "from top left corner", Place::TopLeft },
    { "from top right corner", Place::TopRight },
    { "from bottom left corner", Place::BottomLeft },
    { "from bottom right corner", Place::BottomRight },
    { "top left to bottom right", Place::TopLeft },
    { "top right to bottom left", Place::TopRight },
    { "bottom left to top right", Place::BottomLeft },
    { "bottom right to top left", Place::BottomRight },
    { "right to left", Place::Right },
    { "left to right", Place::Left },
    { "top to bottom", Place::Top },
    { "bottom to top", Place::Bottom },
    // A wipe named after a side travels towards it.
    { "Wipe left", Place::Right },
    { "Wipe right", Place::Left },
    { "Wipe top", Place::Bottom },
    { "Wipe bottom", Place::Top },
};

// Quarter-wide bands along the edges and quarter-size corner boxes. Center is the box (24, 18, 16,
// 12) in the middle, and Rim is four eighth-wide strips along the border.
std::vector<QRect> regions(Place place)
{
    const int qw = W / 4, qh = H / 4;
    const QRect left(0, 0, qw, H), right(W - qw, 0, qw, H), top(0, 0, W, qh), bottom(0, H - qh, W, qh);
    const QRect tl(0, 0, qw, qh), tr(W - qw, 0, qw, qh), bl(0, H - qh, qw, qh), br(W - qw, H - qh, qw, qh);
    switch (place) {
    case Place::Left:
        return { left };
    case Place::Right:
        return { right };
    case Place::Top:
        return { top };
    case Place::Bottom:
        return { bottom };
    case Place::TopLeft:
        return { tl };
    case Place::TopRight:
        return { tr };
    case Place::BottomLeft:
        return { bl };
    case Place::BottomRight:
        return { br };
    case Place::Center:
        return { QRect(W * 3 / 8, H * 3 / 8, W / 4, H / 4) };
    case Place::MiddleColumn:
        return { QRect(W * 3 / 8, 0, W / 4, H) };
    case Place::MiddleRow:
        return { QRect(0, H * 3 / 8, W, H / 4) };
    case Place::Sides:
        return { left, right };
    case Place::Ends:
        return { top, bottom };
    case Place::Rim:
        return { QRect(0, 0, W, H / 8), QRect(0, H - H / 8, W, H / 8), QRect(0, 0, W / 8, H),
            QRect(W - W / 8, 0, W / 8, H) };
    case Place::Corners:
        return { tl, tr, bl, br };
    }
    return {};
}

// Gives the region that must lag behind. Corners and Rim both map to Center, so the pairing is not
// symmetric for Corners.
Place opposite(Place place)
{
    switch (place) {
    case Place::Left:
        return Place::Right;
    case Place::Right:
        return Place::Left;
    case Place::Top:
        return Place::Bottom;
    case Place::Bottom:
        return Place::Top;
    case Place::TopLeft:
        return Place::BottomRight;
    case Place::TopRight:
        return Place::BottomLeft;
    case Place::BottomLeft:
        return Place::TopRight;
    case Place::BottomRight:
        return Place::TopLeft;
    case Place::Center:
        return Place::Rim;
    case Place::MiddleColumn:
        return Place::Sides;
    case Place::MiddleRow:
        return Place::Ends;
    case Place::Sides:
        return Place::MiddleColumn;
    case Place::Ends:
        return Place::MiddleRow;
    case Place::Rim:
        return Place::Center;
    case Place::Corners:
        return Place::Center;
    }
    return place;
}

// Averages the share over each part, so every part weighs the same whatever its size: Rim's 64 by
// 6 strips count as much as its 8 by 48 ones.
double arrivedIn(const QImage& frame, Place place)
{
    double sum = 0;
    const std::vector<QRect> parts = regions(place);
    for (const QRect& r : parts)
        sum += arrived(frame, r);
    return sum / double(parts.size());
}

TEST_P(EveryEffect, StartsWhereItsNameSays)
{
    const QString name = Effects::name(GetParam());
    const Promise* promise = nullptr;
    // The first phrase that matches wins. Compound phrases such as "left to right and right to
    // left" come before their halves, so they are not read as "left to right".
    for (const Promise& p : Promises)
        if (name.contains(QLatin1String(p.phrase))) {
            promise = &p;
            break;
        }
    // A name that matches no phrase must begin with one of the listed placeless prefixes.
    if (!promise) {
        // Only these names give no place; any other must be read above.
        static const char* const placeless[] = { "Door ", "Diagonal in ", "Fan", "Triangle", "Alpha blend",
            "Rotate ", "Interlaced 3", "Mosaic" };
        EXPECT_TRUE(std::any_of(std::begin(placeless), std::end(placeless),
            [&](const char* start) { return name.startsWith(QLatin1String(start)); }))
            << label(GetParam()) << " names a place the test does not read";
        return;
    }
    // Two early progress values, at which the new picture has only partly arrived.
    for (double p : { 0.2, 0.35 }) {
        const QImage frame = frameAt(GetParam(), black(), level(), p);
        const double there = arrivedIn(frame, promise->start);
        const double across = arrivedIn(frame, opposite(promise->start));
        // The start region must lead the opposite one by more than a tenth of the picture.
        EXPECT_GT(there, across + 0.1) << label(GetParam()) << " at " << p;
    }
}

// Every pair of effects, Count * (Count - 1) / 2 pairs in all, must differ in at least W * H / 20
// = 153 of the 3072 pixels at the midpoint.
TEST(Effects, EveryPairDiffersVisiblyAtMidCourse)
{
    const QImage a = noise(7), b = noise(8);
    std::vector<QImage> frames;
    for (int n = 1; n <= Count; ++n)
        frames.push_back(frameAt(n, a, b, 0.5));
    for (int i = 0; i < Count; ++i)
        for (int j = i + 1; j < Count; ++j) {
            int differing = 0;
            for (int y = 0; y < H; ++y) {
                // Each scanline is read as a row of QRgb values, one 32-bit word per pixel.
                const QRgb* p = reinterpret_cast<const QRgb*>(frames[size_t(i)].constScanLine(y));
                const QRgb* q = reinterpret_cast<const QRgb*>(frames[size_t(j)].constScanLine(y));
                for (int x = 0; x < W; ++x)
                    differing += p[x] != q[x];
            }
            // At least a twentieth of the picture.
            EXPECT_GE(differing, W * H / 20) << label(i + 1) << " and " << label(j + 1);
        }
}

TEST(Effects, CatalogueTextHoldsEveryNameEachEndedByCrLf)
{
    // The catalogue is read from the Qt resource path, so the file must be built into the test
    // binary.
    QFile file(QStringLiteral(":/strings/effects.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith("\r\n"));
    // With the CRLF count, the line feed count and the carriage return count all equal to Count,
    // every \r and every \n belongs to one CRLF pair.
    EXPECT_EQ(text.count("\r\n"), Count);
    EXPECT_EQ(text.count('\n'), Count); // no bare line feeds
    EXPECT_EQ(text.count('\r'), Count);

    const QStringList names = Effects::catalogueNames();
    ASSERT_EQ(names.size(), Count);
    // The joined names plus a final CRLF must equal the whole file read as Latin-1.
    EXPECT_EQ(names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QString::fromLatin1(text));
    const std::pair<int, const char*> samples[] = {
        { 1, "Roll 1 - right to left" },
        { 53, "Wipe out" },
        { 98, "Interlaced 2 - corner to center" },
        { 118, "Alpha blend" },
        { 127, "Mosaic" },
    };
    for (const auto& [n, text] : samples)
        EXPECT_EQ(Effects::name(n), QLatin1String(text));
    // Numbers just outside 1..Count give empty names.
    EXPECT_TRUE(Effects::name(0).isEmpty());
    EXPECT_TRUE(Effects::name(Count + 1).isEmpty());
}

// Every catalogue row draws the effect its name calls for.
TEST(Effects, EveryRowBelongsToTheFamilyItsNameCalls)
{
    using Effects::Family;
    // Builds, from an effect's family and variant, the text its name must begin with. Cover, Push
    // and RollUp all share "Roll v - ".
    auto prefix = [](const Effects::EffectInfo& e) -> QString {
        const QString v = QString::number(e.variant);
        switch (e.family) {
        case Family::Cover:
        case Family::Push:
        case Family::RollUp:
            return "Roll " + v + " - ";
        case Family::Unroll:
            return "Unroll - ";
        case Family::Shrink:
            return "Shrink - ";
        case Family::Widen:
            return "Widen - ";
        case Family::Enlarge:
            return "Enlarge - ";
        case Family::Door:
            return "Door " + v;
        case Family::Drip:
            return "Drip - ";
        case Family::BoxWipe:
            // A box wipe whose origin is Center is "Wipe out"; one from any other origin is "Wipe
            // in".
            return "Wipe " + QString(e.origin == Effects::Origin::Center ? "out" : "in");
        case Family::CornerToCenter:
            return "Corner to center " + v;
        case Family::Circle:
            return "Circle - ";
        case Family::Interlaced:
            return "Interlaced - ";
        case Family::Interlaced1:
            return "Interlaced 1 - ";
        case Family::Interlaced2:
            return "Interlaced 2 - ";
        case Family::Interlaced3:
            return "Interlaced 3";
        case Family::Waterfall:
            return "Waterfall - ";
        case Family::Waterfall2:
            return "Waterfall 2 - ";
        case Family::Diagonal:
            return "Diagonal - ";
        case Family::DiagonalIn:
            return "Diagonal in " + v;
        case Family::Fan:
            return "Fan";
        case Family::Triangle:
            return "Triangle";
        case Family::Blend:
            return "Alpha blend";
        case Family::Rotate:
            return "Rotate " + v;
        case Family::SoftWipe:
            // A soft wipe is named after the side opposite its origin: origin Right gives "Wipe
            // left", which matches the Promises entry that maps "Wipe left" to Right.
            return "Wipe "
                + QString(e.origin == Effects::Origin::Right  ? "left"
                        : e.origin == Effects::Origin::Left   ? "right"
                        : e.origin == Effects::Origin::Bottom ? "top"
                                                              : "bottom");
        case Family::Mosaic:
            return "Mosaic";
        }
        return {};
    };
    for (int n = 1; n <= Count; ++n)
        EXPECT_TRUE(Effects::name(n).startsWith(prefix(Effects::info(n)))) << label(n);
}

TEST(Effects, OddInputsGiveAFrameAndNoCrash)
{
    const QImage a = noise(9), b = noise(10);
    QImage out;
    // Unknown effect 0 gives the new frame.
    Effects::render(0, a, b, 0.5, out); // no such effect: the new frame
    EXPECT_EQ(out, b);
    // Progress below 0 gives the old frame, above 1 the new one, and NaN the old one.
    Effects::render(5, a, b, -3.0, out);
    EXPECT_EQ(out, a);
    Effects::render(5, a, b, 7.0, out);
    EXPECT_EQ(out, b);
    Effects::render(5, a, b, std::numeric_limits<double>::quiet_NaN(), out);
    EXPECT_EQ(out, a);
    // A new frame of another size is fitted to the old one's.
    Effects::render(5, a, b.scaled(W / 2, H / 2), 0.5, out);
    EXPECT_EQ(out.size(), a.size());
    // One-pixel frames.
    const QImage dot = noise(11).copy(0, 0, 1, 1), dot2 = noise(12).copy(0, 0, 1, 1);
    // Every effect must cope with a 1 by 1 frame and keep that size.
    for (int n = 1; n <= Count; ++n) {
        Effects::render(n, dot, dot2, 0.5, out);
        EXPECT_EQ(out.size(), QSize(1, 1)) << label(n);
    }
}

} // namespace
