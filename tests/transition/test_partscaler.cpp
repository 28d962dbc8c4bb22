#include "transition/partscaler.h"
#include "transition/scene.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using PartScaler::Code;

// Smooth but busy: gradients with a grain, so that a pixel taken from the
// wrong place or mixed with the wrong weight shows.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int((unsigned(x * 7919 + y * 104729) * 2654435761U) >> 28);
            image.setPixel(x, y,
                qRgb(std::min(255, x * 230 / size.width() + grain), (y * 250 / size.height()) ^ (grain & 3),
                    (x + y) * 255 / (size.width() + size.height())));
        }
    return image;
}

QImage blank(QSize size, QRgb colour = qRgb(1, 2, 3))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage drawn(QSize frame, const QImage& source, const QRectF& part, Code code, QRect target = {})
{
    QImage out = blank(frame);
    PartScaler::draw(out, target.isNull() ? out.rect() : target, source, part, QRect(), code);
    return out;
}

// The largest difference of any channel, over `where` (all: the whole image).
int largestDifference(const QImage& a, const QImage& b, QRect where = {})
{
    if (where.isNull())
        where = a.rect();
    int largest = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return largest;
}

// Bilinear in floating point, pixel centres on pixel centres, the edge
// repeated: what the enlarging code approximates in 128ths.
QImage bilinearReference(QSize frame, const QImage& source, const QRectF& part)
{
    QImage out(frame, QImage::Format_RGB32);
    const double sx = part.width() / frame.width(), sy = part.height() / frame.height();
    const auto channel = [&](int x, int y, int shift) {
        x = std::clamp(x, 0, source.width() - 1);
        y = std::clamp(y, 0, source.height() - 1);
        return double((source.pixel(x, y) >> shift) & 0xff);
    };
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const double u = std::clamp(part.left() + (x + 0.5) * sx - 0.5, 0.0, source.width() - 1.0);
            const double v = std::clamp(part.top() + (y + 0.5) * sy - 0.5, 0.0, source.height() - 1.0);
            const int x0 = int(u), y0 = int(v);
            const double fx = u - x0, fy = v - y0;
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const double top = channel(x0, y0, shift) * (1 - fx) + channel(x0 + 1, y0, shift) * fx;
                const double bottom
                    = channel(x0, y0 + 1, shift) * (1 - fx) + channel(x0 + 1, y0 + 1, shift) * fx;
                rgb[c] = int(std::lround(top * (1 - fy) + bottom * fy));
            }
            out.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    return out;
}

QRect edges(QSize size, int side)
{
    switch (side) {
    case 0:
        return QRect(0, 0, size.width(), 1);
    case 1:
        return QRect(0, size.height() - 1, size.width(), 1);
    case 2:
        return QRect(0, 0, 1, size.height());
    default:
        return QRect(size.width() - 1, 0, 1, size.height());
    }
}

struct ShapeCase {
    const char* name;
    QSize picture;
    QSize frame;
    int tolerance; // against Qt's smooth QImage::scaled
};

class WholePicture : public ::testing::TestWithParam<ShapeCase>
{
};

// The whole picture into a frame of another size is what QImage::scaled
// makes smoothly, within a small tolerance, at the edges too.
TEST_P(WholePicture, MatchesQtsSmoothScaling)
{
    const ShapeCase c = GetParam();
    const QImage source = picture(c.picture);
    const QImage reference = source.scaled(c.frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
    for (const Code code : { Code::Fastest, Code::Portable }) {
        const QImage out = drawn(c.frame, source, QRectF(source.rect()), code);
        EXPECT_LE(largestDifference(out, reference), c.tolerance) << c.name;
        for (int side = 0; side < 4; ++side)
            EXPECT_LE(largestDifference(out, reference, edges(c.frame, side)), c.tolerance)
                << c.name << " edge " << side;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(qAlpha(out.pixel(x, y)), 255) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WholePicture,
    ::testing::Values(ShapeCase { "the same size", { 64, 48 }, { 64, 48 }, 0 },
        ShapeCase { "enlarged by 1.15", { 80, 50 }, { 92, 58 }, 3 },
        ShapeCase { "enlarged by 1.3, odd sizes", { 37, 29 }, { 48, 38 }, 3 },
        ShapeCase { "a thin strip enlarged", { 61, 3 }, { 79, 4 }, 3 },
        ShapeCase { "shrunk by 2.5", { 150, 100 }, { 60, 40 }, 3 },
        ShapeCase { "shrunk by 1.2, odd sizes", { 71, 53 }, { 59, 44 }, 3 },
        ShapeCase { "wider, lower", { 60, 60 }, { 77, 41 }, 3 }));

struct PartCase {
    const char* name;
    QSize picture;
    QSize frame;
    QRectF part;
};

const PartCase Parts[] = {
    { "the slow zoom's close end, centred", { 120, 80 }, { 120, 80 }, { 7.826, 5.217, 104.348, 69.565 } },
    { "part way, off centre", { 120, 80 }, { 120, 80 }, { 13.25, 0.5, 110.375, 73.5833 } },
    { "at the right edge", { 90, 160 }, { 90, 160 }, { 20.77, 11.3, 69.23, 123.08 } },
    { "enlarged 1.3 by fractions", { 50, 40 }, { 130, 104 }, { 0.3, 0.7, 100.1, 80.3 } },
    { "a sliver of a column", { 40, 40 }, { 33, 40 }, { 3.1, 0, 31.9, 40 } },
};

// A part on fractions of a pixel, enlarged, is bilinear to within a step of
// the 128ths it weighs in; the portable code gives the same pixels.
TEST(PartScaler, PartsAreBilinearAndBothCodesAgree)
{
    for (const PartCase& c : Parts) {
        const QImage source = picture(c.picture);
        const QImage fastest = drawn(c.frame, source, c.part, Code::Fastest);
        const QImage portable = drawn(c.frame, source, c.part, Code::Portable);
        EXPECT_LE(largestDifference(portable, bilinearReference(c.frame, source, c.part)), 2) << c.name;
        EXPECT_EQ(fastest, portable) << c.name;
    }
}

// A motion by a hundredth of a pixel changes the frame by at most a little:
// no pixel jumps to its neighbour's value, as snapping to pixels would.
TEST(PartScaler, AFractionOfAPixelMovesTheFrameByAsLittle)
{
    const QImage source = picture({ 100, 60 });
    QRectF part(10.2, 6.1, 86.9, 52.1);
    const QImage before = drawn({ 100, 60 }, source, part, Code::Fastest);
    part.translate(0.01, 0.01);
    const QImage after = drawn({ 100, 60 }, source, part, Code::Fastest);
    EXPECT_LE(largestDifference(before, after), 2);
}

TEST(PartScaler, DrawsOnlyWithinTheClipAndTheFrame)
{
    const QImage source = picture({ 64, 64 });
    const QRectF part(4.5, 3.25, 55, 55);
    const QRect target(10, 5, 64, 64);
    QImage whole = blank({ 80, 60 });
    PartScaler::draw(whole, target, source, part);
    for (const QRect clip : { QRect(20, 12, 23, 17), QRect(0, 0, 15, 80), QRect(70, 50, 40, 40) }) {
        QImage clipped = blank({ 80, 60 });
        PartScaler::draw(clipped, target, source, part, clip);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = clip.contains(x, y) && target.contains(x, y);
                ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : qRgb(1, 2, 3))
                    << x << "," << y << " clip " << clip.x();
            }
    }
}

// A frame large enough to be drawn in two halves at once comes out as the
// same pixels as bands small enough to be drawn in one pass each.
TEST(PartScaler, AFrameDrawnInHalvesAtOnceEqualsOneDrawnInBands)
{
    const QImage source = picture({ 1280, 720 });
    const QRectF part(37.3, 21.6, 1113.1, 626.2);
    const QRect target(3, 2, 1280, 840);
    for (const Code code : { Code::Fastest, Code::Portable }) {
        QImage whole = blank({ 1290, 850 });
        PartScaler::draw(whole, target, source, part, QRect(), code);
        QImage banded = blank({ 1290, 850 });
        for (int top = 0; top < 850; top += 101)
            PartScaler::draw(banded, target, source, part, QRect(0, top, 1290, 101), code);
        EXPECT_EQ(whole, banded) << (code == Code::Fastest ? "fastest" : "portable");
    }
}

TEST(PartScaler, RefusesWhatItCannotDrawAndLeavesTheFrame)
{
    const QImage frame = blank({ 20, 20 });
    QImage translucent(10, 10, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(Qt::transparent);
    EXPECT_FALSE(PartScaler::canDraw(frame, translucent));
    EXPECT_FALSE(PartScaler::canDraw(frame.convertToFormat(QImage::Format_RGB888), picture({ 10, 10 })));
    EXPECT_TRUE(PartScaler::canDraw(frame, picture({ 10, 10 })));
    for (const QRectF part : { QRectF(), QRectF(0, 0, qInf(), 4), QRectF(0, 0, -3, 4) }) {
        QImage out = frame;
        PartScaler::draw(out, out.rect(), picture({ 10, 10 }), part);
        EXPECT_EQ(out, frame);
    }
    // A part beyond the picture takes its edge pixels.
    QImage out = frame;
    const QImage source = picture({ 10, 10 });
    PartScaler::draw(out, out.rect(), source, QRectF(30, 30, 5, 5));
    EXPECT_EQ(out.pixel(0, 0), source.pixel(9, 9));
    EXPECT_EQ(out.pixel(19, 19), source.pixel(9, 9));
}

// Through a painter on an image, Scene::drawPart writes the scaler's pixels
// straight into it, within the painter's clip; a turned painter still draws.
TEST(PartScaler, ScenePaintsThroughItOnImages)
{
    const QImage source = picture({ 60, 40 });
    const QRectF part(3.5, 2.25, 52, 34.5);
    const QImage expected = drawn({ 60, 40 }, source, part, Code::Fastest);
    QImage out = blank({ 60, 40 });
    {
        QPainter painter(&out);
        painter.setClipRect(QRect(0, 0, 30, 40));
        Scene::drawPart(painter, QRectF(out.rect()), source, part);
    }
    EXPECT_EQ(out.copy(0, 0, 30, 40), expected.copy(0, 0, 30, 40));
    EXPECT_EQ(out.pixel(45, 20), qRgb(1, 2, 3));
    QImage turned = blank({ 60, 40 });
    {
        QPainter painter(&turned);
        painter.translate(30, 20);
        painter.rotate(90);
        Scene::drawPart(painter, QRectF(-20, -30, 40, 60), source, part);
    }
    EXPECT_NE(turned.pixel(30, 20), qRgb(1, 2, 3));
}

} // namespace
