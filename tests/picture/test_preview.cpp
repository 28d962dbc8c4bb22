#include "picture/jpegcheck.h"
#include "base/pathcodec.h"
#include "picture/preview.h"
#include "picture/previewloader.h"

#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

using Preview::loadPreviewPicture;
using Preview::PreviewFit;

namespace
{

// Left half red, right half blue, so that a turn shows.
QByteArray jpeg(int w, int h, int quality = 90, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return testsupport::jpegBytes(image, quality);
}

QByteArray progressiveJpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// Overwrites the size in the frame header (baseline or progressive).
QByteArray claimingSize(QByteArray bytes, int w, int h)
{
    qsizetype sof = bytes.indexOf("\xff\xc0");
    if (sof < 0)
        sof = bytes.indexOf("\xff\xc2");
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = char(h >> 8);
    bytes[sof + 6] = char(h & 0xff);
    bytes[sof + 7] = char(w >> 8);
    bytes[sof + 8] = char(w & 0xff);
    return bytes;
}

class PreviewLoad : public ::testing::Test
{
protected:
    // Written byte by byte, so that a name that is not UTF-8 stays exact.
    QString write(const QByteArray& name, const QByteArray& content)
    {
        const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        return PathCodec::decode(path);
    }
    // QTemporaryDir cannot remove a name that is not UTF-8; the standard
    // library works on the bytes.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(PreviewFit, FitsTheOwnSizeIntoThePaneInsideNeverEnlarging)
{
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
    for (const Case& c : cases) {
        const QRectF r = PreviewFit(c.picture, c.pane);
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height());
    }
}

TEST(PreviewDetails, StatusTextWithAndWithoutDimensions)
{
    EXPECT_EQ(Preview::DetailsText("1,234,567", "2003/11/05 01:56:37", QSize(640, 480)),
        QStringLiteral("1,234,567 bytes, 2003/11/05 01:56:37, 640x480"));
    EXPECT_EQ(Preview::DetailsText("1,234,567", "2003/11/05 01:56:37", QSize()),
        QStringLiteral("1,234,567 bytes, 2003/11/05 01:56:37"));
}

TEST_F(PreviewLoad, TurnsThePictureUprightAndReportsItsUprightSize)
{
    const QString path = write("turned-\xe9.jpg", testsupport::withExifOrientation(jpeg(40, 20), 6)); // 90 degrees clockwise
    Preview::PreviewPicture full = loadPreviewPicture(path, QSize(1920, 1080));
    ASSERT_TRUE(full.ok()) << full.error.toStdString();
    EXPECT_EQ(full.fullSize, QSize(20, 40));
    EXPECT_EQ(full.image.size(), QSize(20, 40));
    const QColor top = full.image.pixelColor(10, 5), bottom = full.image.pixelColor(10, 35);
    EXPECT_GT(top.red(), 200); // the left (red) half is now on top
    EXPECT_GT(bottom.blue(), 200);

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
    EXPECT_EQ(screen.image.size(), QSize(1440, 1080));

    // Even decoded at full size (past Qt's 128 MB default limit) it opens.
    Preview::PreviewPicture whole = loadPreviewPicture(path, QSize(8000, 6000));
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    EXPECT_EQ(whole.image.size(), QSize(8000, 6000));
}

TEST_F(PreviewLoad, BadFilesFailWithAnError)
{
    const QByteArray good = jpeg(64, 48);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        { "empty.jpg", QByteArray() },
        { "text.jpg", QByteArray("not a picture at all") },
        { "header-only.jpg", good.left(20) },
        { "truncated.jpg", good.left(good.size() / 2) },
        { "no-end.jpg", good.chopped(2) },
        { "hostile.jpg", claimingSize(good, 65535, 65535) },
        { "giant.jpg", claimingSize(good, 20000, 20000) },
        { "overflow.jpg", claimingSize(good, 65535, 65535).left(good.size() / 2) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Preview::PreviewPicture p = loadPreviewPicture(write(c.name, c.content), QSize(1920, 1080));
        EXPECT_FALSE(p.ok());
        EXPECT_FALSE(p.error.isEmpty());
        EXPECT_TRUE(p.image.isNull());
    }
    // The giants are refused on their header alone, before any decoding.
    for (const char* giant : { "giant.jpg", "progressive-giant.jpg" }) {
        const QString error
            = loadPreviewPicture(write(giant,
                                     giant[0] == 'g' ? claimingSize(good, 20000, 20000)
                                                     : claimingSize(progressiveJpeg(64, 48), 12000, 9000)),
                QSize(1920, 1080))
                  .error;
        EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << giant << ": " << error.toStdString();
    }
    EXPECT_FALSE(loadPreviewPicture(write("gone.jpg", good) + "-missing", QSize(100, 100)).error.isEmpty());
    EXPECT_TRUE(loadPreviewPicture(write("good.jpg", good), QSize(100, 100)).ok());
}

namespace
{

bool complete(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return JpegCheck::isComplete(buffer);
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
    const int length = int(thumb.size()) + 8;
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += QByteArray("Exif\0\0", 6) + thumb;
    thumbnailed.insert(2, app1);
    QByteArray motion = plain + QByteArray(200000, '\xff')
        + QByteArray("\xff\xda\x00\x10"
                     "ftypmp42",
            12);

    for (const QByteArray& good : { plain, progressive, thumbnailed, motion })
        EXPECT_TRUE(complete(good));
    for (const QByteArray& whole : { plain, progressive, thumbnailed }) {
        for (int cut = 1; cut < 8; ++cut)
            EXPECT_FALSE(complete(whole.left(whole.size() * cut / 8))) << cut;
        EXPECT_FALSE(complete(whole.chopped(1)));
        EXPECT_FALSE(complete(whole.chopped(2)));
    }
    EXPECT_FALSE(complete(thumbnailed.left(2 + app1.size() + 20))); // cut just after the thumbnail
    EXPECT_FALSE(complete(QByteArray()));
    EXPECT_FALSE(complete(QByteArray("\xff\xd8", 2)));
    EXPECT_FALSE(complete(QByteArray("\xff\xd8\xff\xe0\x00\x01", 6))); // length below its own size
}

TEST_F(PreviewLoad, APictureWithDataAfterItsEndStillLoads)
{
    const QByteArray motion = jpeg(64, 48) + QByteArray(300000, '\x42');
    const Preview::PreviewPicture p = loadPreviewPicture(write("motion.jpg", motion), QSize(100, 100));
    EXPECT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.fullSize, QSize(64, 48));
}

TEST_F(PreviewLoad, OnlyTheLatestRequestIsReportedOffTheUiThread)
{
    const QString first = write("first.jpg", jpeg(4000, 3000, 60));
    const QString second = write("second.jpg", jpeg(40, 30));
    PreviewLoader loader;
    QStringList reported;
    QSize reportedSize;
    QObject::connect(&loader, &PreviewLoader::loaded, [&](const QString& tag, const Preview::PreviewPicture& p) {
        reported << tag;
        reportedSize = p.fullSize;
    });

    loader.load(first, QSize(1920, 1080));
    loader.load(second, QSize(1920, 1080)); // the selection moved on
    EXPECT_TRUE(loader.pending());
    for (int i = 0; i < 1000 && loader.pending(); ++i)
        QTest::qWait(5);
    QTest::qWait(50); // a superseded result would arrive by now
    EXPECT_EQ(reported, QStringList{second});
    EXPECT_EQ(reportedSize, QSize(40, 30));

    loader.load(first, QSize(1920, 1080));
    loader.cancel(); // a new listing: nothing of the old one is reported
    EXPECT_FALSE(loader.pending());
    QTest::qWait(300);
    EXPECT_EQ(reported, QStringList{second});
}
