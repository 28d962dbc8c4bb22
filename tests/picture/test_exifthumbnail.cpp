/*
 * Tests the camera thumbnail kept in a JPEG's EXIF block. ExifThumbnail must find it, turn it
 * upright, reject broken, misplaced or oversized ones, and report the main frame's size. The
 * preview supply must show it before the full picture only for a preview request still kept. The
 * thumbnail and the picture must turn by one rule in JPEG, PNG and WebP, and long runs of fill
 * bytes must be passed quickly. Results are compared with Qt's reader by mean difference, or by
 * where the red half lands.
 */
#include "picture/exifthumbnail.h"
#include "picture/picturesupply.h"
#include "picture/preview.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"
#include "support/hostilefixtures.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace picturefixtures;
using testsupport::withFillBytes;

namespace
{

QBuffer& buffer(const QByteArray& bytes)
{
    // One static copy and device serve every call: each call closes the device and points it at a
    // new copy, so a returned reference is good only until the next call.
    static QByteArray copy;
    static QBuffer device;
    device.close();
    copy = bytes;
    device.setBuffer(&copy);
    device.open(QIODevice::ReadOnly);
    return device;
}

ExifThumbnail::Found findIn(const QByteArray& bytes)
{
    return ExifThumbnail::find(buffer(bytes));
}

// The thumbnail's link to its JPEG (tag 0x0201) pointed past the block.
QByteArray withThumbnailOffset(QByteArray bytes, quint32 offset)
{
    // An IFD entry is tag (2 bytes), type (2), count (4), value (4), so the value starts 8 bytes
    // after the tag. It is written low byte first: 60000 is 0xEA60, written as 60 EA 00 00.
    const qsizetype tag = bytes.indexOf(QByteArray("\x01\x02\x04\x00", 4)); // little-endian 0x0201, LONG
    EXPECT_GT(tag, 0);
    for (int i = 0; i < 4; ++i)
        bytes[tag + 8 + i] = char(offset >> (8 * i) & 0xff);
    return bytes;
}

using Thumbnails = PictureFolder;

} // namespace

TEST(ExifThumbnail, FindsTheThumbnailUprightAndIgnoresBrokenOnes)
{
    // 3:2, left half red, right half blue: a wrong turn shows.
    const QByteArray picture = jpeg(300, 200);
    const QByteArray thumb = jpeg(60, 40);
    // Padded to 4:3 with black bars above and below, as some cameras do.
    QImage padded(60, 45, QImage::Format_RGB32);
    padded.fill(Qt::black);
    for (int y = 3; y < 43; ++y)
        for (int x = 0; x < 60; ++x)
            padded.setPixel(x, y, x < 30 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QByteArray paddedThumb = testsupport::jpegBytes(padded, 95);

    struct Case {
        const char* name;
        QByteArray bytes;
        QSize upright; // of the thumbnail shown; invalid: none
    } cases[] = {
        { "none", picture, {} },
        { "orientation only", testsupport::withExifOrientation(picture, 6), {} },
        { "intel", testsupport::withExifThumbnail(picture, thumb), { 60, 40 } },
        { "motorola", testsupport::withExifThumbnail(picture, thumb, 1, true), { 60, 40 } },
        { "turned", testsupport::withExifThumbnail(picture, thumb, 6), { 40, 60 } },
        { "turned, motorola", testsupport::withExifThumbnail(picture, thumb, 8, true), { 40, 60 } },
        { "padded to another shape", testsupport::withExifThumbnail(picture, paddedThumb), { 60, 40 } },
        { "broken", testsupport::withExifThumbnail(picture, thumb.left(2) + QByteArray(300, 'x')), {} },
        { "cut", testsupport::withExifThumbnail(picture, thumb.left(thumb.size() / 3)), {} },
        { "past the block", withThumbnailOffset(testsupport::withExifThumbnail(picture, thumb), 60000), {} },
        { "claims a huge frame", testsupport::withExifThumbnail(picture, claimingSize(thumb, 30000, 30000)),
            {} },
        { "loop", withExifLoop(picture, 6), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExifThumbnail::Found found = findIn(c.bytes);
        // The main frame's size is reported in every case, even when the thumbnail is rejected.
        EXPECT_EQ(found.frame, QSize(300, 200));
        const QImage shown = ExifThumbnail::decodeUpright(found);
        // The result is null exactly when no thumbnail is expected.
        ASSERT_EQ(shown.isNull(), !c.upright.isValid());
        if (shown.isNull())
            continue;
        // Orientations 6 and 8 turn the 60 x 40 thumbnail to 40 x 60; the padded 60 x 45 one comes
        // back at 60 x 40, the main picture's shape.
        EXPECT_EQ(shown.size(), c.upright);
        // It shows what the picture shows, turned as Qt's reader turns it.
        QImageReader reader(&buffer(c.bytes));
        reader.setAutoTransform(true);
        const QImage picture
            = reader.read().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A mean difference under 16 allows for JPEG loss and rescaling.
        EXPECT_LT(meanDifference(shown, picture.convertToFormat(QImage::Format_RGB32)), 16);
    }
}

TEST_F(Thumbnails, ThePreviewShowsTheThumbnailFirstThenThePicture)
{
    const QByteArray thumb = testsupport::jpegBytes(QImage(64, 48, QImage::Format_RGB32), 80);
    const QString withThumb = write("camera.jpg", testsupport::withExifThumbnail(jpeg(1600, 1200), thumb, 6));
    const QString without = write("plain.jpg", jpeg(1600, 1200));
    // The thumbnail is cut after its first two bytes and followed by junk, so it cannot decode.
    const QString broken
        = write("broken.jpg", testsupport::withExifThumbnail(jpeg(1600, 1200), thumb.left(2) + "xxxxxxxx"));
    // The pane's size in device pixels bounds the decode; only a preview
    // shows the thumbnail first.
    const QSize pane(300, 300);
    PictureRequest notPreview = PictureRequest::preview(withThumb, pane);
    // The same file and size, but a purpose other than preview, so no thumbnail may show first.
    notPreview.purpose = PictureRequest::Purpose::Demonstration;
    struct Case {
        PictureRequest request;
        bool thumbnailShown;
    } cases[] = {
        { PictureRequest::preview(withThumb, pane), true },
        { notPreview, false },
        { PictureRequest::preview(without, pane), false },
        { PictureRequest::preview(broken, pane), false },
    };
    PictureSupply supply;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.path.toStdString() + (c.thumbnailShown ? " with thumbnail" : ""));
        QStringList order;
        QSize thumbnailSize, thumbnailFull;
        QSize decodedSize;
        const auto onThumbnail = QObject::connect(&supply, &PictureSupply::thumbnailReady,
            [&](const PictureRequest& r, const QImage& thumbnail, QSize fullSize) {
                order << "thumbnail " + r.path;
                thumbnailSize = thumbnail.size();
                thumbnailFull = fullSize;
            });
        const auto onFinished
            = QObject::connect(&supply, &PictureSupply::finished, [&](const PictureRequest& r) {
                  order << "picture " + r.path;
                  // The decoded result is looked up from the supply by its request.
                  decodedSize = supply.find(r)->image.size();
              });
        supply.request(c.request);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !supply.busy(); }, 5000));
        QObject::disconnect(onThumbnail);
        QObject::disconnect(onFinished);
        QStringList expected;
        if (c.thumbnailShown)
            expected << "thumbnail " + c.request.path;
        expected << "picture " + c.request.path;
        EXPECT_EQ(order, expected);
        if (c.thumbnailShown) {
            // Orientation 6 turns the 64 x 48 thumbnail to 48 x 64 and the 1600 x 1200 frame to
            // 1200 x 1600.
            EXPECT_EQ(thumbnailSize, QSize(48, 64)); // turned upright
            EXPECT_EQ(thumbnailFull, QSize(1200, 1600));
        }
        // Fitting in 300 x 300: the upright 1200 x 1600 becomes 225 x 300, and the others' 1600 x
        // 1200 becomes 300 x 225.
        EXPECT_EQ(decodedSize, c.request.path == withThumb ? QSize(225, 300) : QSize(300, 225));
    }

    // A thumbnail never shows for a selection that has moved on.
    QStringList thumbnails;
    QObject::connect(&supply, &PictureSupply::thumbnailReady,
        [&](const PictureRequest& r, const QImage&, QSize) { thumbnails << r.path; });
    supply.keep({});
    supply.request(PictureRequest::preview(withThumb, pane));
    // The kept set moves to the plain file before the camera file's thumbnail can arrive; the
    // plain file has no thumbnail, so the list must stay empty.
    supply.keep({ PictureRequest::preview(without, pane) });
    supply.request(PictureRequest::preview(without, pane));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !supply.busy(); }, 5000));
    // A short wait lets any queued signal still arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(thumbnails.isEmpty()) << thumbnails.join(' ').toStdString();
}

namespace
{

// Left half red, right half blue: a turn shows.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return image;
}

enum class RedSide { Left, Top, Right };

// Where the stored picture's red half shows, and the shape it shows in.
void expectTurned(const QImage& image, RedSide red)
{
    ASSERT_FALSE(image.isNull());
    // Only a quarter turn (red on top) makes the 64 x 32 picture taller than wide.
    EXPECT_EQ(image.height() > image.width(), red == RedSide::Top) << image.width() << "x" << image.height();
    const auto colour = [&image](double x, double y) {
        return image.pixelColor(int(x * image.width()), int(y * image.height()));
    };
    // Samples at 20% and 80% across the axis the halves divide on.
    const QColor near = red == RedSide::Top ? colour(0.5, 0.2) : colour(0.2, 0.5);
    const QColor far = red == RedSide::Top ? colour(0.5, 0.8) : colour(0.8, 0.5);
    // When red shows on the right, the far sample is the red one.
    const QColor& shownRed = red == RedSide::Right ? far : near;
    const QColor& shownBlue = red == RedSide::Right ? near : far;
    EXPECT_GT(shownRed.red(), 180);
    EXPECT_LT(shownRed.blue(), 80);
    EXPECT_GT(shownBlue.blue(), 180);
    EXPECT_LT(shownBlue.red(), 80);
}

} // namespace

// Whatever the EXIF block holds, the camera's thumbnail and the picture turn
// alike, in a JPEG, a PNG or a WebP: the first orientation entry counts, and
// only as the SHORT of 1..8 the EXIF standard writes.
TEST_F(Thumbnails, TheThumbnailAndThePictureTurnByOneRuleInEveryFormat)
{
    using testsupport::ExifEntry;
    constexpr quint16 Turn = 0x0112, Width = 0x0100, Short = 3, Long = 4;
    const struct Case {
        const char* name;
        std::vector<ExifEntry> entries;
        RedSide red;
    } cases[] = {
        { "short 3", { { Turn, Short, 3 } }, RedSide::Right },
        { "short 6 after another tag", { { Width, Long, 64 }, { Turn, Short, 6 } }, RedSide::Top },
        { "twice, 6 then 3", { { Turn, Short, 6 }, { Turn, Short, 3 } }, RedSide::Top },
        { "long 6", { { Turn, Long, 6 } }, RedSide::Left },
        { "long 6, then short 3", { { Turn, Long, 6 }, { Turn, Short, 3 } }, RedSide::Left },
        { "absent", { { Width, Long, 64 } }, RedSide::Left },
        { "out of range", { { Turn, Short, 9 } }, RedSide::Left },
        { "zero", { { Turn, Short, 0 } }, RedSide::Left },
    };
    const QImage picture = halves(64, 32);
    const QByteArray thumbnail = testsupport::jpegBytes(halves(32, 16), 95);
    for (const Case& c : cases) {
        const QByteArray tiff = testsupport::exifTiff(c.entries, thumbnail);
        for (const char* format : { "JPEG", "PNG", "WEBP" }) {
            SCOPED_TRACE(std::string(c.name) + " in " + format);
            // Spaces become dashes and commas are dropped: "long 6, then short 3" becomes
            // long-6-then-short-3.PNG.
            const QString path = write(QByteArray(c.name).replace(' ', '-').replace(',', "") + "." + format,
                testsupport::encodedWithExif(picture, format, tiff));
            const PictureDecoder::Decoded decoded = PictureDecoder::decodeToFit(path, QSize(64, 64));
            ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
            // The picture fits in 64 x 64 unscaled, so the full size equals the decoded size.
            EXPECT_EQ(decoded.fullSize, decoded.image.size());
            expectTurned(decoded.image, c.red);
            if (QByteArray(format) != "JPEG")
                continue; // the camera's thumbnail lives in JPEGs only
            const Preview::PreviewPicture shown = Preview::loadThumbnail(path);
            ASSERT_TRUE(shown.ok()) << shown.error.toStdString();
            // The thumbnail reports the full picture's upright size, the same as the decode.
            EXPECT_EQ(shown.fullSize, decoded.fullSize);
            expectTurned(shown.image, c.red);
        }
    }
}

// Fill bytes before a marker are passed over in large strides; a run no
// camera writes (64 MB) ends the search at once instead of holding up the
// preview's start for seconds.
TEST(ExifThumbnail, ARunOfFillBytesIsPassedQuicklyAndBounded)
{
    const QByteArray camera = testsupport::withExifThumbnail(jpeg(300, 200), jpeg(60, 40));
    const struct Case {
        const char* name;
        qint64 fill;
        bool found;
    } cases[] = {
        { "a few", 7, true },
        { "a megabyte", 1 << 20, true },
        { "64 MB", qint64(64) << 20, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer& device = buffer(withFillBytes(camera, c.fill));
        QElapsedTimer clock;
        clock.start();
        const ExifThumbnail::Found found = ExifThumbnail::find(device);
        // Read a byte at a time, the 64 MB took 1.3 s.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(found.frame.isValid(), c.found);
        // When the search stops, neither the frame nor the JPEG bytes are reported.
        EXPECT_EQ(!found.jpeg.isEmpty(), c.found);
    }
}
