/*
 * Checks AreaShrinker against Qt's smooth scaling. The helper feeds the source to a shrinker in
 * bands of rows and expects it to report done once every row has gone in. One test covers several
 * ratios and band heights within one level of mean difference. The other checks exact averages on
 * a 4 x 2 picture.
 */
#include "picture/areashrinker.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"

#include <gtest/gtest.h>

using namespace picturefixtures;

namespace
{

QImage shrunk(const QImage& source, QSize size, int rowsAtOnce)
{
    QImage target(size, QImage::Format_RGB32);
    AreaShrinker shrinker(source.size(), target);
    // The last band is shorter: 199 rows in bands of 16 make twelve full bands and a last one of 7
    // rows.
    for (int y = 0; y < source.height(); y += rowsAtOnce)
        shrinker.addRows(
            source.constScanLine(y), source.bytesPerLine(), std::min(rowsAtOnce, source.height() - y));
    EXPECT_TRUE(shrinker.done());
    return target;
}

} // namespace

// Whatever the ratio and however the rows come, the picture is Qt's smooth
// shrink within rounding.
TEST(AreaShrinker, ShrinksAsQtsSmoothScalingDoes)
{
    const QImage source = testsupport::photographic(301, 199, 3);
    const QSize sizes[] = { { 217, 143 }, { 150, 99 }, { 301, 37 }, { 12, 199 }, { 1, 1 } };
    for (const QSize size : sizes) {
        for (const int rowsAtOnce : { 1, 7, 16 }) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " by " << rowsAtOnce);
            const QImage expected = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LE(meanDifference(shrunk(source, size, rowsAtOnce), expected), 1.0);
        }
    }
}

// Halving averages each 2 x 2 square exactly.
TEST(AreaShrinker, HalvingAveragesEachSquare)
{
    QImage source(4, 2, QImage::Format_RGB32);
    const QRgb pixels[] = { qRgb(0, 0, 0), qRgb(255, 0, 10), qRgb(10, 10, 10), qRgb(30, 30, 30), //
        qRgb(0, 255, 20), qRgb(255, 255, 30), qRgb(50, 50, 50), qRgb(70, 70, 70) };
    for (int i = 0; i < 8; ++i)
        source.setPixel(i % 4, i / 4, pixels[i]);
    const QImage half = shrunk(source, QSize(2, 1), 2);
    // Left square: red (0 + 255 + 0 + 255) / 4 = 127.5 and green the same, both rounded up to 128;
    // blue (0 + 10 + 20 + 30) / 4 = 15.
    EXPECT_EQ(half.pixel(0, 0), qRgb(128, 128, 15));
    // Right square: each channel is (10 + 30 + 50 + 70) / 4 = 40.
    EXPECT_EQ(half.pixel(1, 0), qRgb(40, 40, 40));
}
