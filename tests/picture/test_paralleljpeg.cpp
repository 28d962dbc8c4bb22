#include "picture/jpegdecoder.h"
#include "picture/paralleljpeg.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"
#include "support/jpeghostile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace picturefixtures;

namespace
{

// Just big enough for a second thread, with edges that end inside an MCU.
constexpr int Wide = 2003, High = 1001;

const QImage& photo()
{
    static const QImage picture = testsupport::photographic(Wide, High, 7);
    return picture;
}

ParallelJpeg::Result decode(const QByteArray& bytes, int scale, bool secondThread = true,
    const DecodeBudget::Abandoned& abandoned = {})
{
    return ParallelJpeg::decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
        std::size_t(bytes.size()), scale, abandoned, secondThread);
}

QImage libjpegDecode(const QByteArray& bytes, QSize size, bool twoThreads = false)
{
    JpegDecoder::Request request;
    request.scaledSize = size;
    request.twoThreads = twoThreads;
    return JpegDecoder::decode(bytes, request).image;
}

QByteArray withByteAt(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

} // namespace

// Every sampling at every shrink: the two threads give exactly what one
// gives, and that is as true to the picture as libjpeg's decode.
TEST(ParallelJpeg, TwoThreadsGiveOneThreadsPictureAndLibjpegsColours)
{
    struct Sampling {
        const char* name;
        int h, v;
        bool grey;
        int restartInterval;
    };
    // 126 MCUs a row at 4:2:0, 251 at 4:4:4: the intervals end mid-row.
    const Sampling samplings[] = {
        { "4:2:0", 2, 2, false, 0 },
        { "4:2:2", 2, 1, false, 0 },
        { "4:4:4", 1, 1, false, 0 },
        { "grey", 1, 1, true, 0 },
        { "4:2:0, restarts every 16 MCUs", 2, 2, false, 16 },
        { "4:4:4, restarts every 7 MCUs", 1, 1, false, 7 },
    };
    for (const Sampling& sampling : samplings) {
        const QImage source = sampling.grey ? photo().convertToFormat(QImage::Format_Grayscale8) : photo();
        const QByteArray bytes
            = testsupport::sampledJpegBytes(source, sampling.h, sampling.v, sampling.restartInterval);
        for (int scale = 1; scale <= 4; ++scale) {
            SCOPED_TRACE(testing::Message() << sampling.name << " at " << scale << "/8");
            const ParallelJpeg::Result two = decode(bytes, scale);
            ASSERT_EQ(two.outcome, ParallelJpeg::Outcome::Done);
            EXPECT_TRUE(two.split) << "the threads never met";
            const QSize size((Wide * scale + 7) / 8, (High * scale + 7) / 8);
            EXPECT_EQ(two.image.size(), size);
            const ParallelJpeg::Result one = decode(bytes, scale, false);
            ASSERT_EQ(one.outcome, ParallelJpeg::Outcome::Done);
            EXPECT_FALSE(one.split);
            EXPECT_TRUE(two.image == one.image);
            // Held to the whole picture decoded and scaled down smoothly,
            // as close as libjpeg's own shrunk decode comes.
            const QImage truth = libjpegDecode(bytes, QSize(Wide, High))
                                     .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(
                meanDifference(two.image, truth), meanDifference(libjpegDecode(bytes, size), truth) + 0.75);
        }
    }
}

// Saturated colour edges and thin lines look as libjpeg draws them at the
// same size: the chroma is drawn at libjpeg's scale, not widened from less.
TEST(ParallelJpeg, ColourEdgesMatchLibjpegsShrunkDecode)
{
    struct Sampling {
        const char* name;
        int h, v;
    };
    const Sampling samplings[]
        = { { "4:2:0", 2, 2 }, { "4:2:2", 2, 1 }, { "4:4:0", 1, 2 }, { "4:4:4", 1, 1 } };
    const QImage card = testsupport::colourTestCard(Wide, High);
    for (const QImage& picture : { card, photo() }) {
        for (const Sampling& sampling : samplings) {
            const QByteArray bytes = testsupport::sampledJpegBytes(picture, sampling.h, sampling.v);
            for (int scale = 1; scale <= 4; ++scale) {
                SCOPED_TRACE(testing::Message() << sampling.name << " at " << scale << "/8");
                const QSize size((Wide * scale + 7) / 8, (High * scale + 7) / 8);
                const QImage ours = libjpegDecode(bytes, size, true);
                const QImage theirs = libjpegDecode(bytes, size);
                ASSERT_EQ(ours.size(), size);
                ASSERT_EQ(theirs.size(), size);
                qint64 far = 0;
                for (int y = 0; y < size.height(); ++y) {
                    const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
                    for (int x = 0; x < size.width(); ++x) {
                        far += std::abs(qRed(a[x]) - qRed(b[x])) > 48
                            || std::abs(qGreen(a[x]) - qGreen(b[x])) > 48
                            || std::abs(qBlue(a[x]) - qBlue(b[x])) > 48;
                    }
                }
                EXPECT_LE(double(far) / (qint64(size.width()) * size.height()), 0.001);
                EXPECT_LE(meanDifference(ours, theirs), 1.0);
            }
        }
    }
}

// What it does not read, or reads wrong, libjpeg reads as before: the
// decoder hands back a picture every time and never crashes.
TEST(ParallelJpeg, WhatItCannotReadIsLeftToLibjpeg)
{
    const QByteArray good = testsupport::jpegBytes(photo());
    const qsizetype middle = good.size() / 2;
    QByteArray garbled = good;
    for (qsizetype i = middle; i < middle + 64; ++i)
        garbled[i] = char(i * 37);
    // The first Huffman table (luma DC) claims 200 codes of 2 bits.
    const qsizetype table = good.indexOf(QByteArray("\xff\xc4", 2));
    const QByteArray oversubscribed = withByteAt(good, table + 6, char(200));
    // A restart marker out of turn in the second half.
    const QByteArray restarts = testsupport::sampledJpegBytes(photo(), 2, 2, 16);
    const qsizetype marker = restarts.indexOf(QByteArray("\xff\xd3", 2), restarts.size() * 3 / 4);
    const QByteArray misnumbered = withByteAt(restarts, marker + 1, char(0xd5));
    struct Case {
        const char* name;
        QByteArray bytes;
        ParallelJpeg::Outcome outcome; // Done where damage may read as data
    };
    const Case cases[] = {
        { "cut short", good.left(middle) + QByteArray("\xff\xd9", 2), ParallelJpeg::Outcome::Failed },
        { "garbled", garbled, ParallelJpeg::Outcome::Done },
        { "bad Huffman table", oversubscribed, ParallelJpeg::Outcome::NotTaken },
        { "restart marker out of turn", misnumbered, ParallelJpeg::Outcome::Failed },
        { "progressive", testsupport::progressiveJpegBytes(photo()), ParallelJpeg::Outcome::NotTaken },
    };
    const QSize size((Wide * 3 + 7) / 8, (High * 3 + 7) / 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParallelJpeg::Result result = decode(c.bytes, 3);
        if (c.outcome != ParallelJpeg::Outcome::Done)
            EXPECT_EQ(result.outcome, c.outcome);
        else
            EXPECT_NE(result.outcome, ParallelJpeg::Outcome::NotTaken);
        const QImage shown = libjpegDecode(c.bytes, size, true);
        if (c.outcome != ParallelJpeg::Outcome::NotTaken)
            EXPECT_EQ(shown.size(), size);
        else
            EXPECT_TRUE(shown.isNull() || shown.size() == size);
    }
}

TEST(ParallelJpeg, AnAbandonedDecodeStops)
{
    auto abandoned = std::make_shared<std::atomic<bool>>(true);
    const ParallelJpeg::Result result = decode(testsupport::jpegBytes(photo()), 2, true, abandoned);
    EXPECT_EQ(result.outcome, ParallelJpeg::Outcome::Cancelled);
    EXPECT_TRUE(result.image.isNull());
}
