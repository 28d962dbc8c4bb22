#include "picture/jpegdecoder.h"
#include "picture/paralleljpeg.h"
#include "picture/picturedecoder.h"
#include "picture/preview.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"
#include "support/jpeghostile.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace picturefixtures;

namespace
{

// Big enough for the two-thread reader when shown at a preview's size.
constexpr int Wide = 2003, High = 1001;
const QSize PreviewSize(640, 360);
const QSize Screen(1920, 1080);

const QImage& photo()
{
    static const QImage picture = testsupport::photographic(Wide, High, 11);
    return picture;
}

ParallelJpeg::Outcome twoThreadOutcome(const QByteArray& bytes, int scale)
{
    return ParallelJpeg::decode(
        reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()), scale, {})
        .outcome;
}

class HostileJpeg : public PictureFolder
{
protected:
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error; // empty: it shows
    };

    // Through the preview's reader and the show's, at a size that takes the
    // two-thread reader and one that does not: one verdict, quickly.
    void expectVerdict(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const QString path = write(QByteArray(c.name).replace(' ', '-') + ".jpg", c.bytes);
        for (const QSize size : { PreviewSize, Screen }) {
            QElapsedTimer clock;
            clock.start();
            const Preview::PreviewPicture preview = Preview::loadPreviewPicture(path, size);
            const PictureDecoder::Decoded show = PictureDecoder::decode(path, size, {});
            // Each ran away for seconds to minutes before; a generous bound.
            EXPECT_LT(clock.elapsed(), 5000) << size.width();
            EXPECT_EQ(preview.error.toStdString(), c.error.toStdString()) << size.width();
            EXPECT_EQ(show.error.toStdString(), c.error.toStdString()) << size.width();
            EXPECT_EQ(show.ok(), c.error.isEmpty());
            if (c.error.isEmpty()) {
                EXPECT_EQ(preview.image.size(), show.image.size());
            }
        }
    }
};

const QString Unreadable = QStringLiteral("The picture could not be read");

QByteArray withBitFlipped(QByteArray bytes, qsizetype at, int bit)
{
    bytes[at] = char(uchar(bytes[at]) ^ (1 << bit));
    return bytes;
}

} // namespace

// Files fuzzing found, each mended at its root: refused with a reason, or
// shown as libjpeg shows it.
TEST_F(HostileJpeg, EachGetsOneVerdictWhereverItIsShown)
{
    const QByteArray plain = testsupport::sampledJpegBytes(photo(), 2, 2);
    const QByteArray progressive = testsupport::progressiveJpegBytes(photo());
    const QByteArray camera = testsupport::sampledJpegBytes(photo(), 2, 1);
    // The luma DC table's counts (libjpeg's standard table: 0, 1, 5, 1, ...).
    const qsizetype dcCounts = camera.indexOf(QByteArray("\xff\xc4", 2)) + 5;
    const Case cases[] = {
        // A table no scan uses, which overflowed the lookups it was built into.
        { "unused oversubscribed table", testsupport::withUnusedHuffmanTable(plain), {} },
        // libjpeg refuses both; the two-thread reader took them.
        { "all-ones code", testsupport::withAllOnesHuffmanCode(plain), Unreadable },
        { "twelve blocks an MCU",
            testsupport::withSampling(testsupport::withSampling(plain, 1, 2, 2), 2, 2, 2), Unreadable },
        // The decoder gathers all the frame's coefficients: 216 MB here.
        { "multi-scan giant",
            claimingSize(testsupport::multiScanJpegBytes(photo().copy(0, 0, 64, 48)), 6000, 6000),
            QStringLiteral("The picture is too large (6000x6000)") },
        { "multi-scan", testsupport::multiScanJpegBytes(photo()), {} },
        { "comment flood after the frame", testsupport::withCommentFloodAtEnd(plain, 20000),
            QStringLiteral("The picture's header has too many segments") },
        { "thousands of scans", testsupport::withLastScanRepeated(progressiveJpeg(64, 48), 5000),
            QStringLiteral("The picture has too many scans") },
        // Within the count, but every scan goes over the whole frame again.
        { "sixty scans of 12 megapixels",
            claimingSize(testsupport::withLastScanRepeated(progressiveJpeg(64, 48), 50), 4000, 3000),
            QStringLiteral("The picture has too many scans") },
        { "a few extra scans", testsupport::withLastScanRepeated(progressive, 8), {} },
        // One bit of a camera picture's luma DC table: a count (the segment
        // no longer adds up), a symbol past 15 (libjpeg refuses the table),
        // a symbol swapped for another (the data reads as other values).
        { "4:2:2 count flipped", withBitFlipped(camera, dcCounts + 2, 1), QStringLiteral("Not a picture") },
        { "4:2:2 symbol past 15", withBitFlipped(camera, dcCounts + 16, 4), Unreadable },
        { "4:2:2 symbol swapped", withBitFlipped(camera, dcCounts + 16, 0), {} },
        // libjpeg takes 16-bit tables for 8-bit samples; so does the reader.
        { "16-bit quantisation", testsupport::withQuantisation16(plain, 300), {} },
    };
    for (const Case& c : cases)
        expectVerdict(c);
}

TEST(HostileJpegReader, TablesTheScanUsesFollowLibjpegsRules)
{
    const QByteArray plain = testsupport::sampledJpegBytes(photo(), 2, 2);
    EXPECT_EQ(twoThreadOutcome(testsupport::withUnusedHuffmanTable(plain), 3), ParallelJpeg::Outcome::Done);
    EXPECT_EQ(
        twoThreadOutcome(testsupport::withAllOnesHuffmanCode(plain), 3), ParallelJpeg::Outcome::NotTaken);
    EXPECT_EQ(
        twoThreadOutcome(testsupport::withSampling(testsupport::withSampling(plain, 1, 2, 2), 2, 2, 2), 3),
        ParallelJpeg::Outcome::NotTaken);
}

// Coefficients past anything a real picture holds, times a 16-bit table:
// every sample saturates the way the same file with a smaller table does,
// never wrapping past the int (which turned white samples black).
TEST(HostileJpegReader, HugeCoefficientsSaturate)
{
    const QByteArray plain
        = testsupport::sampledJpegBytes(testsupport::blockCheckerboard(Wide, High, true), 1, 1);
    const QByteArray huge = testsupport::withQuantisation16(plain, 65535);
    const QByteArray large = testsupport::withQuantisation16(plain, 1024);
    const auto decode = [](const QByteArray& bytes, int scale) {
        return ParallelJpeg::decode(
            reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()), scale, {});
    };
    for (int scale = 1; scale <= 4; ++scale) {
        SCOPED_TRACE(scale);
        const ParallelJpeg::Result ours = decode(huge, scale);
        const ParallelJpeg::Result reference = decode(large, scale);
        ASSERT_EQ(ours.outcome, ParallelJpeg::Outcome::Done);
        ASSERT_EQ(reference.outcome, ParallelJpeg::Outcome::Done);
        ASSERT_EQ(ours.image.size(), reference.image.size());
        qint64 saturated = 0, differ = 0;
        for (int y = 0; y < ours.image.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(ours.image.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(reference.image.constScanLine(y));
            for (int x = 0; x < ours.image.width(); ++x) {
                const int expected = qGray(b[x]);
                if (expected != 0 && expected != 255)
                    continue;
                ++saturated;
                differ += qGray(a[x]) != expected;
            }
        }
        EXPECT_GT(saturated, qint64(ours.image.width()) * ours.image.height() / 2);
        EXPECT_EQ(differ, 0);
    }
}
