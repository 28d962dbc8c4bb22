// Every picture type the program reads goes through the one pipeline: judged
// from its header, decoded at the size shown, turned upright, refused with a
// reason when it is damaged or claims too much.
#include "picture/bytereader.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace picturefixtures;
using testsupport::HeifCodec;
using testsupport::withGifSubBlockFlood;
using testsupport::withPngChunkFlood;
using testsupport::withWebpChunkFlood;

namespace
{

const QString Incomplete = QStringLiteral("The picture is incomplete");

QString tooLarge(int w, int h)
{
    return QStringLiteral("The picture is too large (%1x%2)").arg(w).arg(h);
}

// Left half red, right half blue, as the JPEG fixtures: a turn shows.
QImage halves(int w, int h)
{
    return testsupport::halves(QSize(w, h), qRgb(255, 0, 0), qRgb(0, 0, 255));
}

// The BMP with its header claiming w x h.
QByteArray bmpClaiming(QByteArray bmp, qint32 w, qint32 h)
{
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = char(quint32(w) >> (8 * i));
        bmp[22 + i] = char(quint32(h) >> (8 * i));
    }
    return bmp;
}

// Lossy formats shift a colour a little.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) < 40 && std::abs(qGreen(actual) - qGreen(expected)) < 40
        && std::abs(qBlue(actual) - qBlue(expected)) < 40;
}

class PictureTypes : public PictureFolder
{
protected:
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error; // empty: it decodes
        QSize size; // as shown
        // Where the red half and the blue half are shown, as shares of the
        // width and the height: upright, red is left.
        QPointF red = Left;
        QPointF blue = Right;
    };
    static constexpr QPointF Left { 0.2, 0.5 }, Right { 0.8, 0.5 }, Top { 0.5, 0.2 }, Bottom { 0.5, 0.8 };

    std::vector<Case> cases()
    {
        const QImage picture = halves(64, 32);
        const QByteArray png = testsupport::encodedBytes(picture, "PNG");
        const QByteArray webp = testsupport::encodedBytes(picture, "WEBP");
        const QByteArray gif = testsupport::gifBytes(picture);
        const QByteArray bmp = testsupport::encodedBytes(picture, "BMP");
        const QByteArray tiff = testsupport::encodedBytes(picture, "TIFF");
        const QByteArray heic = testsupport::heifBytes(picture);
        // Its coded data is at its end, after the header boxes.
        const QByteArray photo = testsupport::heifBytes(testsupport::photographic(64, 32));
        return {
            { "png", png, {}, { 64, 32 } },
            { "webp", webp, {}, { 64, 32 } },
            { "gif", gif, {}, { 64, 32 } },
            { "bmp", bmp, {}, { 64, 32 } },
            { "tiff", tiff, {}, { 64, 32 } },
            { "png turned", testsupport::encodedBytes(picture, "PNG", 6), {}, { 32, 64 }, Top, Bottom },
            { "png mirrored", testsupport::encodedBytes(picture, "PNG", 2), {}, { 64, 32 }, Right, Left },
            { "webp turned", testsupport::encodedBytes(picture, "WEBP", 8), {}, { 32, 64 }, Bottom, Top },
            { "tiff turned", testsupport::encodedBytes(picture, "TIFF", 6), {}, { 32, 64 }, Top, Bottom },
            { "heic", heic, {}, { 64, 32 } },
            { "heic turned", testsupport::heifBytes(picture, HeifCodec::Hevc, 6), {}, { 32, 64 }, Top,
                Bottom },
            { "heic turned back", testsupport::heifBytes(picture, HeifCodec::Hevc, 8), {}, { 32, 64 }, Bottom,
                Top },
            { "avif", testsupport::heifBytes(picture, HeifCodec::Av1), {}, { 64, 32 } },
            { "png cut", png.left(png.size() / 2), Incomplete, {} },
            { "webp cut", webp.left(webp.size() / 2), Incomplete, {} },
            { "gif cut", gif.left(gif.size() / 2), Incomplete, {} },
            { "bmp cut", bmp.left(bmp.size() / 2), Incomplete, {} },
            { "tiff cut", tiff.left(tiff.size() / 2), Incomplete, {} },
            { "heic cut in its data", photo.chopped(photo.size() / 4), Incomplete, {} },
            { "heic cut in its header", heic.left(heic.size() / 2), Incomplete, {} },
            { "png claiming 30000 x 30000", pngClaiming(30000, 30000), tooLarge(30000, 30000), {} },
            { "bmp claiming 16777217 x 16777217", bmpClaiming(bmp, 16777217, 16777217),
                QStringLiteral("Not a picture"), {} },
            { "bmp claiming a negative width", bmpClaiming(bmp, -2147483647 - 1, 16777216),
                QStringLiteral("Not a picture"), {} },
            { "heic claiming 30000 x 30000", testsupport::heifClaiming(30000, 30000), tooLarge(30000, 30000),
                {} },
            { "heic claiming 6000 x 6000", testsupport::heifClaiming(6000, 6000), tooLarge(6000, 6000), {} },
        };
    }
};

} // namespace

// The preview's path and the show's path read each file alike, by its
// content: every file is named ".jpg" here.
TEST_F(PictureTypes, EachTypeIsShownUprightAtTheSizeShownOrRefusedWithItsReason)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = write(QByteArray(c.name).replace(' ', '-') + ".jpg", c.bytes);
        // Half its size both ways: decoded scaled.
        const QSize bounds = c.size / 2;
        const PictureDecoder::Decoded preview = PictureDecoder::decodeToFit(path, bounds);
        const PictureDecoder::Decoded show = PictureDecoder::decode(path, bounds, {});
        EXPECT_EQ(preview.error.toStdString(), c.error.toStdString());
        EXPECT_EQ(show.error.toStdString(), c.error.toStdString());
        if (!c.error.isEmpty())
            continue;
        for (const PictureDecoder::Decoded& decoded : { preview, show }) {
            EXPECT_EQ(decoded.fullSize, c.size);
            EXPECT_EQ(decoded.image.size(), bounds);
            const QImage& image = decoded.image;
            const auto at = [&image](QPointF share) {
                return QPoint(int(share.x() * image.width()), int(share.y() * image.height()));
            };
            const QPoint red = at(c.red), blue = at(c.blue);
            EXPECT_TRUE(near(image.pixel(red), qRgb(255, 0, 0))) << Qt::hex << image.pixel(red);
            EXPECT_TRUE(near(image.pixel(blue), qRgb(0, 0, 255))) << Qt::hex << image.pixel(blue);
        }
    }
}

// A HEIC waits for its share of the budget like any picture, and gives up
// when nobody wants it any more.
TEST_F(PictureTypes, AHeicWaitingForMemoryIsAbandoned)
{
    const QString path = write("p.heic", testsupport::heifBytes(halves(64, 32)));
    const DecodeBudget::Share held = DecodeBudget::take(DecodeBudget::Bytes);
    ASSERT_TRUE(held.granted());
    auto abandoned = std::make_shared<std::atomic<bool>>(true);
    const PictureDecoder::Decoded decoded = PictureDecoder::decodeToFit(path, { 32, 16 }, abandoned);
    EXPECT_EQ(decoded.error.toStdString(), "Cancelled");
    EXPECT_TRUE(decoded.image.isNull());
}

// Phones store 12, 24 and 48 megapixels; each opens to be shown on a screen.
TEST_F(PictureTypes, APhonesLargestHeicFitsTheBudgetWhenShownOnAScreen)
{
    for (const QSize size : { QSize(4032, 3024), QSize(5712, 4284), QSize(8064, 6048) }) {
        SCOPED_TRACE(size.width());
        PictureFile file(write("phone.heic", testsupport::heifClaiming(size.width(), size.height())));
        ASSERT_TRUE(file.ok()) << file.errorString().toStdString();
        EXPECT_LE(file.decodeBytes(size.scaled(1920, 1080, Qt::KeepAspectRatio)), DecodeBudget::Bytes);
    }
}

// A picture shrunk straight from the codec's planes has the colours libheif's
// own conversion gives it.
TEST_F(PictureTypes, AHeicShrunkFromItsPlanesMatchesLibheifsConversion)
{
    const QString path = write("photo.heic", testsupport::heifBytes(testsupport::photographic(256, 192)));
    const PictureDecoder::Decoded shrunk = PictureDecoder::decodeToFit(path, { 128, 96 });
    ASSERT_TRUE(shrunk.ok()) << shrunk.error.toStdString();
    ASSERT_EQ(shrunk.image.size(), QSize(128, 96));
    PictureFile file(path);
    const QImage whole = file.read(); // converted by libheif, at full size
    ASSERT_EQ(whole.size(), QSize(256, 192));
    const QImage reference = whole.scaled(128, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb a = shrunk.image.pixel(x, y), b = reference.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(double(difference) / (128 * 96 * 3), 3.0);
}

// Files padded with millions of empty chunks or sub-blocks are judged by a
// walk that reads them in large strides: no longer than a blink, whatever
// the count, with the verdict a real file of that shape gets.
TEST_F(PictureTypes, FloodsOfChunksAreJudgedAtOnce)
{
    const QImage picture = halves(64, 32);
    const QByteArray png = testsupport::encodedBytes(picture, "PNG");
    const QByteArray gif = testsupport::gifBytes(picture);
    const QByteArray webp = testsupport::encodedBytes(picture, "WEBP", 6); // EXIF after the pixels
    const QString tooMany = QStringLiteral("The picture has too many chunks (over 100000)");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
        QSize size; // as shown, when it is shown
    } cases[] = {
        { "png of two million empty chunks", withPngChunkFlood(png, 2'000'000), tooMany, {} },
        { "png of five hundred empty chunks", withPngChunkFlood(png, 500), {}, { 64, 32 } },
        { "png cut in fifty thousand empty chunks", withPngChunkFlood(png, 50'000).left(300'000), Incomplete,
            {} },
        { "gif of ten million sub-blocks", withGifSubBlockFlood(gif, 10'000'000), {}, { 64, 32 } },
        { "gif cut in ten million sub-blocks", withGifSubBlockFlood(gif, 10'000'000).left(15'000'000),
            Incomplete, {} },
        { "webp of a million and a half empty chunks", withWebpChunkFlood(webp, 1'500'000), tooMany, {} },
        { "webp of a thousand empty chunks", withWebpChunkFlood(webp, 1000), {}, { 32, 64 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QByteArray(c.name).replace(' ', '-') + ".jpg", c.bytes);
        QElapsedTimer clock;
        clock.start();
        const PictureFile::Inspection judged = PictureFile::inspect(path);
        const qint64 elapsed = clock.elapsed();
        // Walked one chunk at a time, each of these took 5 to 25 s.
        EXPECT_LT(elapsed, 3000);
        EXPECT_EQ(judged.error.toStdString(), c.error.toStdString());
        EXPECT_EQ(judged.size, c.size);
        if (c.error.isEmpty()) {
            const PictureDecoder::Decoded decoded = PictureDecoder::decodeToFit(path, c.size);
            EXPECT_TRUE(decoded.ok()) << decoded.error.toStdString();
        }
    }
}

// The walks' reader: reads and skips that straddle its 64 KiB strides land
// on the same bytes as reading the device itself would.
TEST(ByteReader, ReadsAndSkipsAcrossItsStridesAsTheDeviceWould)
{
    QByteArray bytes(200'000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    bytes.replace(150'000, 20'000, QByteArray(20'000, '\xff')); // a long run
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    device.seek(10);
    ByteReader in(device);
    const auto at = [&bytes](qint64 i) { return int(uchar(bytes[i])); };
    EXPECT_EQ(in.size(), 200'000);
    EXPECT_EQ(in.get(), at(10));
    ASSERT_TRUE(in.skip(ByteReader::Stride - 20)); // inside the first stride
    char straddling[16];
    ASSERT_TRUE(in.read(straddling, 16)); // across its end
    EXPECT_EQ(QByteArray(straddling, 16), bytes.mid(ByteReader::Stride - 9, 16));
    ASSERT_TRUE(in.skip(80'000)); // past the stride read: a seek
    const qint64 there = in.pos();
    EXPECT_EQ(there, ByteReader::Stride + 7 + 80'000);
    EXPECT_EQ(in.get(), at(there));
    in.skip(150'000 - in.pos());
    EXPECT_EQ(in.skipRun(0xff, 100), -2); // a run longer than allowed
    in.skip(150'000 + 20'000 - 1 - in.pos());
    EXPECT_EQ(in.skipRun(0xff, 100), at(170'000));
    EXPECT_EQ(in.read(100'000), bytes.mid(170'001)); // what is left, no more
    EXPECT_EQ(in.get(), -1);
    EXPECT_FALSE(in.skip(1));
    EXPECT_EQ(in.skipRun(0xff, 100), -1);
}
