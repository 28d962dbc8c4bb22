/*
 * Tests that picture facts are read from EXIF: date strings become epoch milliseconds, the
 * original date wins over the digitized one inside a TIFF-structured block, and each container
 * format that carries EXIF yields the date, orientation and size. The fixtures build TIFF blocks
 * and encoded files in memory. Dates without an offset are expected in the machine's local zone.
 * Dates with an offset are expected as UTC shifted by that offset.
 */
#include "picture/picturefacts.h"

#include "support/formatfixtures.h"
#include "support/heiffixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>

using namespace testsupport;
using PictureFacts::DateSource;

namespace
{

// Reads the wall-clock fields in the local zone, so cases without an offset pass whatever zone the
// test machine uses.
qint64 local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

// Cases with an offset compare against this: 14:03:09 at +09:00 is expected as 05:03:09 UTC.
qint64 utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The bytes are taken by value so the array QBuffer points at lives until read() returns. The
// buffer must be opened before read() can use it.
PictureFacts::Facts factsOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PictureFacts::read(buffer);
}

} // namespace

TEST(PictureFacts, ReadsExifDatesAndRefusesWhatIsNoMoment)
{
    struct Case {
        const char* dateTime;
        const char* subSeconds;
        const char* offset;
        std::optional<qint64> expected;
    };
    // Sub-seconds are a decimal fraction cut to milliseconds: "5" gives 500 ms, "047891" gives 47
    // ms, not 48. At -05:30, 14:03:09 becomes 19:33:09 UTC. A one-digit hour "+9:00" or an
    // out-of-range "+25:00" is dropped and the time is read as local.
    const Case cases[] = {
        { "2024:05:17 14:03:09", "", "", local(2024, 5, 17, 14, 3, 9) },
        { "2024:05:17 14:03:09", "5", "", local(2024, 5, 17, 14, 3, 9, 500) },
        { "2024:05:17 14:03:09", "047891", "", local(2024, 5, 17, 14, 3, 9, 47) },
        { "2024:05:17 14:03:09", "", "+09:00", utc(2024, 5, 17, 5, 3, 9) },
        { "2024:05:17 14:03:09", "25", "-05:30", utc(2024, 5, 17, 19, 33, 9, 250) },
        { "2024-05-17T14:03:09", "", "", local(2024, 5, 17, 14, 3, 9) }, // another writer's separators
        { "2024:05:17 14:03:09  ", "", "", local(2024, 5, 17, 14, 3, 9) }, // padded with blanks
        // A malformed sub-second or offset is left out, the date kept.
        { "2024:05:17 14:03:09", "5x", "", local(2024, 5, 17, 14, 3, 9) },
        { "2024:05:17 14:03:09", "", "+9:00", local(2024, 5, 17, 14, 3, 9) },
        { "2024:05:17 14:03:09", "", "+25:00", local(2024, 5, 17, 14, 3, 9) },
        // No moment at all.
        { "0000:00:00 00:00:00", "", "", std::nullopt },
        { "    :  :     :  :  ", "", "", std::nullopt },
        { "2024:02:30 12:00:00", "", "", std::nullopt },
        { "2024:05:17 25:00:00", "", "", std::nullopt },
        { "2024:05:17 14:60:00", "", "", std::nullopt },
        { "2024:13:01 12:00:00", "", "", std::nullopt },
        { "2024:05:17", "", "", std::nullopt },
        { "20240517 140309xxxx", "", "", std::nullopt },
        { "2024:05:17 14:03:0\xff", "", "", std::nullopt },
        { "", "", "", std::nullopt },
    };
    for (const Case& c : cases) {
        // Streaming the three inputs names the failing case in the report.
        EXPECT_EQ(PictureFacts::parseExifDateTime(c.dateTime, c.subSeconds, c.offset), c.expected)
            << c.dateTime << " / " << c.subSeconds << " / " << c.offset;
    }
}

TEST(PictureFacts, TakesOriginalThenDigitizedFromTheExifDirectory)
{
    struct Case {
        const char* name;
        QByteArray tiff;
        DateSource source;
        qint64 msecs;
    };
    // In the first case "12" adds 120 ms and +02:00 turns 10:00 into 08:00 UTC, while the later
    // digitized date is ignored. 2023 has no 29 February, so the third case falls back to the
    // digitized date. The EXIF directory pointer is also tried out of range and pointing back at
    // the first directory.
    const Case cases[] = {
        { "original with its sub-second and offset",
            exifDateTiff({ { 0x9003, "2023:08:01 10:00:00" }, { 0x9291, "12" }, { 0x9011, "+02:00" },
                { 0x9004, "2023:08:02 10:00:00" } }),
            DateSource::Original, utc(2023, 8, 1, 8, 0, 0, 120) },
        { "digitized only, with its own offset",
            exifDateTiff({ { 0x9004, "2019:12:31 23:59:59" }, { 0x9012, "+00:00" } }), DateSource::Digitized,
            utc(2019, 12, 31, 23, 59, 59) },
        { "original malformed: digitized",
            exifDateTiff({ { 0x9003, "2023:02:29 10:00:00" }, { 0x9004, "2023:03:01 10:00:00" } }),
            DateSource::Digitized, local(2023, 3, 1, 10, 0, 0) },
        { "both malformed", exifDateTiff({ { 0x9003, "0000:00:00 00:00:00" }, { 0x9004, "garbage" } }),
            DateSource::None, 0 },
        { "no date", exifDateTiff({}), DateSource::None, 0 },
        { "no EXIF directory", exifTiff({ { 0x0112, 3, 6 } }), DateSource::None, 0 },
        { "EXIF directory past the end", exifTiff({ { 0x8769, 4, 0x7fffffff } }), DateSource::None, 0 },
        { "EXIF directory is the first one", exifTiff({ { 0x8769, 4, 8 } }), DateSource::None, 0 },
        { "not TIFF", QByteArray("XX*\0\x08\0\0\0", 8), DateSource::None, 0 },
        { "empty", QByteArray(), DateSource::None, 0 },
    };
    for (const Case& c : cases) {
        const PictureFacts::TakenDate taken = PictureFacts::takenFromTiff(c.tiff);
        EXPECT_EQ(taken.source, c.source) << c.name;
        // The time is compared only when a source was found.
        if (c.source != DateSource::None) {
            EXPECT_EQ(taken.msecs, c.msecs) << c.name;
        }
    }

    // A date whose value runs past the block, and one cut anywhere: no date,
    // no read outside the data.
    QByteArray pastTheEnd = exifDateTiff({ { 0x9003, "2023:08:01 10:00:00" } });
    // The uncut copy is kept for the prefix loop below, since chop() changes pastTheEnd in place.
    const QByteArray whole = pastTheEnd;
    pastTheEnd.chop(5);
    EXPECT_FALSE(PictureFacts::takenFromTiff(pastTheEnd).known());
    // Every prefix, from zero bytes to one short of the whole, must give no date, so cuts in the
    // header, the directory and the value are all covered.
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(PictureFacts::takenFromTiff(whole.left(cut)).known()) << cut;
}

TEST(PictureFacts, ReadsEveryFormatThatKeepsExif)
{
    const QImage image = photographic(64, 48);
    // The same block is embedded in every format that carries EXIF, so one expected moment serves
    // all of them.
    const QByteArray tiff = exifDateTiff({ { 0x9003, "2021:06:30 18:45:12" }, { 0x9011, "+01:00" } }, 6);
    // 18:45:12 at +01:00 is 17:45:12 UTC.
    const qint64 expected = utc(2021, 6, 30, 17, 45, 12);

    struct Case {
        const char* name;
        QByteArray bytes;
        int orientation;
    };
    std::vector<Case> cases = {
        { "JPEG", encodedWithExif(image, "JPEG", tiff), 6 },
        { "PNG", encodedWithExif(image, "PNG", tiff), 6 },
        { "WebP", encodedWithExif(image, "WEBP", tiff), 6 },
    };
    // A TIFF keeps EXIF in its own first directory: the block is a TIFF.
    QByteArray tiffFile = exifDateTiff({ { 0x9003, "2021:06:30 18:45:12" }, { 0x9011, "+01:00" } });
    // This file is built without the orientation argument, so it is expected to report 1.
    cases.push_back({ "TIFF", tiffFile, 1 });
    const CodedPicture hevc = codedPicture(image, HeifCodec::Hevc);
    const CodedPicture av1 = codedPicture(image, HeifCodec::Av1);
    // HEIC and AVIF are added only for codecs that produced a valid picture here.
    for (const CodedPicture* coded : { &hevc, &av1 }) {
        if (!coded->valid())
            continue; // an encoder this machine lacks
        const HeifItem picture { 1, coded->av1 ? "av01" : "hvc1", false, { coded->config, ispeBox(64, 48) },
            coded->data };
        // The leading four-byte value 6 is the length of "Exif" plus the two zero bytes that come
        // before the TIFF data.
        HeifItem exif { 2, "Exif", true, {},
            QByteArray("\0\0\0\x06", 4) + "Exif" + QByteArray(2, '\0') + tiff };
        // The "cdsc" reference ties item 2, the EXIF item, to item 1, the picture.
        cases.push_back({ coded->av1 ? "AVIF" : "HEIC",
            heifFile({ picture, exif }, 1, { { "cdsc", 2, { 1 } } }, coded->av1), 1 });
    }
    for (const Case& c : cases) {
        const PictureFacts::Facts facts = factsOf(c.bytes);
        EXPECT_EQ(facts.taken.source, DateSource::Original) << c.name;
        EXPECT_EQ(facts.taken.msecs, expected) << c.name;
        EXPECT_EQ(facts.orientation, c.orientation) << c.name;
        // The TIFF case is built from EXIF tags alone, so its size is not checked.
        if (QByteArray(c.name) != "TIFF") {
            EXPECT_EQ(facts.size, QSize(64, 48)) << c.name;
        }
    }

    // Pictures without EXIF, or whose EXIF is cut: no date, the size still.
    for (const char* format : { "JPEG", "PNG", "WEBP", "GIF", "BMP" }) {
        // GIF goes through its own fixture rather than encodedBytes.
        const QByteArray bytes = QByteArray(format) == "GIF" ? gifBytes(image) : encodedBytes(image, format);
        const PictureFacts::Facts facts = factsOf(bytes);
        EXPECT_FALSE(facts.taken.known()) << format;
        EXPECT_EQ(facts.size, QSize(64, 48)) << format;
    }
    // Dropping the last 8 bytes of the block leaves the JPEG whole but its date unreadable.
    EXPECT_FALSE(factsOf(encodedWithExif(image, "JPEG", tiff.left(tiff.size() - 8))).taken.known());
    EXPECT_FALSE(factsOf(QByteArray("not a picture")).taken.known());
}
