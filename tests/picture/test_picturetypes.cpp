// The picture types' table and the JPEG decode plan: a type is told by its
// content and read by its row's codec; two threads are chosen in one place.
#include "picture/formatcheck.h"
#include "picture/jpegplan.h"
#include "picture/paralleljpeg.h"
#include "picture/picturefile.h"
#include "picture/picturetypes.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace picturefixtures;

namespace
{

class PictureTypesTable : public PictureFolder
{
};

// A file of each type, as its writers make it.
QByteArray sampleOf(PictureFormat format, const QImage& picture)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return testsupport::jpegBytes(picture);
    case PictureFormat::Png:
        return testsupport::encodedBytes(picture, "PNG");
    case PictureFormat::Gif:
        return testsupport::gifBytes(picture);
    case PictureFormat::Bmp:
        return testsupport::encodedBytes(picture, "BMP");
    case PictureFormat::Webp:
        return testsupport::encodedBytes(picture, "WEBP");
    case PictureFormat::Tiff:
        return testsupport::encodedBytes(picture, "TIFF");
    case PictureFormat::Heif:
        return testsupport::heifBytes(picture);
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

} // namespace

// Every row is a type the program reads: a file of it is told by its
// content (whatever its name) and decoded by the row's codec.
TEST_F(PictureTypesTable, EachRowsFilesAreToldByTheirContentAndDecoded)
{
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 24, 32, Qt::red);
    std::set<PictureFormat> seen;
    for (const PictureTypes::Type& type : PictureTypes::all()) {
        SCOPED_TRACE(type.name);
        EXPECT_TRUE(seen.insert(type.format).second) << "one row a format";
        EXPECT_EQ(PictureTypes::of(type.format), &type);
        EXPECT_FALSE(type.extensions.front().empty());
        for (const std::string_view extension : type.extensions)
            EXPECT_LE(extension.size(), PictureTypes::MaxExtensionLength) << "names are matched up to it";
        EXPECT_TRUE(type.mimeTypes.front().starts_with("image/"));
        const QByteArray bytes = sampleOf(type.format, picture);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(FormatCheck::detect(bytes.left(64)), type.format);
        PictureFile file(write(QByteArray("sample.") + QByteArray(type.extensions.back().data()), bytes));
        ASSERT_TRUE(file.ok()) << file.errorString().toStdString();
        EXPECT_EQ(file.inspection().format, type.format);
        const QImage shown = file.read(QSize(24, 16));
        EXPECT_EQ(shown.size(), QSize(24, 16));
    }
    EXPECT_EQ(PictureTypes::of(PictureFormat::Unknown), nullptr);
}

TEST(PictureTypesNames, ExtensionsInAnyCaseAfterTheLastDot)
{
    struct Case {
        const char* name;
        bool picture;
        bool jpg;
    } cases[] = {
        { "a.jpg", true, true },
        { "A.JPG", true, true },
        { ".jpg", true, true },
        { "b.JpEg", true, false },
        { "c.tar.heic", true, false },
        { "d.AVIF", true, false },
        { "e.tiff", true, false },
        { "jpg", false, false },
        { "f.jpg.txt", false, false },
        { "g.jpeg5", false, false },
        { "h.", false, false },
        { "i.j-g", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureTypes::hasPictureExtension(c.name), c.picture);
        EXPECT_EQ(PictureTypes::hasExtension(c.name, "jpg"), c.jpg);
    }
    // The background chooser offers JPEG first, then BMP.
    EXPECT_EQ(PictureTypes::chooserFilters(), QStringList({ "Jpg Files (*.jpg)", "BMP Files (*.bmp)" }));
}

// One function says whether a JPEG is read on two threads, and what each
// way holds.
TEST(JpegPlan, TwoThreadsOnlyForBigWholeBaselinePicturesShownSmall)
{
    JpegPlan::JpegHeader camera;
    camera.size = QSize(6000, 4000);
    camera.twoThreadKind = true;
    camera.components = 3;
    camera.sampling = { { { 2, 2 }, { 1, 1 }, { 1, 1 } } };
    camera.fileBytes = 9'000'000;
    const QSize screen(1500, 1000); // shrunk by 2/8 while read
    struct Case {
        const char* name;
        JpegPlan::JpegHeader header;
        QSize target;
        bool clipped;
        bool twoThreads;
    };
    const auto with = [&camera](auto change) {
        JpegPlan::JpegHeader header = camera;
        change(header);
        return header;
    };
    const Case cases[] = {
        { "camera picture on a screen", camera, screen, false, true },
        { "shrunk by 5/8", camera, QSize(3200, 2100), false, false },
        { "a clip of it", camera, screen, true, false },
        { "too small to share", with([](auto& h) { h.size = QSize(1000, 1000); }), QSize(250, 250), false,
            false },
        { "progressive", with([](auto& h) { h.multipleScans = true; }), screen, false, false },
        { "CMYK or arithmetic", with([](auto& h) { h.twoThreadKind = false; }), screen, false, false },
        { "4:4:0", with([](auto& h) {
             h.sampling[0] = { 1, 2 };
         }),
            screen, false, false },
        { "file past 64 MiB", with([](auto& h) { h.fileBytes = 65LL * 1024 * 1024; }), screen, false, false },
        // One thread fits the budget; the second thread's share would not.
        { "120 megapixels at a quarter", with([](auto& h) { h.size = QSize(12000, 10000); }),
            QSize(3000, 2500), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodePlan plan = JpegPlan::decide(c.header, c.header.size, c.target, c.clipped);
        EXPECT_EQ(plan.twoThreads(), c.twoThreads);
        EXPECT_LE(plan.bytes, DecodeBudget::Bytes);
        if (c.twoThreads) {
            EXPECT_EQ(plan.twoThreadBytes, c.header.fileBytes + ParallelJpeg::workingBytes(c.header.size, 2));
            EXPECT_LE(plan.totalBytes(), DecodeBudget::Bytes);
        }
    }
    EXPECT_EQ(JpegPlan::decide(camera, camera.size, screen, false).bytes, 1500 * 1000 * 4LL);
    // libjpeg's eighths are counted as the power of two that covers the
    // target (halves here), and the picture scaled from it.
    EXPECT_EQ(JpegPlan::decide(camera, camera.size, QSize(1620, 1080), false).bytes,
        (3000 * 2000 + 1620 * 1080) * 4LL);
    // Switched off, the same picture stays on one thread.
    JpegPlan::setTwoThreadsAllowed(false);
    EXPECT_FALSE(JpegPlan::decide(camera, camera.size, screen, false).twoThreads());
    JpegPlan::setTwoThreadsAllowed(true);
}

// The header PictureFile reads once is what the plan goes by.
TEST_F(PictureTypesTable, APictureFilePlansFromTheHeaderItRead)
{
    const QImage photo = testsupport::photographic(2003, 1001, 3);
    PictureFile baseline(write("baseline.jpg", testsupport::sampledJpegBytes(photo, 2, 2)));
    PictureFile progressive(write("progressive.jpg", testsupport::progressiveJpegBytes(photo)));
    ASSERT_TRUE(baseline.ok());
    ASSERT_TRUE(progressive.ok());
    const QSize shown(500, 250);
    EXPECT_TRUE(baseline.plan(shown).twoThreads());
    EXPECT_FALSE(baseline.plan(shown, QRect(0, 0, 1000, 500)).twoThreads());
    EXPECT_FALSE(progressive.plan(shown).twoThreads());
    // Two threads give the picture one would.
    const QImage two = baseline.read(shown);
    PictureFile again(write("again.jpg", testsupport::sampledJpegBytes(photo, 2, 2)));
    JpegPlan::setTwoThreadsAllowed(false);
    EXPECT_FALSE(again.plan(shown).twoThreads());
    const QImage one = again.read(shown);
    JpegPlan::setTwoThreadsAllowed(true);
    ASSERT_EQ(two.size(), shown);
    ASSERT_EQ(one.size(), shown);
    EXPECT_LE(meanDifference(two, one), 1.0);
}
