/*
 * Tests the preview pane. PreviewFit places a picture's own size inside a pane, shrinking but
 * never enlarging and centring the result. loadPreviewPicture reads a file upright at a size
 * bounded by the requested screen, reports the upright full size, and refuses a whole-size load
 * past its limit. JpegCheck::inspect walks JPEG segments to decide whether the last scan ended,
 * stopping at a flood of segments. PreviewLoad reuses the PictureFolder fixture for files written
 * to disk.
 */
#include "picture/jpegcheck.h"
#include "picture/preview.h"

#include "picturefixtures.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using Preview::loadPreviewPicture;
using Preview::PreviewFit;

using namespace picturefixtures;

namespace
{

using PreviewLoad = PictureFolder;

} // namespace

TEST(PreviewFit, FitsTheOwnSizeIntoThePaneInsideNeverEnlarging)
{
    // The scale is the smaller of the two ratios, capped at 1. For 800x300 in 400x300 that is
    // min(0.5, 1) = 0.5, giving 400x150 centred at y = (300 - 150) / 2 = 75. A zero-sized picture
    // or pane gives an empty rectangle.
    struct Case {
        QSizeF picture, pane;
        QRectF expected;
    } cases[] = {
        { { 100, 80 }, { 400, 300 }, { 150, 110, 100, 80 } }, // fits: own size, centred
        { { 400, 300 }, { 400, 300 }, { 0, 0, 400, 300 } }, // exactly fits: not a pixel larger
        { { 800, 300 }, { 400, 300 }, { 0, 75, 400, 150 } }, // width is the tighter limit
        { { 800, 600 }, { 400, 300 }, { 0, 0, 400, 300 } }, // equal ratios fill the width
        { { 300, 600 }, { 400, 300 }, { 125, 0, 150, 300 } }, // height is the tighter limit
        { { 401, 10 }, { 400, 300 }, { 0, 150 - 10 * 400.0 / 401 / 2, 400, 10 * 400.0 / 401 } },
        { { 0, 0 }, { 400, 300 }, {} },
        { { 100, 80 }, { 0, 300 }, {} },
    };
    // Each edge is compared with EXPECT_DOUBLE_EQ, so fractional results such as the 401-wide case
    // must match to within a few ulps.
    for (const Case& c : cases) {
        const QRectF r = PreviewFit(c.picture, c.pane);
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height());
    }
}

TEST_F(PreviewLoad, TurnsThePictureUprightAndReportsItsUprightSize)
{
    // The name holds a non-ASCII character to carry the path through file-name encoding;
    // orientation 6 turns the 40x20 picture into 20x40.
    const QString path
        = write("turned-\xe9.jpg", testsupport::withExifOrientation(jpeg(40, 20), 6)); // 90 degrees clockwise
    Preview::PreviewPicture full = loadPreviewPicture(path, QSize(1920, 1080));
    ASSERT_TRUE(full.ok()) << full.error.toStdString();
    EXPECT_EQ(full.fullSize, QSize(20, 40));
    EXPECT_EQ(full.image.size(), QSize(20, 40));
    // Sampled at x = 10 in the 20-wide upright image, a quarter and three quarters down, well away
    // from the colour boundary at y = 20.
    const QColor top = full.image.pixelColor(10, 5), bottom = full.image.pixelColor(10, 35);
    EXPECT_GT(top.red(), 200); // the left (red) half is now on top
    EXPECT_GT(bottom.blue(), 200);

    // A 10x10 bound halves the 20x40 upright picture to 5x10, while fullSize still reports 20x40.
    Preview::PreviewPicture small = loadPreviewPicture(path, QSize(10, 10));
    ASSERT_TRUE(small.ok()) << small.error.toStdString();
    EXPECT_EQ(small.fullSize, QSize(20, 40));
    EXPECT_EQ(small.image.size(), QSize(5, 10));
}

TEST_F(PreviewLoad, ABigCameraPictureStillPreviewsAndIsHeldAtScreenSize)
{
    const QString path = write("big.jpg", jpeg(8000, 6000, 30));
    Preview::PreviewPicture screen = loadPreviewPicture(path, QSize(1920, 1080));
    ASSERT_TRUE(screen.ok()) << screen.error.toStdString();
    EXPECT_EQ(screen.fullSize, QSize(8000, 6000));
    // 1920x1080 bounds 8000x6000 by height: 1080/6000 = 0.18, giving 1440x1080.
    EXPECT_EQ(screen.image.size(), QSize(1440, 1080));
    // 3840x2880 has the picture's own 4:3 ratio, so both limits give exactly that size.
    const Preview::PreviewPicture large = loadPreviewPicture(path, QSize(3840, 2880));
    EXPECT_EQ(large.image.size(), QSize(3840, 2880)) << large.error.toStdString();

    // Whole, it would need 192 MB in one buffer: refused before decoding.
    const Preview::PreviewPicture whole = loadPreviewPicture(path, QSize());
    // An empty QSize asks for full size; the refusal leaves the image null and puts the dimensions
    // in the error text.
    EXPECT_TRUE(whole.image.isNull());
    EXPECT_EQ(whole.error, QStringLiteral("The picture is too large (8000x6000)"));
}

namespace
{

// Inspects a copy, because QBuffer wraps a non-const QByteArray; only the complete flag is
// returned.
bool complete(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return JpegCheck::inspect(buffer).complete;
}

} // namespace

TEST(JpegCheck, FindsTheEndOfTheLastScan)
{
    const QByteArray plain = jpeg(300, 200);
    const QByteArray progressive = progressiveJpeg(300, 200);
    // A thumbnail inside APP1 holds an end marker of its own.
    QByteArray thumbnailed = plain;
    const QByteArray thumb = jpeg(16, 16);
    QByteArray app1("\xff\xe1", 2);
    // The APP1 length counts its own two length bytes, the six-byte Exif header and the thumbnail,
    // hence size + 8.
    const int length = int(thumb.size()) + 8;
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += QByteArray("Exif\0\0", 6) + thumb;
    // Inserted at offset 2, straight after the start-of-image marker, so the thumbnail's end
    // marker comes before the main frame.
    thumbnailed.insert(2, app1);
    // Trailing data after the real end: a long run of 0xFF bytes, then bytes shaped like a scan
    // header followed by a video box type. None of it may be taken as an unfinished scan.
    QByteArray motion = plain + QByteArray(200000, '\xff')
        + QByteArray("\xff\xda\x00\x10"
                     "ftypmp42",
            12);

    for (const QByteArray& good : { plain, progressive, thumbnailed, motion })
        EXPECT_TRUE(complete(good));
    // Cuts at each eighth, and one or two bytes short of the end, must all be incomplete; the
    // two-byte end marker is partly or wholly removed by the chops.
    for (const QByteArray& whole : { plain, progressive, thumbnailed }) {
        for (int cut = 1; cut < 8; ++cut)
            EXPECT_FALSE(complete(whole.left(whole.size() * cut / 8))) << cut;
        EXPECT_FALSE(complete(whole.chopped(1)));
        EXPECT_FALSE(complete(whole.chopped(2)));
    }
    EXPECT_FALSE(complete(thumbnailed.left(2 + app1.size() + 20))); // cut just after the thumbnail
    EXPECT_FALSE(complete(QByteArray()));
    // Only the start-of-image marker, with no frame or scan after it.
    EXPECT_FALSE(complete(QByteArray("\xff\xd8", 2)));
    EXPECT_FALSE(complete(QByteArray("\xff\xd8\xff\xe0\x00\x01", 6))); // length below its own size
}

TEST(JpegCheck, StopsAtAFloodOfSegmentsAnywhere)
{
    const QByteArray plain = jpeg(30, 20);
    // Takes the bytes by value so the buffer wraps a local copy.
    const auto shape = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return JpegCheck::inspect(buffer);
    };
    // The encoder's own segments (APP0, tables, frame, scan) count too.
    const JpegCheck::Shape within = shape(withCommentFlood(plain, JpegCheck::MaxSegments - 16));
    EXPECT_TRUE(within.complete);
    EXPECT_FALSE(within.segmentFlood);
    const JpegCheck::Shape flood = shape(withCommentFlood(plain, JpegCheck::MaxSegments + 1));
    EXPECT_FALSE(flood.complete);
    EXPECT_TRUE(flood.segmentFlood);
    // After the frame header they count as well: a long tail of comments
    // before the end is the same flood.
    QByteArray tail = plain;
    // size() - 2 places the comments just before the end-of-image marker, after the scan data.
    tail.insert(tail.size() - 2, withCommentFlood(QByteArray(), JpegCheck::MaxSegments + 1));
    EXPECT_FALSE(shape(tail).complete);
    EXPECT_TRUE(shape(tail).segmentFlood);
}
