// HEIC, HEIF and AVIF pictures are judged from their boxes and the parameter
// sets of their coded streams before libheif decodes anything: a stream
// larger than its header states, a stream of many pictures, a grid whose
// tiles do not fit it, items that refer to each other are refused with
// their reasons at once; the memory a decode holds is counted from what
// the decoder really allocates; grids are shrunk a row of tiles at a time.
#include "picture/colourconversion.h"
#include "picture/heifbudget.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"

#include "picturefixtures.h"
#include "support/heiffixtures.h"

#include <QElapsedTimer>
#include <QPainter>
#include <gtest/gtest.h>

using namespace picturefixtures;
using namespace testsupport;

namespace
{

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool near(QRgb actual, QColor expected)
{
    return std::abs(qRed(actual) - expected.red()) < 24 && std::abs(qGreen(actual) - expected.green()) < 24
        && std::abs(qBlue(actual) - expected.blue()) < 24;
}

QString disagrees(const char* what, QSize coded, QSize stated)
{
    return QStringLiteral("The picture's %1 (%2x%3) disagrees with its header (%4x%5)")
        .arg(QLatin1String(what))
        .arg(coded.width())
        .arg(coded.height())
        .arg(stated.width())
        .arg(stated.height());
}

class HeifPictures : public PictureFolder
{
protected:
    void SetUp() override
    {
        hevc = codedPicture(filled(64, 64, QColor(40, 200, 90)));
        av1 = codedPicture(filled(64, 64, QColor(40, 200, 90)), HeifCodec::Av1);
        ASSERT_TRUE(hevc.valid());
        ASSERT_TRUE(av1.valid());
    }

    CodedPicture hevc, av1;
};

} // namespace

// Each is a few hundred bytes, and each would have the decoder allocate
// hundreds of megabytes or decode for seconds.
TEST_F(HeifPictures, HostileFilesAreRefusedWithTheirReasonsBeforeAnythingIsDecoded)
{
    const CodedPicture huge = codingSize(hevc, 8192, 8192);
    const std::vector<HeifItem> aLoop { { 1, "hvc1", false, { hevc.config, ispeBox(64, 64), alphaBox() },
                                            hevc.data },
        { 2, "hvc1", true, { hevc.config, ispeBox(64, 64), alphaBox() }, hevc.data } };
    const std::vector<HeifItem> itsOwnSource { { 1, "iden", false, { ispeBox(64, 64) }, {} } };
    // Two rows of two tiles, three of them there.
    const std::vector<HeifItem> threeTiles { { 1, "grid", false, { ispeBox(128, 128) },
                                                 QByteArray::fromHex("0000010100800080"), true },
        { 2, "hvc1", true, { hevc.config, ispeBox(64, 64) }, hevc.data } };
    CodedPicture flood = hevc;
    flood.data = QByteArray(4 * 9000, '\0') + flood.data;
    QImage larger = filled(256, 256, QColor(40, 200, 90));
    // Metadata that is the whole picture's data, fifty times: libheif reads
    // and keeps each when it opens the file.
    std::vector<HeifItem> sameData { { 1, "hvc1", false, { hevc.config, ispeBox(64, 64) },
        padded(hevc, 4096).data } };
    std::vector<HeifReference> describing;
    for (quint32 id = 2; id < 52; ++id) {
        sameData.push_back({ id, "Exif", true, {}, {}, false, 1 });
        describing.push_back({ "cdsc", id, { 1 } });
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    } const cases[] = {
        { "hevc coding 8192 x 8192 stating 64 x 64", heifStating(huge, 64, 64),
            disagrees("coded size", { 8192, 8192 }, { 64, 64 }) },
        { "hevc coding 16384 x 16384 stating 64 x 64", heifStating(codingSize(hevc, 16384, 16384), 64, 64),
            disagrees("coded size", { 16384, 16384 }, { 64, 64 }) },
        { "a parameter set in the data coding 8192 x 8192",
            heifStating(parameterSetInData(hevc, 8192, 8192), 64, 64),
            disagrees("coded size", { 8192, 8192 }, { 64, 64 }) },
        { "av1 coding 256 x 256 stating 64 x 64", heifStating(codedPicture(larger, HeifCodec::Av1), 64, 64),
            disagrees("coded size", { 256, 256 }, { 64, 64 }) },
        { "eight pictures of 2048 x 2048", heifStating(repeated(codingSize(hevc, 2048, 2048), 8), 2048, 2048),
            QStringLiteral("The picture's coded data holds 8 pictures") },
        { "two av1 frames", heifStating(repeated(av1, 2), 64, 64),
            QStringLiteral("The picture's coded data holds 2 pictures") },
        { "a flood of empty units", heifStating(flood, 64, 64),
            QStringLiteral("The picture's coded data has too many parts") },
        { "a grid of one 8192 x 8192 tile stating 64 x 64", heifGrid(huge, 1, 1, { 64, 64 }, { 8192, 8192 }),
            QStringLiteral("The picture's tiles do not fit its grid") },
        { "a grid's tile coding more than it states", heifGrid(huge, 2, 2, { 128, 128 }, { 64, 64 }, true),
            disagrees("coded size", { 8192, 8192 }, { 64, 64 }) },
        { "a grid of 4160 tiles", heifGrid(hevc, 65, 64, { 4096, 4160 }, { 64, 64 }),
            QStringLiteral("The picture has too many tiles (4160)") },
        { "a grid larger than its header",
            heifFile(
                { { 1, "grid", false, { ispeBox(64, 64) }, QByteArray::fromHex("0000000020002000"), true },
                    { 2, "hvc1", true, { hevc.config, ispeBox(64, 64) }, hevc.data } },
                1, { { "dimg", 1, { 2 } } }),
            disagrees("grid", { 8192, 8192 }, { 64, 64 }) },
        { "a grid missing a tile", heifFile(threeTiles, 1, { { "dimg", 1, { 2, 2, 2 } } }),
            QStringLiteral("The picture's grid is missing tiles") },
        { "an identity of itself", heifFile(itsOwnSource, 1, { { "dimg", 1, { 1 } } }),
            QStringLiteral("The picture's items refer to each other in a loop") },
        { "two pictures each the other's alpha",
            heifFile(aLoop, 1, { { "auxl", 1, { 2 } }, { "auxl", 2, { 1 } } }),
            QStringLiteral("The picture's items refer to each other in a loop") },
        { "metadata naming the picture's data fifty times", heifFile(sameData, 1, describing),
            QStringLiteral("The picture's data claims more than its file holds") },
        // libheif reads nothing for it, and dav1d, given nothing, keeps
        // memory that is never freed.
        { "an avif whose data's length is unstated",
            heifFile({ { 1, "av01", false, { av1.config, ispeBox(64, 64) }, av1.data, false, 0, true } }, 1,
                {}, true),
            QStringLiteral("The picture's coded data could not be read") },
        { "a grid repeating a tile", heifGrid(hevc, 2, 2, { 128, 128 }, { 64, 64 }),
            QStringLiteral("The picture's grid repeats a tile") },
        { "5000 x 5000 from a few bytes", heifStating(codingSize(hevc, 5000, 5000), 5000, 5000),
            QStringLiteral("The picture's coded data is too small for its size") },
        { "a grid of twenty 2048 x 2048 tiles",
            heifGrid(padded(codingSize(hevc, 2048, 2048), 512), 4, 5, { 10240, 8192 }, { 2048, 2048 }, true),
            QStringLiteral("The picture is too large to decode (83 megapixels coded)") },
        // Its coded data as large as its size needs: the decoder's memory
        // is what refuses it.
        { "an honest 8192 x 8192", heifStating(padded(huge, 8192), 8192, 8192),
            QStringLiteral("The picture is too large (8192x8192)") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_LT(c.bytes.size(), 64 * 1024);
        const QString path = write(QByteArray(c.name).replace(' ', '-') + ".heic", c.bytes);
        QElapsedTimer timer;
        timer.start();
        const PictureDecoder::Decoded decoded = PictureDecoder::decodeToFit(path, { 64, 64 });
        EXPECT_EQ(decoded.error.toStdString(), c.reason.toStdString());
        EXPECT_TRUE(decoded.image.isNull());
        // A generous bound against a runaway decode; they end at once.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

// The budget counts the decoder's planes at the size the stream codes,
// however little of the picture is shown.
TEST_F(HeifPictures, ASinglePictureIsBudgetedAtItsCodedSize)
{
    // Coded at 2048 x 2048, stated 2000 x 2000: within a coding block's padding.
    PictureFile blockPadded(write("padded.heic", heifStating(codingSize(hevc, 2048, 2048), 2000, 2000)));
    ASSERT_TRUE(blockPadded.ok()) << blockPadded.errorString().toStdString();
    EXPECT_GE(blockPadded.decodeBytes({ 100, 100 }), 2048LL * 2048 * 9 / 2);
    // 24 megapixels in one coded picture fit; 30 do not, whatever size
    // they are shown at (libde265's planes, their block data and libheif's
    // copy: 4.5 bytes a pixel).
    // (Padded with filler, as a real picture's data would be that large.)
    PictureFile fits(write("24.heic", heifStating(padded(codingSize(hevc, 6000, 4000), 4096), 6000, 4000)));
    ASSERT_TRUE(fits.ok()) << fits.errorString().toStdString();
    EXPECT_LE(fits.decodeBytes({ 1920, 1280 }), DecodeBudget::Bytes);
    PictureFile tooLarge(
        write("30.heic", heifStating(padded(codingSize(hevc, 5504, 5504), 4096), 5504, 5504)));
    EXPECT_EQ(tooLarge.errorString().toStdString(), "The picture is too large (5504x5504)");
}

// Four tiles of four colours: each lands where the grid puts it, shrunk or
// clipped, and the region's rows are read without putting the grid together.
TEST_F(HeifPictures, AGridIsShrunkARowOfTilesAtATime)
{
    const QColor colours[]
        = { QColor(220, 30, 30), QColor(30, 30, 220), QColor(30, 200, 30), QColor(230, 230, 40) };
    std::vector<CodedPicture> tiles;
    for (const QColor& colour : colours)
        tiles.push_back(codedPicture(filled(64, 64, colour)));
    const QString path = write("four.heic", heifGridOf(tiles, 2, 2, { 128, 128 }, { 64, 64 }));
    const PictureDecoder::Decoded shrunk = PictureDecoder::decodeToFit(path, { 32, 32 });
    ASSERT_TRUE(shrunk.ok()) << shrunk.error.toStdString();
    ASSERT_EQ(shrunk.image.size(), QSize(32, 32));
    const QPoint at[] = { { 8, 8 }, { 24, 8 }, { 8, 24 }, { 24, 24 } };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(shrunk.image.pixel(at[i]), colours[i]))
            << i << " " << Qt::hex << shrunk.image.pixel(at[i]);
    // The top right tile alone, and the bottom row across both tiles.
    PictureFile file(path);
    const QImage topRight = file.read({ 16, 16 }, QRect(64, 0, 64, 64));
    ASSERT_EQ(topRight.size(), QSize(16, 16)) << file.errorString().toStdString();
    EXPECT_TRUE(near(topRight.pixel(8, 8), colours[1]));
    const QImage bottom = file.read({ 32, 8 }, QRect(0, 96, 128, 32));
    ASSERT_EQ(bottom.size(), QSize(32, 8)) << file.errorString().toStdString();
    EXPECT_TRUE(near(bottom.pixel(4, 4), colours[2]));
    EXPECT_TRUE(near(bottom.pixel(28, 4), colours[3]));
}

// A phone's 48 megapixels in tiles of 512: shown on a screen, the decode
// holds a row of tiles and one tile's decoder, not the grid put together
// in RGB 4:4:4 as libheif would (3 bytes a pixel, then its conversion).
TEST_F(HeifPictures, APhonesGridIsBudgetedARowOfTilesAtATime)
{
    const CodedPicture tile = padded(codingSize(hevc, 512, 512), 32);
    PictureFile phone(write("phone.heic", heifGrid(tile, 12, 16, { 8064, 6048 }, { 512, 512 }, true)));
    ASSERT_TRUE(phone.ok()) << phone.errorString().toStdString();
    const qint64 shown = phone.decodeBytes({ 1440, 1080 });
    EXPECT_LT(shown, 8064LL * 6048 * 3 / 10);
    EXPECT_GE(shown, 8064LL * 512 * 3 / 2 + 1440 * 1080 * 4);
    // Shown whole, libheif puts it together: too large.
    EXPECT_GT(phone.decodeBytes(), DecodeBudget::Bytes);
}

// libheif's writer makes every picture a grid of one tile, turned and
// mirrored by the grid's own properties; shrunk from the tiles, each comes
// out as libheif's own decode of the whole does, in every orientation, and
// a grid of several tiles turned a quarter too.
TEST_F(HeifPictures, TurnedGridsShrunkFromTheirTilesMatchLibheifsDecode)
{
    // A height libheif pads to a coding block: written as a grid of one tile.
    const QImage photo = photographic(100, 60);
    std::vector<std::pair<std::string, QByteArray>> files;
    for (int orientation = 1; orientation <= 8; ++orientation)
        files.emplace_back(
            "orientation " + std::to_string(orientation), heifBytes(photo, HeifCodec::Hevc, orientation));
    files.emplace_back("avif turned", heifBytes(photo, HeifCodec::Av1, 6));
    // Tiles of 64, the bottom ones overhanging the grid, as phones write.
    const QImage larger = photographic(128, 96);
    std::vector<CodedPicture> quarters, av1Quarters;
    for (int i = 0; i < 4; ++i) {
        const QImage part = larger.copy((i % 2) * 64, (i / 2) * 64, 64, 64);
        quarters.push_back(codedPicture(part));
        av1Quarters.push_back(codedPicture(part, HeifCodec::Av1));
    }
    files.emplace_back("four tiles turned", heifGridOf(quarters, 2, 2, { 128, 96 }, { 64, 64 }, 1));
    files.emplace_back(
        "four av1 tiles turned back", heifGridOf(av1Quarters, 2, 2, { 128, 96 }, { 64, 64 }, 3));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.isEmpty());
        PictureFile file(write("turned.heic", bytes));
        ASSERT_TRUE(file.ok()) << file.errorString().toStdString();
        const QSize shown = file.size();
        const QImage whole = file.read(); // libheif's own, at full size
        ASSERT_EQ(whole.size(), shown) << file.errorString().toStdString();
        const QImage shrunk = file.read(shown / 2);
        ASSERT_EQ(shrunk.size(), shown / 2) << file.errorString().toStdString();
        EXPECT_LT(
            meanDifference(shrunk, whole.scaled(shown / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
            4.0);
        // A clip of the turned picture comes from the right tiles.
        const QRect corner(QPoint(shown.width() / 2, 0), shown / 2);
        const QImage clipped = file.read(shown / 4, corner);
        ASSERT_EQ(clipped.size(), shown / 4) << file.errorString().toStdString();
        EXPECT_LT(meanDifference(clipped,
                      whole.copy(corner).scaled(shown / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
            4.0);
    }
}

// Shrunk straight from the planes, a picture has the colours libheif's own
// conversion gives it whatever colour property it states (here BT.709 at
// limited range), on a picture and on a grid's tiles alike.
TEST_F(HeifPictures, AShrunkPictureHasLibheifsColoursWhateverColourItStates)
{
    const QImage photo = photographic(128, 128);
    const CodedPicture coded = codedPicture(photo);
    const QByteArray colour = colourBox(1, 1, 1, false);
    std::vector<CodedPicture> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(codedPicture(photo.copy((i % 2) * 64, (i / 2) * 64, 64, 64)));
    const std::pair<const char*, QByteArray> files[] = {
        { "picture",
            heifFile({ { 1, "hvc1", false, { coded.config, ispeBox(128, 128), colour }, coded.data } }, 1) },
        { "grid", heifGridOf(tiles, 2, 2, { 128, 128 }, { 64, 64 }, 0, { colour }) },
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        PictureFile file(write("colour.heic", bytes));
        ASSERT_TRUE(file.ok()) << file.errorString().toStdString();
        const QImage whole = file.read();
        const QImage shrunk = file.read({ 64, 64 });
        ASSERT_EQ(whole.size(), QSize(128, 128)) << file.errorString().toStdString();
        ASSERT_EQ(shrunk.size(), QSize(64, 64)) << file.errorString().toStdString();
        EXPECT_LT(
            meanDifference(shrunk, whole.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
            3.0);
    }
}

// A picture whose colour property names wide primaries is converted from
// them whatever its transfer: an HDR curve (PQ, HLG) is read as sRGB's, not
// tone mapped, but the hues are its primaries', not BT.709's.
TEST_F(HeifPictures, WidePrimariesAreConvertedWhateverTheirTransfer)
{
    const CodedPicture coded = codedPicture(filled(64, 64, QColor(220, 40, 30)));
    ASSERT_TRUE(coded.valid());
    const auto decoded = [&](int transfer, bool managed) {
        // Primaries 12: Display P3 (SMPTE EG 432-1).
        const QByteArray colour = colourBox(12, transfer, 1, true);
        PictureFile file(write("wide.heic",
            heifFile({ { 1, "hvc1", false, { coded.config, ispeBox(64, 64), colour }, coded.data } }, 1)));
        ColourConversion::setEnabled(managed);
        const QImage image = file.read();
        ColourConversion::setEnabled(true);
        EXPECT_FALSE(image.isNull()) << file.errorString().toStdString();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage raw = decoded(13, false);
    const QImage srgbCurve = decoded(13, true);
    ASSERT_FALSE(raw.isNull());
    EXPECT_GT(meanDifference(srgbCurve, raw), 3.0); // P3's red is redder than sRGB's
    for (int transfer : { 16, 18 }) { // PQ, HLG
        SCOPED_TRACE(transfer);
        EXPECT_LT(meanDifference(decoded(transfer, true), srgbCurve), 0.5);
    }
}
