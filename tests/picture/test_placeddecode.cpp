/*
 * Tests how the show's pictures are decoded. PictureFile::inspect judges a file's header before
 * any decode. PictureDecoder::decode reads a picture scaled to fit an area without enlarging it.
 * decodeBackground reads only the region a background style shows, and decodePart reads one
 * rectangle of the upright picture whatever EXIF orientation the file carries. Each test writes
 * its JPEGs into its own QTemporaryDir, and pictures made of distinctly coloured halves or
 * quarters let every check tell from pixels which region landed where.
 */
#include "picture/orientation.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"
#include "support/hostilefixtures.h"
#include "support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the show's pictures are decoded as: the header judged first, then
// the picture at the size it is shown, or the part of a background that
// shows.

namespace
{

// Red and blue differ widely in two channels, so JPEG loss stays well inside near()'s tolerance
// when the halves are told apart.
const QRgb Red = qRgb(230, 20, 20);
const QRgb Blue = qRgb(20, 20, 230);

// Left half red, right half blue: shows which way a picture was turned.
QImage halves(QSize size)
{
    return testsupport::halves(size, Red, Blue);
}

// A single-colour picture, used where only the header or the size matters.
QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Offset of the byte after a JPEG marker (0xFF, marker).
qsizetype markerEnd(const QByteArray& jpeg, uchar marker)
{
    // Finds the first 0xFF, marker pair. For the baseline frame marker used below, the returned
    // offset is where the segment's length field starts, so sof + 3 skips two length bytes and the
    // precision byte to reach the height and then the width.
    const qsizetype at = jpeg.indexOf(QByteArray("\xff") + char(marker));
    // Returns -1 when the marker is absent, which ASSERT_GT(sof, 0) then rejects.
    return at < 0 ? -1 : at + 2;
}

// Compares each channel with a default slack of 40 to absorb JPEG rounding and bleed at edges. For
// example, decoded (215, 35, 25) is near Red (230, 20, 20), since each difference is at most 15.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Files are judged by content, not by their .jpg name. A PNG claiming 4000x3000 passes, but a PNG
// claiming 10000x10000 is refused while a JPEG claiming the same size passes, so the size limit
// depends on the detected format.
TEST(PictureHeader, OnlyJpegPicturesMayClaimCameraSizes)
{
    QTemporaryDir dir;
    const QByteArray jpeg = testsupport::jpegBytes(solid({ 8, 8 }, Red));
    const qsizetype sof = markerEnd(jpeg, 0xc0);
    ASSERT_GT(sof, 0);
    QByteArray bigJpeg = jpeg;
    bigJpeg.replace(sof + 3, 4, QByteArray("\x27\x10\x27\x10", 4)); // 10000 x 10000
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        QSize size;
    } cases[] = {
        { "png.jpg", testsupport::pngClaiming(4000, 3000), true, { 4000, 3000 } },
        { "big-png.jpg", testsupport::pngClaiming(10000, 10000), false, {} },
        { "big.jpg", bigJpeg, true, { 10000, 10000 } },
    };
    // Each case is written under its .jpg name and only its header is inspected; the size is
    // compared only for cases expected to pass.
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const PictureFile::Inspection header = PictureFile::inspect(path);
        EXPECT_EQ(header.ok(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(header.size, c.size) << c.name;
        }
    }
}

// picture is the stored size, area the space it is shown in, stretch the first decode option, and
// decoded the size expected back.
struct DecodeCase {
    const char* name;
    QSize picture;
    QSize area;
    bool stretch;
    QSize decoded;
};

class ScaledDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ScaledDecoding, DecodesAtTheSizeShown)
{
    const DecodeCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    ASSERT_TRUE(halves(c.picture).save(path, "JPG"));
    // The options list is positional: only the first, stretch, varies here, and the other two stay
    // true.
    const PictureDecoder::Decoded decoded = PictureDecoder::decode(path, c.area, { c.stretch, true, true });
    EXPECT_EQ(decoded.image.size(), c.decoded) << c.name;
}

// Aspect ratio is kept and the original size is never exceeded. 600x400 into 150x150 is bound by
// width (150/600 = 0.25), giving 150x100. 1200x800 into 480x270 is bound by height (270/800 =
// 0.3375), giving 405x270.
INSTANTIATE_TEST_SUITE_P(Cases, ScaledDecoding,
    ::testing::Values(DecodeCase { "large shrinks", { 600, 400 }, { 150, 150 }, false, { 150, 100 } },
        DecodeCase { "small stays", { 60, 40 }, { 150, 150 }, false, { 60, 40 } },
        DecodeCase { "stretch never decodes larger", { 60, 40 }, { 150, 150 }, true, { 60, 40 } },
        DecodeCase { "shrinks to the height", { 1200, 800 }, { 480, 270 }, false, { 405, 270 } }));

struct BackgroundCase {
    int style;
    QSize decoded;
    QRgb left; // at a tenth of the width
    QRgb right; // at nine tenths
};

class BackgroundDecoding : public ::testing::TestWithParam<BackgroundCase>
{
};

TEST_P(BackgroundDecoding, ReadsOnlyThePartThatShows)
{
    const BackgroundCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("back.jpg");
    // Quality 95 keeps the red-blue border sharp enough that samples at a tenth and nine tenths
    // fall inside one colour.
    ASSERT_TRUE(halves({ 400, 300 }).save(path, "JPG", 95));
    const QImage image = PictureDecoder::decodeBackground(path, { 100, 100 }, c.style).image;
    ASSERT_EQ(image.size(), c.decoded) << c.style;
    const int y = image.height() / 2;
    EXPECT_TRUE(near(image.pixel(image.width() / 10, y), c.left)) << c.style;
    EXPECT_TRUE(near(image.pixel(image.width() * 9 / 10, y), c.right)) << c.style;
}

// A 400x300 picture into a 100x100 area gives 100x100 for every style. Only style 3 shows red at
// both samples, so its part lies within the left half.
INSTANTIATE_TEST_SUITE_P(Styles, BackgroundDecoding,
    ::testing::Values(BackgroundCase { 0, { 100, 100 }, Red, Blue }, // the middle
        BackgroundCase { 1, { 100, 100 }, Red, Blue },
        BackgroundCase { 2, { 100, 100 }, Red, Blue }, // all, shrunk
        BackgroundCase { 3, { 100, 100 }, Red, Red })); // the top left

// A closer look reads only the part it shows, the right part whichever way
// the camera stored the picture.
TEST(PartDecoding, ReadsThePartOfTheUprightPictureAtMostAtTheSizeAsked)
{
    // Four quadrants of distinct colours, indexed as (bottom ? 2 : 0) + (right ? 1 : 0), so any
    // quarter is identified by its centre pixel after turning.
    QImage stored(400, 200, QImage::Format_RGB32);
    const QRgb colours[] = { Red, Blue, qRgb(20, 200, 20), qRgb(230, 230, 20) };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            stored.setPixel(x, y, colours[(y >= 100) * 2 + (x >= 200)]);
    QTemporaryDir dir;
    // Covers all eight EXIF orientation values, each in its own file, checked against
    // Orientation::upright applied to the stored pixels.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::withExifOrientation(testsupport::jpegBytes(stored), orientation));
        file.close();
        const QImage upright = Orientation::upright(stored, Orientation::fromExif(orientation));
        // Each quarter of the upright picture, whole and at half its size.
        for (const QPoint corner : { QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1) }) {
            // For orientations that swap axes the upright picture is 200x400, so a quarter is
            // 100x200 rather than 200x100.
            const QSize quarter = upright.size() / 2;
            const QRect part(QPoint(corner.x() * quarter.width(), corner.y() * quarter.height()), quarter);
            const QRgb expected = upright.pixel(part.center());
            // 1000x1000 exceeds the quarter, so the part comes back at its own size; quarter / 2
            // forces a shrink. boundedTo gives the expected size in both cases.
            for (const QSize size : { QSize(1000, 1000), quarter / 2 }) {
                const PictureDecoder::Decoded decoded = PictureDecoder::decodePart(path, part, size);
                ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
                EXPECT_EQ(decoded.image.size(), quarter.boundedTo(size));
                EXPECT_EQ(decoded.fullSize, upright.size());
                const QImage& image = decoded.image;
                EXPECT_TRUE(near(image.pixel(image.width() / 2, image.height() / 2), expected))
                    << corner.x() << "," << corner.y() << " " << size.width();
            }
        }
    }
    // Outside the picture there is nothing to read.
    EXPECT_FALSE(PictureDecoder::decodePart(dir.filePath("o1.jpg"), QRect(500, 0, 10, 10), { 10, 10 }).ok());
}

} // namespace
