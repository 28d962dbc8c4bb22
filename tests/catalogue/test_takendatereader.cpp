/*
 * Tests `TakenDateReader`, which reads the taken date of listed pictures and reports them through
 * `datesRead` and then `finished`, with an optional cache file. `listed()` gathers one folder's
 * files through `ScanDisk::scanFolder`. `readAll()` runs a read, waits for `finished` and maps
 * each file name to its date. One test checks that Exif dates are used, that pictures without a
 * usable date fall back to the file's modification time in milliseconds, and that a second reader
 * on the same cache answers from it. The other checks that a second `read` replaces the first job
 * entirely.
 */
#include "catalogue/metadatacache.h"
#include "catalogue/scandisk.h"
#include "catalogue/takendatereader.h"

#include "support/formatfixtures.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>

using PictureFacts::DateSource;
using testsupport::ExifText;

namespace
{

struct Picture {
    const char* name;
    QByteArray bytes;
};

// Each entry keeps path, size and modification time in nanoseconds, which the first test relies on
// when it rewrites a picture without changing size or time.
std::vector<TakenDateReader::File> listed(QString folder)
{
    std::vector<TakenDateReader::File> files;
    ScanDisk::scanFolder(
        folder,
        [&](std::span<const ScanDisk::ScanEntry> batch) {
            for (const auto& e : batch)
                files.push_back({ e.path, e.size, e.modifiedNs });
            return true;
        },
        ScanDisk::PictureTypes::AllTypes);
    return files;
}

std::map<QString, PictureFacts::TakenDate> readAll(
    TakenDateReader& reader, std::vector<TakenDateReader::File> files)
{
    std::map<QString, PictureFacts::TakenDate> dates;
    // The lambda writes into the local map by reference, so it is disconnected before returning.
    // Otherwise a later read on the same reader would write into a map that no longer exists.
    QObject::connect(&reader, &TakenDateReader::datesRead, &reader,
        [&](const std::vector<PictureListModel::TakenDate>& batch) {
            for (const auto& d : batch)
                dates[d.path.section(u'/', -1)] = d.taken;
        });
    QSignalSpy finished(&reader, &TakenDateReader::finished);
    reader.read(std::move(files), true);
    EXPECT_TRUE(reader.isReading());
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_FALSE(reader.isReading());
    QObject::disconnect(&reader, &TakenDateReader::datesRead, &reader, nullptr);
    return dates;
}

qint64 utc(int y, int mo, int d, int h, int mi, int s)
{
    // Builds expected values in UTC milliseconds, matching the +00:00 offset written into the test
    // pictures.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace

TEST(TakenDateReader, ReadsEachPictureOnceThenFromTheCache)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = testsupport::photographic(32, 24);
    // Each dated picture carries the given date text and a +00:00 offset, so expected times are
    // plain UTC.
    const auto dated = [&](const char* format, const char* when) {
        return testsupport::encodedWithExif(
            image, format, testsupport::exifDateTiff({ { 0x9003, when }, { 0x9011, "+00:00" } }));
    };
    // Two pictures have valid dates in different formats. One has no Exif at all, and one has an
    // impossible date (month 13, hour 99). The last two must both fall back to the file date.
    const Picture pictures[] = {
        { "camera.jpg", dated("JPEG", "2022:07:01 09:00:00") },
        { "phone.png", dated("PNG", "2022:07:01 08:00:00") },
        { "plain.jpg", testsupport::encodedBytes(image, "JPEG") },
        { "malformed.jpg", dated("JPEG", "2022:13:45 99:00:00") },
    };
    for (const Picture& p : pictures) {
        QFile f(folder + u'/' + QLatin1String(p.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.bytes);
    }
    const QString cacheFile = dir.filePath(QStringLiteral("cache/metadata.sqlite"));
    const auto files = listed(folder);
    ASSERT_EQ(files.size(), 4u);
    std::map<QString, qint64> fileMs;
    for (const auto& f : files)
        fileMs[f.path.section(u'/', -1)] = f.modifiedNs / 1000000;

    // Run 0 reads the files and fills the cache. Run 1 uses a new reader on the same cache file
    // and must report the same dates.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TakenDateReader reader(cacheFile);
        auto dates = readAll(reader, files);
        ASSERT_EQ(dates.size(), 4u);
        EXPECT_EQ(dates["camera.jpg"].source, DateSource::Original);
        EXPECT_EQ(dates["camera.jpg"].msecs, utc(2022, 7, 1, 9, 0, 0));
        EXPECT_EQ(dates["phone.png"].msecs, utc(2022, 7, 1, 8, 0, 0));
        for (const char* none : { "plain.jpg", "malformed.jpg" }) {
            EXPECT_EQ(dates[none].source, DateSource::FileDate) << none;
            EXPECT_EQ(dates[none].msecs, fileMs[none]) << none;
        }
        if (run == 0) {
            // The picture rewritten with the same size and time: the second
            // run takes the cache's date, so the file is not read again.
            QFile f(folder + QStringLiteral("/camera.jpg"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray same = dated("JPEG", "1999:01:01 00:00:00");
            // The sizes must match, because a changed size would not look like the same file to
            // the cache.
            ASSERT_EQ(same.size(), pictures[0].bytes.size());
            f.write(same);
            f.close();
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(f.fileName()).constData(), &st), 0);
            // Access time is kept, and modification time is set back to the recorded nanoseconds,
            // split into whole seconds and the remainder.
            const struct timespec times[2]
                = { st.st_atim, { files[0].modifiedNs / 1000000000, files[0].modifiedNs % 1000000000 } };
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f.fileName()).constData(), times, 0), 0);
        }
    }
    // Without the cache, the rewritten date shows.
    TakenDateReader uncached { QString() };
    EXPECT_EQ(readAll(uncached, listed(folder))["camera.jpg"].msecs, utc(1999, 1, 1, 0, 0, 0));
}

TEST(TakenDateReader, ANewJobReplacesTheOldOneAndNothingOfItArrives)
{
    QTemporaryDir dir;
    const QImage image = testsupport::photographic(16, 16);
    // The first job gets many files, while the replacing job below takes only three.
    for (int i = 0; i < 300; ++i) {
        QFile f(dir.filePath(QStringLiteral("old_%1.png").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testsupport::encodedBytes(image, "PNG"));
    }
    TakenDateReader reader { QString() };
    const auto files = listed(dir.path());
    std::vector<TakenDateReader::File> second(files.begin(), files.begin() + 3);
    std::vector<QString> arrived;
    QObject::connect(&reader, &TakenDateReader::datesRead, &reader,
        [&](const std::vector<PictureListModel::TakenDate>& batch) {
            for (const auto& d : batch)
                arrived.push_back(d.path);
        });
    QSignalSpy finished(&reader, &TakenDateReader::finished);
    reader.read(files, true);
    // Both calls happen before any queued signal is handled. Only the second job's three dates
    // arrive, in its order, and `finished` comes once.
    reader.read(second, true); // before the event loop has turned
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(arrived.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(arrived[i], second[i].path);
}
