// Pictures reach the screen in the screen's colours: each picture's profile
// (or sRGB, without one) converted by Little CMS where it is decoded, with
// the result checked against Little CMS's own transform of the same colour.
#include "picture/colourconversion.h"
#include "picture/iccprofile.h"
#include "picture/jpegcheck.h"
#include "picture/picturefile.h"
#include "picture/preview.h"
#include "picture/thumbnailcache.h"
#include "picture/thumbnailmaker.h"

#include "support/colourfixtures.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace
{

// Four patches, saturated enough that a wide gamut moves them well clear
// of their numbers, and a grey.
const QRgb Patches[4] = { qRgb(220, 40, 30), qRgb(40, 190, 60), qRgb(30, 60, 200), qRgb(128, 128, 128) };
// Each patch is Side pixels square, so the picture is 64 x 64.
constexpr int Side = 32;

QImage patches()
{
    QImage image(2 * Side, 2 * Side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i)
        painter.fillRect((i % 2) * Side, (i / 2) * Side, Side, Side, QColor(Patches[i]));
    return image;
}

QPoint centre(int i)
{
    // The patch's middle, away from its borders: centre(3) is (48, 48).
    return { (i % 2) * Side + Side / 2, (i / 2) * Side + Side / 2 };
}

QByteArray plainJpeg()
{
    return libjpegBytes(patches(), { .quality = 98, .lumaH = 1, .lumaV = 1 });
}

QByteArray pngWith(const QByteArray& icc)
{
    QImage image = patches();
    // The tag carries the profile into the PNG while the painted numbers stay as they are, so only
    // the tag differs between cases.
    image.setColorSpace(QColorSpace::fromIccProfile(icc));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A profile whose every tag points past its end.
QByteArray damaged(QByteArray icc)
{
    // The 128-byte header is followed by a big-endian tag count, whose low byte is read here. Each
    // 12-byte entry holds signature, offset and size, so writing 0x7F into the first byte of
    // offset and size makes both at least 0x7F000000.
    const int tags = uchar(icc[131]);
    for (int at = 132; at + 12 <= 132 + 12 * tags; at += 12) {
        icc[at + 4] = char(0x7F);
        icc[at + 8] = char(0x7F);
    }
    return icc;
}

// Little CMS's own answer, in doubles, as Lab.
cmsCIELab reference(const QByteArray& from, const QByteArray& to, const double* in, bool cmyk)
{
    // An empty profile stands for sRGB, on either side.
    cmsHPROFILE source = from.isEmpty()
        ? cmsCreate_sRGBProfile()
        : cmsOpenProfileFromMem(from.constData(), cmsUInt32Number(from.size()));
    cmsHPROFILE screen = to.isEmpty() ? cmsCreate_sRGBProfile()
                                      : cmsOpenProfileFromMem(to.constData(), cmsUInt32Number(to.size()));
    cmsHTRANSFORM transform = cmsCreateTransform(
        source, cmyk ? TYPE_CMYK_DBL : TYPE_RGB_DBL, screen, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
    double rgb[3] = {};
    EXPECT_NE(transform, nullptr);
    if (!transform)
        return {};
    cmsDoTransform(transform, in, rgb, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(source);
    // The screen's numbers, clipped as 8 bits clip them, then read as the
    // screen's colours.
    for (double& v : rgb)
        v = std::clamp(v, 0.0, 1.0);
    // Relative colorimetric from screen to Lab measures the clipped screen numbers as the colour
    // they show.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(screen, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCIELab out;
    cmsDoTransform(toLab, rgb, &out, 1);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(screen);
    return out;
}

cmsCIELab shownLab(QRgb pixel, const QByteArray& screenIcc)
{
    const double rgb[3] = { qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0 };
    // Screen to the same screen changes only what clipping changes, so this gives the Lab of the
    // pixel as the screen shows it.
    return reference(screenIcc, screenIcc, rgb, false);
}

QImage decode(const QString& path)
{
    PictureFile file(path);
    EXPECT_TRUE(file.ok()) << file.errorString().toStdString();
    // Converting to RGB32 keeps the pixel comparisons from depending on the decoder's output
    // format.
    return file.read().convertToFormat(QImage::Format_RGB32);
}

class ColourTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The conversion settings are process-wide, so each test ends managed and on an sRGB
        // screen for the next one.
        ColourConversion::setEnabled(true);
        ColourConversion::setScreenProfile({});
    }

    QString write(const QByteArray& bytes)
    {
        // The counter gives each write a new file: picture-1, picture-2 and so on.
        const QString path = m_dir.filePath(QStringLiteral("picture-%1").arg(++m_count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

struct Case {
    const char* name;
    std::function<QByteArray()> file;
    QByteArray icc; // what the colours are taken as; empty: sRGB
    QByteArray screen; // the screen's profile; empty: sRGB
    bool moves; // the conversion must change the numbers
    const char* described; // the status bar's words
};

TEST_F(ColourTest, EveryPatchIsLittleCmsOwnConversionOfItsColour)
{
    const QByteArray p3 = displayP3Profile(), adobe = adobeRgbProfile(), proPhoto = proPhotoProfile();
    const Case cases[] = {
        { "Display P3 JPEG", [&] { return withIccProfile(plainJpeg(), p3); }, p3, {}, true, "Display P3" },
        { "Adobe RGB JPEG in four segments, the last first",
            [&] { return withIccProfile(plainJpeg(), adobe, int(adobe.size() / 4 + 1), true); }, adobe, {},
            true, "Adobe RGB (1998)" },
        { "ProPhoto PNG", [&] { return pngWith(proPhoto); }, proPhoto, {}, true, "ProPhoto RGB" },
        { "untagged JPEG", [&] { return plainJpeg(); }, {}, {}, false, "" },
        { "sRGB PNG", [&] { return pngWith(QColorSpace(QColorSpace::SRgb).iccProfile()); }, {}, {}, false,
            "" },
        { "damaged profile", [&] { return withIccProfile(plainJpeg(), damaged(p3)); }, {}, {}, false, "" },
        { "a segment missing", [&] { return withIccProfile(plainJpeg(), p3, 300).remove(2, 300 + 18); }, {},
            {}, false, "" },
        { "untagged JPEG on an Adobe RGB screen", [&] { return plainJpeg(); }, {}, adobe, true, "" },
        { "Display P3 JPEG on an Adobe RGB screen", [&] { return withIccProfile(plainJpeg(), p3); }, p3,
            adobe, true, "Display P3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.file());
        // The unmanaged decode gives the file's own numbers, which are the input to Little CMS's
        // reference.
        ColourConversion::setEnabled(false);
        const QImage raw = decode(path);
        ColourConversion::setEnabled(true);
        ColourConversion::setScreenProfile(c.screen);
        const QImage shown = decode(path);
        ASSERT_FALSE(raw.isNull());
        ASSERT_FALSE(shown.isNull());
        double moved = 0;
        for (int i = 0; i < 4; ++i) {
            const QRgb number = raw.pixel(centre(i));
            const double rgb[3] = { qRed(number) / 255.0, qGreen(number) / 255.0, qBlue(number) / 255.0 };
            cmsCIELab wanted = reference(c.icc, c.screen, rgb, false);
            cmsCIELab got = shownLab(shown.pixel(centre(i)), c.screen);
            // A CIEDE2000 difference of at most 1 between Little CMS's answer and the shown pixel.
            EXPECT_LE(cmsCIE2000DeltaE(&wanted, &got, 1, 1, 1), 1.0) << "patch " << i;
            // Format_RGB32's padding stays 0xFF: other code takes it as alpha.
            const QRgb stored
                = reinterpret_cast<const QRgb*>(shown.constScanLine(centre(i).y()))[centre(i).x()];
            EXPECT_EQ(qAlpha(stored), 255) << "patch " << i;
            // The largest per-patch sum of channel changes: raw (220, 40, 30) shown as (200, 45,
            // 30) counts 25.
            moved = std::max(moved,
                double(std::abs(qRed(number) - qRed(shown.pixel(centre(i))))
                    + std::abs(qGreen(number) - qGreen(shown.pixel(centre(i))))
                    + std::abs(qBlue(number) - qBlue(shown.pixel(centre(i))))));
        }
        if (c.moves)
            EXPECT_GT(moved, 10);
        else
            EXPECT_EQ(moved, 0);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // The bytes are rebuilt to tell a JPEG, which starts with the FF D8 marker, from a PNG;
        // only JPEGs have their profile read back here.
        if (c.file().startsWith("\xFF\xD8")) {
            EXPECT_EQ(ColourConversion::describe(IccProfile::fromJpeg(file).icc).toStdString(), c.described);
            // The decode takes the profile from the walk that judges the file.
            EXPECT_EQ(JpegCheck::inspect(file).head.icc, IccProfile::fromJpeg(file).icc);
        }
        ColourConversion::setScreenProfile({});
    }
}

TEST_F(ColourTest, CmykJpegGoesThroughItsProfileOrTheStandardOne)
{
    const QByteArray standard = ColourConversion::standardCmykProfile();
    // The standard CMYK profile comes from a file on the system; the message names it.
    ASSERT_FALSE(standard.isEmpty()) << "no " << ColourConversion::standardCmykProfilePath().toStdString()
                                     << " (libgs-common, scripts/deps.sh)";
    struct Case {
        const char* name;
        QByteArray embedded; // none: the standard profile reads it
        QByteArray readBy;
        const char* described;
    };
    const Case cases[] = { { "its own profile", cmykProfile(), cmykProfile(), "CMYK" },
        { "no profile", {}, standard, "" }, { "a damaged profile", damaged(cmykProfile()), standard, "" } };
    const int inks[4] = { 20, 160, 60, 30 };
    const QByteArray plain = cmykJpegBytes(QSize(32, 32), inks[0], inks[1], inks[2], inks[3]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.readBy.isEmpty());
        const QString path = write(c.embedded.isEmpty() ? plain : withIccProfile(plain, c.embedded));
        const QImage shown = decode(path);
        const double in[4]
            = { inks[0] * 100.0 / 255, inks[1] * 100.0 / 255, inks[2] * 100.0 / 255, inks[3] * 100.0 / 255 };
        cmsCIELab wanted = reference(c.readBy, {}, in, true);
        cmsCIELab got = shownLab(shown.pixel(16, 16), {});
        EXPECT_LE(cmsCIE2000DeltaE(&wanted, &got, 1, 1, 1), 1.0);
        EXPECT_EQ(qAlpha(shown.pixel(16, 16)), 255);
        // Not the plain formula a decoder without a profile uses.
        const int k = 255 - inks[3];
        const QRgb plainRgb
            = qRgb((255 - inks[0]) * k / 255, (255 - inks[1]) * k / 255, (255 - inks[2]) * k / 255);
        const QRgb pixel = shown.pixel(16, 16);
        EXPECT_GT(std::abs(qRed(pixel) - qRed(plainRgb)) + std::abs(qGreen(pixel) - qGreen(plainRgb))
                + std::abs(qBlue(pixel) - qBlue(plainRgb)),
            20);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        EXPECT_EQ(ColourConversion::describe(IccProfile::fromJpeg(file).icc).toStdString(), c.described);
    }
    // Unmanaged, the numbers go through the plain formula.
    ColourConversion::setEnabled(false);
    const QRgb raw = decode(write(plain)).pixel(16, 16);
    ColourConversion::setEnabled(true);
    // 235 x 225 / 255 = 207; three levels allow for the JPEG's rounding.
    EXPECT_NEAR(qRed(raw), (255 - inks[0]) * (255 - inks[3]) / 255, 3);
}

namespace
{

// A grey profile of a plain gamma curve.
QByteArray greyProfile(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // A D50 white point and the given tone curve; at gamma 1.0 the numbers are linear light.
    cmsHPROFILE made = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    QByteArray bytes;
    // The first call only asks for the size, the second writes the profile; if the first fails the
    // result stays empty, which the test rejects.
    if (cmsSaveProfileToMem(made, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        cmsSaveProfileToMem(made, bytes.data(), &size);
    }
    cmsCloseProfile(made);
    return bytes;
}

} // namespace

TEST_F(ColourTest, GreyPicturesGoThroughTheirGreyProfile)
{
    // A linear grey: its middle numbers are far lighter than sRGB's.
    const QByteArray grey = greyProfile(1.0);
    ASSERT_FALSE(grey.isEmpty());
    QImage image(Side, Side, QImage::Format_Grayscale8);
    // Grey 60 in linear light is about 0.235, which sRGB encodes as roughly 133, far above 60.
    image.fill(QColor(60, 60, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 98));
    const QString path = write(withIccProfile(jpeg, grey));
    ColourConversion::setEnabled(false);
    const QRgb raw = decode(path).pixel(Side / 2, Side / 2);
    ColourConversion::setEnabled(true);
    // The same file on an sRGB and then an Adobe RGB screen.
    for (const QByteArray& screen : { QByteArray(), adobeRgbProfile() }) {
        SCOPED_TRACE(screen.isEmpty() ? "sRGB screen" : "Adobe RGB screen");
        ColourConversion::setScreenProfile(screen);
        const QRgb shown = decode(path).pixel(Side / 2, Side / 2);
        cmsHPROFILE source = cmsOpenProfileFromMem(grey.constData(), cmsUInt32Number(grey.size()));
        cmsHPROFILE target = screen.isEmpty()
            ? cmsCreate_sRGBProfile()
            : cmsOpenProfileFromMem(screen.constData(), cmsUInt32Number(screen.size()));
        cmsHTRANSFORM transform
            = cmsCreateTransform(source, TYPE_GRAY_DBL, target, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
        ASSERT_NE(transform, nullptr);
        // A grey decode has equal channels, so red alone is the grey value.
        const double in = qRed(raw) / 255.0;
        double rgb[3] = {};
        cmsDoTransform(transform, &in, rgb, 1);
        cmsDeleteTransform(transform);
        cmsCloseProfile(source);
        cmsCloseProfile(target);
        for (int c = 0; c < 3; ++c) {
            const int channel = c == 0 ? qRed(shown) : c == 1 ? qGreen(shown) : qBlue(shown);
            // Within two levels of Little CMS's answer, after clipping as 8 bits clip.
            EXPECT_NEAR(channel, std::clamp(rgb[c], 0.0, 1.0) * 255, 2) << "channel " << c;
        }
        EXPECT_GT(qRed(shown) - qRed(raw), 40); // not the numbers as they are
    }
    ColourConversion::setScreenProfile({});
}

TEST_F(ColourTest, TheCameraThumbnailTakesItsPictureColours)
{
    const QByteArray p3 = displayP3Profile();
    QImage small(160, 120, QImage::Format_RGB32);
    small.fill(QColor(Patches[0]));
    // The profile belongs to the whole file; the thumbnail in its EXIF block must be converted
    // through it as well.
    const QString path = write(withIccProfile(withExifThumbnail(plainJpeg(), jpegBytes(small, 98)), p3));
    ColourConversion::setEnabled(false);
    // (80, 60) is the middle of the 160 x 120 thumbnail.
    const QRgb raw = Preview::loadThumbnail(path).image.pixel(80, 60);
    ColourConversion::setEnabled(true);
    const Preview::PreviewPicture shown = Preview::loadThumbnail(path);
    ASSERT_TRUE(shown.thumbnail);
    const double rgb[3] = { qRed(raw) / 255.0, qGreen(raw) / 255.0, qBlue(raw) / 255.0 };
    cmsCIELab wanted = reference(p3, {}, rgb, false);
    cmsCIELab got = shownLab(shown.image.pixel(80, 60), {});
    EXPECT_LE(cmsCIE2000DeltaE(&wanted, &got, 1, 1, 1), 1.0);
    EXPECT_GT(std::abs(qRed(raw) - qRed(shown.image.pixel(80, 60))), 10);
}

// The shared cache is read by other programs as sRGB: a thumbnail made
// from a picture of another colour space is written in sRGB numbers (an
// untagged one as it is), whatever the screen; the cell shows those
// numbers converted to the screen's colours, the same when the thumbnail
// is made and when it comes back from the cache.
TEST_F(ColourTest, TheCachedThumbnailIsSrgbAndTheCellIsInTheScreensColours)
{
    const QByteArray p3 = displayP3Profile(), adobe = adobeRgbProfile(), proPhoto = proPhotoProfile();
    const struct {
        const char* name;
        QByteArray file;
        QByteArray icc; // the picture's colours; empty: sRGB
    } cases[] = {
        { "Display P3 JPEG", withIccProfile(plainJpeg(), p3), p3 },
        { "ProPhoto PNG", pngWith(proPhoto), proPhoto },
        { "untagged JPEG", plainJpeg(), {} },
    };
    const auto rgbOf = [](QRgb pixel, double(&rgb)[3]) {
        rgb[0] = qRed(pixel) / 255.0;
        rgb[1] = qGreen(pixel) / 255.0;
        rgb[2] = qBlue(pixel) / 255.0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.file);
        ColourConversion::setEnabled(false);
        const QImage raw = decode(path);
        ColourConversion::setEnabled(true);
        // An Adobe RGB screen makes the cell's numbers differ from the cache's sRGB numbers.
        ColourConversion::setScreenProfile(adobe);
        QTemporaryDir cacheRoot;
        // A new cache for each case, so the first make must decode and the second must come from
        // the cache.
        const ThumbnailCache cache(cacheRoot.path());
        const ThumbnailMaker::Made made = ThumbnailMaker::make(path, QSize(128, 128), cache);
        ASSERT_EQ(made.source, ThumbnailMaker::Source::Decode);
        ASSERT_EQ(made.decoded.image.size(), raw.size());
        // Read back as another program reads it: the PNG's numbers.
        const QImage cached = QImage(cache.thumbnailPath(path, 0)).convertToFormat(QImage::Format_RGB32);
        // The 64 x 64 picture fits within 128 x 128 unscaled, so the patch centres sit at the same
        // points.
        ASSERT_EQ(cached.size(), raw.size());
        const ThumbnailMaker::Made again = ThumbnailMaker::make(path, QSize(128, 128), cache);
        ASSERT_EQ(again.source, ThumbnailMaker::Source::Cache);
        double moved = 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QPoint at = centre(i);
            double rgb[3];
            rgbOf(raw.pixel(at), rgb);
            // The cached numbers, read as sRGB, must match the picture's colours converted to
            // sRGB.
            cmsCIELab wanted = reference(c.icc, {}, rgb, false);
            cmsCIELab got = shownLab(cached.pixel(at), {});
            EXPECT_LE(cmsCIE2000DeltaE(&wanted, &got, 1, 1, 1), 1.0);
            if (c.icc.isEmpty()) {
                EXPECT_EQ(cached.pixel(at), raw.pixel(at)); // no profile: not converted at all
            }
            // The cell: the cache's sRGB numbers in the screen's colours.
            rgbOf(cached.pixel(at), rgb);
            wanted = reference({}, adobe, rgb, false);
            // The fresh thumbnail and the cached one must show alike on the screen.
            for (const ThumbnailMaker::Made* shown : { &made, &again }) {
                got = shownLab(shown->decoded.image.pixel(at), adobe);
                EXPECT_LE(cmsCIE2000DeltaE(&wanted, &got, 1, 1, 1), 1.0);
            }
            moved = std::max(moved,
                double(std::abs(qRed(cached.pixel(at)) - qRed(made.decoded.image.pixel(at)))
                    + std::abs(qGreen(cached.pixel(at)) - qGreen(made.decoded.image.pixel(at)))
                    + std::abs(qBlue(cached.pixel(at)) - qBlue(made.decoded.image.pixel(at)))));
        }
        EXPECT_GT(moved, 10); // the cell's numbers are not the cache's
        ColourConversion::setScreenProfile({});
    }
}

TEST_F(ColourTest, OnlyWholeProfilesArePlausible)
{
    const QByteArray p3 = displayP3Profile();
    // Forty zero bytes beyond the size the header gives are accepted and cut off.
    QByteArray whole = p3 + QByteArray(40, '\0');
    EXPECT_TRUE(IccProfile::plausible(whole));
    EXPECT_EQ(whole, p3) << "cut to its own size";
    QByteArray shortened = p3.left(p3.size() - 1);
    EXPECT_FALSE(IccProfile::plausible(shortened));
    QByteArray unsigned_ = p3;
    // Byte 36 begins the header's "acsp" signature.
    unsigned_[36] = 'x';
    EXPECT_FALSE(IccProfile::plausible(unsigned_));
    QByteArray tags = p3;
    // Byte 128 is the top byte of the tag count, so the tag table can no longer fit inside the
    // profile.
    tags[128] = char(0x7F);
    EXPECT_FALSE(IccProfile::plausible(tags));
}

} // namespace
