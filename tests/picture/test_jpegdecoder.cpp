/*
 * Checks JpegDecoder against Qt's own JPEG reader. Baseline, progressive and grey files are
 * decoded at full size, scaled and clipped, and the mean channel difference to Qt's decode,
 * clipped and then scaled the same way, must stay under each case's tolerance. The other tests
 * cover the choice of an eighths shrink factor, the error text given for damaged, oversized or
 * abandoned input, and the EXIF orientation handling in PictureFile. Results are compared as
 * Format_RGB32, so the format each reader hands back does not count.
 */
#include "picture/jpegdecoder.h"
#include "picture/picturefile.h"

#include "picturefixtures.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace picturefixtures;

namespace
{

// Soft gradients and a few edges: what a scaled decode keeps close to a
// full decode scaled afterwards.
QImage photoLike(int w, int h)
{
    // Red runs from 0 to 254 across the width and green down the height, so every pixel differs
    // from its neighbours a little.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) * 127 / (w + h) + 64));
    // A flat block in the middle third gives hard edges, for example 200,133 to 400,266 in a
    // 600x400 picture.
    QPainter(&image).fillRect(w / 3, h / 3, w / 3, h / 3, Qt::yellow);
    return image;
}

// Qt's own reader, the reference our decoder is held to.
QImage referenceDecode(const QByteArray& bytes, bool upright = false)
{
    // QBuffer needs a non-const array, so a copy is made and then opened read-only.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies EXIF orientation only when asked, which makes it the reference for the upright test.
    reader.setAutoTransform(upright);
    // Grey files would come back Grayscale8, so every result is converted to match the decoder's
    // RGB32.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// An invalid QSize and a null QRect by default, which the test below reads as no scaling and no
// clip.
JpegDecoder::Result decode(const QByteArray& bytes, QSize scaled = {}, QRect clip = {})
{
    JpegDecoder::Request request;
    request.scaledSize = scaled;
    request.clip = clip;
    return JpegDecoder::decode(bytes, request);
}

} // namespace

TEST(JpegDecoder, DecodesLikeQtsReaderAtEverySizeAndClip)
{
    const QByteArray baseline = testsupport::jpegBytes(photoLike(600, 400), 92);
    const QByteArray progressive = testsupport::progressiveJpegBytes(photoLike(96, 80));
    const QByteArray grey
        = testsupport::jpegBytes(photoLike(120, 90).convertToFormat(QImage::Format_Grayscale8));
    struct Case {
        const char* name;
        const QByteArray& bytes;
        QSize scaled;
        QRect clip;
        double tolerance; // mean channel difference from Qt's decode, scaled afterwards
    };
    const Case cases[] = {
        { "baseline", baseline, {}, {}, 0.5 },
        { "progressive", progressive, {}, {}, 0.5 },
        { "grey", grey, {}, {}, 0.5 },
        { "an eighth exactly", baseline, { 75, 50 }, {}, 3 },
        { "three eighths, then smoothed", baseline, { 200, 133 }, {}, 3 },
        { "enlarged", progressive, { 150, 125 }, {}, 3 },
        { "clip", baseline, {}, { 130, 70, 210, 150 }, 0.5 },
        { "clip at the bottom right", baseline, {}, { 400, 300, 200, 100 }, 0.5 },
        { "clip halved", baseline, { 105, 75 }, { 130, 70, 210, 150 }, 3 },
        { "progressive clip", progressive, {}, { 20, 30, 40, 30 }, 0.5 },
        { "progressive clip scaled", progressive, { 20, 15 }, { 20, 30, 40, 30 }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegDecoder::Result result = decode(c.bytes, c.scaled, c.clip);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_EQ(result.image.format(), QImage::Format_RGB32);
        // The clip is in the stored picture's coordinates and the scaled size applies to the
        // clipped part. For example, "clip halved" cuts 210x150 and then scales to 105x75.
        QImage expected = referenceDecode(c.bytes);
        if (!c.clip.isNull())
            expected = expected.copy(c.clip);
        if (c.scaled.isValid())
            expected = expected.scaled(c.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(result.image.size(), expected.size());
        EXPECT_LE(meanDifference(result.image, expected), c.tolerance);
    }
}

TEST(JpegDecoder, ShrinksByTheSmallestEighthThatStillCovers)
{
    struct Case {
        QSize stored, target;
        bool powersOfTwo;
        int expected;
    } cases[] = {
        { { 6000, 4000 }, { 1620, 1080 }, false, 3 }, // 2250 x 1500
        { { 6000, 4000 }, { 1620, 1080 }, true, 4 }, { { 6000, 4000 }, { 750, 500 }, false, 1 },
        { { 6000, 4000 }, { 751, 500 }, false, 2 }, { { 640, 480 }, { 640, 480 }, false, 8 },
        { { 640, 480 }, { 1280, 960 }, false, 8 }, // never enlarged while decoding
    };
    // Picks the smallest n where stored*n/8 covers the target. For example, 6000*1/8 = 750 covers
    // 750 wide but not 751, which needs 2. With powers of two only, 3 is not allowed and becomes
    // 4.
    for (const Case& c : cases)
        EXPECT_EQ(JpegDecoder::scaleNumerator(c.stored, c.target, c.powersOfTwo), c.expected)
            << c.target.width() << " " << c.powersOfTwo;
}

TEST(JpegDecoder, DamagedOrAbandonedFilesGiveAReasonNotAPicture)
{
    const QByteArray good = jpeg(64, 48);
    const QString unreadable = QStringLiteral("The picture could not be read");
    QByteArray garbledTables = good;
    const qsizetype tables = garbledTables.indexOf("\xff\xc4"); // Huffman tables
    ASSERT_GT(tables, 0);
    // Starts writing 4 bytes past the marker, past its length field, so the table contents
    // themselves are filled with 0xff.
    garbledTables.replace(tables + 4, 40, QByteArray(40, '\xff'));
    // The flag is already set, so the decode sees itself abandoned from the start.
    auto gone = std::make_shared<std::atomic<bool>>(true);
    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeBudget::Abandoned abandoned;
        qint64 maxPixels;
        QString error;
    } cases[] = {
        { "empty", {}, {}, 0, unreadable },
        { "text", "not a picture", {}, 0, unreadable },
        { "header only", good.left(20), {}, 0, unreadable },
        { "frame of no size", claimingSize(good, 0, 0), {}, 0, unreadable },
        { "garbled tables", garbledTables, {}, 0, unreadable },
        { "larger than allowed", good, {}, 64 * 47, unreadable },
        { "abandoned", good, gone, 0, QStringLiteral("Cancelled") },
        { "progressive abandoned", progressiveJpeg(64, 48), gone, 0, QStringLiteral("Cancelled") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegDecoder::Request request;
        request.abandoned = c.abandoned;
        request.maxPixels = c.maxPixels;
        const JpegDecoder::Result result = JpegDecoder::decode(c.bytes, request);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(result.error, c.error);
    }
    // Scan data cut short still gives the whole picture (the rest grey),
    // as libjpeg does; files like that are refused before decoding.
    const QByteArray photo = testsupport::jpegBytes(photoLike(300, 200));
    const JpegDecoder::Result cut = JpegDecoder::decode(photo.left(photo.size() * 2 / 3), {});
    EXPECT_EQ(cut.error, QString());
    EXPECT_EQ(cut.image.size(), QSize(300, 200));
}

TEST_F(PictureFolder, ReadsEveryExifOrientationUprightAsQtDoes)
{
    const QByteArray plain = testsupport::jpegBytes(photoLike(60, 40));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray bytes = testsupport::withExifOrientation(plain, orientation);
        PictureFile file(write("o" + QByteArray::number(orientation) + ".jpg", bytes));
        ASSERT_TRUE(file.ok());
        const QImage ours = file.read();
        const QImage expected = referenceDecode(bytes, true);
        EXPECT_EQ(ours.size(), file.size());
        EXPECT_LE(meanDifference(ours, expected), 0.5);
    }
}
