/*
 * Tests that a picture file is judged from its header: good, truncated, mislabelled, not a regular
 * file, claiming too large a size, or with a flooded header. It also checks that a preview request
 * and a show request through PictureSupply end with the same error and size. PicturePipeline
 * writes every fixture afresh into the PictureFolder test directory each time cases() is called.
 * Errors are compared as exact strings, so these constants must match the messages the pipeline
 * produces word for word.
 */
#include "picture/picturefile.h"
#include "picture/picturesupply.h"

#include "picturefixtures.h"
#include "support/jpegfixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace picturefixtures;

namespace
{

const QString Incomplete = QStringLiteral("The picture is incomplete");
const QString NotAPicture = QStringLiteral("Not a picture");
const QString NotAFile = QStringLiteral("Not a picture file");
const QString Flood = QStringLiteral("The picture's header has too many segments");

// The claimed dimensions appear in the text: tooLarge(20000, 20000) gives "The picture is too
// large (20000x20000)".
QString tooLarge(int w, int h)
{
    return QStringLiteral("The picture is too large (%1x%2)").arg(w).arg(h);
}

class PicturePipeline : public PictureFolder
{
protected:
    // The size is the one shown after orientation. The 40 x 20 picture with orientation 6, or with
    // loops 5 to 8, is expected as 20 x 40, while loops 1 to 4 keep 40 x 20.
    struct Case {
        const char* name;
        QString path;
        QString error; // empty: it decodes
        QSize size; // as shown, when it decodes
    };

    // Every kind of file the pipeline tells apart, made afresh.
    std::vector<Case> cases()
    {
        // One good JPEG feeds several cases: cut in half, chopped by two bytes, kept to 20 bytes,
        // followed by 300000 extra bytes, or with its frame size rewritten.
        const QByteArray good = jpeg(64, 48);
        // The FIFO path is shared, so the link case points at a real FIFO rather than at a missing
        // file.
        const QString fifoPath = fifo("pipe.jpg");
        return {
            { "good", write("good-\xe9.jpg", good), {}, { 64, 48 } },
            { "progressive", write("progressive.jpg", progressiveJpeg(64, 48)), {}, { 64, 48 } },
            { "exif 6", write("turned.jpg", testsupport::withExifOrientation(jpeg(40, 20), 6)), {},
                { 20, 40 } },
            { "data after the end", write("motion.jpg", good + QByteArray(300000, '\x42')), {}, { 64, 48 } },
            { "png named jpg", write("png.jpg", pngClaiming(30, 20)), {}, { 30, 20 } },
            { "truncated", write("truncated.jpg", good.left(good.size() / 2)), Incomplete, {} },
            { "no end", write("no-end.jpg", good.chopped(2)), Incomplete, {} },
            { "header only", write("header-only.jpg", good.left(20)), Incomplete, {} },
            { "empty", write("empty.jpg", {}), NotAPicture, {} },
            { "text", write("text.jpg", "not a picture at all"), NotAPicture, {} },
            { "frame of no size", write("zero.jpg", claimingSize(good, 0, 0)), NotAPicture, {} },
            { "fifo", fifoPath, NotAFile, {} },
            { "link to a fifo", link("link.jpg", fifoPath), NotAFile, {} },
            { "folder", folder("folder.jpg"), NotAFile, {} },
            { "baseline giant", write("giant.jpg", claimingSize(good, 20000, 20000)), tooLarge(20000, 20000),
                {} },
            { "hostile", write("hostile.jpg", claimingSize(good, 65535, 65535)), tooLarge(65535, 65535), {} },
            { "progressive giant",
                write("progressive-giant.jpg", claimingSize(progressiveJpeg(64, 48), 12000, 9000)),
                tooLarge(12000, 9000), {} },
            { "big png", write("big.png", pngClaiming(8000, 5000)), tooLarge(8000, 5000), {} },
            { "png named jpg claiming 16000 x 16000", write("png-giant.jpg", pngClaiming(16000, 16000)),
                tooLarge(16000, 16000), {} },
            { "gif named jpg", write("gif.jpg", gifClaiming(30, 20)), {}, { 30, 20 } },
            { "gif named jpg claiming 16000 x 16000", write("gif-giant.jpg", gifClaiming(16000, 16000)),
                tooLarge(16000, 16000), {} },
            { "progressive claiming 20000 x 20000",
                write("progressive-20000.jpg", claimingSize(progressiveJpeg(64, 48), 20000, 20000)),
                tooLarge(20000, 20000), {} },
            { "marker flood", write("flood.jpg", withCommentFlood(good, 100000)), Flood, {} },
            { "exif loop 1", write("loop1.jpg", withExifLoop(jpeg(40, 20), 1)), {}, { 40, 20 } },
            { "exif loop 2", write("loop2.jpg", withExifLoop(jpeg(40, 20), 2)), {}, { 40, 20 } },
            { "exif loop 3", write("loop3.jpg", withExifLoop(jpeg(40, 20), 3)), {}, { 40, 20 } },
            { "exif loop 4", write("loop4.jpg", withExifLoop(jpeg(40, 20), 4)), {}, { 40, 20 } },
            { "exif loop 5", write("loop5.jpg", withExifLoop(jpeg(40, 20), 5)), {}, { 20, 40 } },
            { "exif loop 6", write("loop6.jpg", withExifLoop(jpeg(40, 20), 6)), {}, { 20, 40 } },
            { "exif loop 7", write("loop7.jpg", withExifLoop(jpeg(40, 20), 7)), {}, { 20, 40 } },
            { "exif loop 8", write("loop8.jpg", withExifLoop(jpeg(40, 20), 8)), {}, { 20, 40 } },
        };
    }
};

} // namespace

TEST_F(PicturePipeline, JudgesEachFileFromItsHeader)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const PictureFile::Inspection inspection = PictureFile::inspect(c.path);
        EXPECT_EQ(inspection.error, c.error);
        // Decodable files must also fit the decode budget when decoded at full size, not only when
        // scaled.
        if (c.error.isEmpty()) {
            EXPECT_EQ(inspection.size, c.size);
            // Even decoded whole, at its own size, it fits in the budget.
            EXPECT_LE(PictureFile(c.path).decodeBytes(), DecodeBudget::Bytes);
        }
    }
    // A missing file must fail, but no particular message is required.
    const PictureFile::Inspection missing = PictureFile::inspect(m_dir.filePath("missing.jpg"));
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());
    // A progressive JPEG reports multiple scans; a baseline one does not.
    EXPECT_TRUE(PictureFile::inspect(write("p.jpg", progressiveJpeg(16, 16))).multipleScans);
    EXPECT_FALSE(PictureFile::inspect(write("b.jpg", jpeg(16, 16))).multipleScans);
}

TEST_F(PicturePipeline, ThePreviewAndTheShowGiveTheSameVerdict)
{
    const QSize screen(1920, 1080);
    PictureSupply supply;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const PictureRequest preview = PictureRequest::preview(c.path, screen);
        const PictureRequest show = PictureRequest::show(c.path, screen, {}, 0);
        // Dropping everything kept from the previous case means each case's entries are decoded
        // afresh.
        supply.keep({});
        supply.request(preview);
        supply.request(show);
        // Both requests run asynchronously, so the test waits up to five seconds for the supply to
        // go idle before reading entries.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !supply.busy(); }, 5000));
        const PictureSupply::Entry* previewed = supply.find(preview);
        const PictureSupply::Entry* shown = supply.find(show);
        ASSERT_TRUE(previewed && shown);
        EXPECT_EQ(previewed->error, c.error);
        EXPECT_EQ(shown->error, c.error);
        const PictureSupply::State expected
            = c.error.isEmpty() ? PictureSupply::State::Ready : PictureSupply::State::Failed;
        EXPECT_EQ(previewed->state, expected);
        EXPECT_EQ(shown->state, expected);
        if (c.error.isEmpty()) {
            // The preview's full size is the oriented size too, matching what inspect() reports.
            EXPECT_EQ(previewed->fullSize, c.size);
            EXPECT_EQ(previewed->image.size(), c.size);
            EXPECT_EQ(shown->image.size(), c.size);
        }
    }
}
