/*
 * Tests the on-disk thumbnail cache and the maker that uses it. ThumbnailCache names each
 * thumbnail by the MD5 of the picture's file URI and picks a size-flavour folder. It writes PNGs
 * tagged with the URI, modification time and size, and accepts one only while those match the
 * file, recording failures in a fail folder. ThumbnailMaker::make reports whether its picture came
 * from the cache, from a camera thumbnail inside the file or from a decode. Each test gets its own
 * cache root in a temporary directory.
 */
#include "base/pathcodec.h"
#include "picture/decodebudget.h"
#include "picture/thumbnailcache.h"
#include "picture/thumbnailmaker.h"

#include "picturefixtures.h"
#include "support/jpegfixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include <fcntl.h>

#include <sys/stat.h>
#include <utime.h>

using namespace picturefixtures;
using Source = ThumbnailMaker::Source;

namespace
{

class ThumbnailCacheTest : public PictureFolder
{
protected:
    // Builds a new ThumbnailCache value over the same root on each call, so anything kept between
    // calls lives on disk.
    ThumbnailCache cache() const
    {
        return ThumbnailCache(m_cacheHome.path() + QStringLiteral("/thumbnails"));
    }
    // Sets access and modification times to whole seconds, giving Thumb::MTime a known value; a
    // failing utime records a fatal failure.
    static void setMTime(const QString& path, qint64 seconds)
    {
        const utimbuf times { time_t(seconds), time_t(seconds) };
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    // Returns only the permission bits (mask 0777), or -1 when stat fails, so comparisons with
    // 0600 or 0700 ignore the file-type bits.
    static int modeOf(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    QTemporaryDir m_cacheHome;
};

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ThumbnailCacheNames, UriAndFileNameAsTheDesktopWritesThem)
{
    // Paths are percent-encoded byte by byte. Space, #, ?, ;, [, ] and % are escaped, the
    // characters in the fourth case are kept, and non-ASCII UTF-8 or raw bytes become %XX for each
    // byte.
    struct Case {
        QString path;
        QByteArray uri;
    } cases[] = {
        { QStringLiteral("/home/jens/photos/a.jpg"), "file:///home/jens/photos/a.jpg" },
        { QStringLiteral("/tmp/a b#c?.jpg"), "file:///tmp/a%20b%23c%3F.jpg" },
        { QStringLiteral("/tmp/x;y[1]%.jpg"), "file:///tmp/x%3By%5B1%5D%25.jpg" },
        { QStringLiteral("/tmp/keep-_.!~*'()$&+,:=@.jpg"), "file:///tmp/keep-_.!~*'()$&+,:=@.jpg" },
        { QString::fromUtf8("/tmp/Straße.jpg"), "file:///tmp/Stra%C3%9Fe.jpg" },
        { PathCodec::decode("/tmp/\xe9.jpg"), "file:///tmp/%E9.jpg" }, // a Latin-1 byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailCache::uriOf(c.path), c.uri) << c.path.toStdString();
    // The standard's own example.
    EXPECT_EQ(ThumbnailCache::fileNameOf(QStringLiteral("/home/jens/photos/me.png")),
        QString::fromLatin1(
            QCryptographicHash::hash("file:///home/jens/photos/me.png", QCryptographicHash::Md5).toHex())
            + QStringLiteral(".png"));
    // The same name is pinned as a literal, so a change to both the URI form and the hashing
    // cannot pass unnoticed.
    EXPECT_EQ(ThumbnailCache::fileNameOf(QStringLiteral("/home/jens/photos/me.png")),
        QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

TEST(ThumbnailCacheNames, FlavourCoversTheCell)
{
    // Boundaries: up to 128 pixels is flavour 0, up to 256 is 1, up to 512 is 2, and anything
    // larger is 3, so a 300-pixel cell takes flavour 2.
    const std::pair<int, int> cases[] = { { 1, 0 }, { 96, 0 }, { 128, 0 }, { 129, 1 }, { 256, 1 }, { 300, 2 },
        { 512, 2 }, { 1024, 3 }, { 4000, 3 } };
    for (const auto& [pixels, flavour] : cases)
        EXPECT_EQ(ThumbnailCache::flavourFor(pixels), flavour) << pixels;
}

TEST_F(ThumbnailCacheTest, WrittenFileReadsBackAsAnotherProgramReadsIt)
{
    const QString picture = write("a b.jpg", jpeg(600, 400));
    // A fixed time lets the stored Thumb::MTime be compared as exact text.
    setMTime(picture, 1700000000);
    const auto facts = ThumbnailCache::factsOf(picture);
    ASSERT_TRUE(facts);
    // Flavour 1 is stored under large, as the path below shows; the optional mime type is passed
    // so that Thumb::Mimetype can be checked.
    ASSERT_TRUE(cache().store(
        *facts, 1, solid({ 256, 171 }, qRgb(10, 200, 30)), { 600, 400 }, QStringLiteral("image/jpeg")));

    const QString file = cache().root() + QStringLiteral("/large/") + ThumbnailCache::fileNameOf(picture);
    ASSERT_TRUE(QFileInfo::exists(file));
    // Thumbnails are readable by the owner only, and the cache folders are owner-only too.
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(cache().root()), 0700);
    EXPECT_EQ(modeOf(cache().root() + QStringLiteral("/large")), 0700);
    // No temporary file is left beside it.
    EXPECT_EQ(
        QDir(cache().root() + QStringLiteral("/large")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Read with plain QImageReader rather than the cache, to show the file stands alone as a PNG
    // carrying its text keys.
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    EXPECT_EQ(back.text(QStringLiteral("Thumb::URI")), QString::fromUtf8(ThumbnailCache::uriOf(picture)));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::MTime")), QStringLiteral("1700000000"));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::Size")), QString::number(QFileInfo(picture).size()));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::Mimetype")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::Image::Width")), QStringLiteral("600"));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::Image::Height")), QStringLiteral("400"));
    // The Software key carries the program's name.
    EXPECT_TRUE(back.text(QStringLiteral("Software")).startsWith(QStringLiteral("Vantora")));
    EXPECT_EQ(back.size(), QSize(256, 171));
    EXPECT_EQ(back.pixel(5, 5), qRgb(10, 200, 30));
}

TEST_F(ThumbnailCacheTest, ThumbnailOfAnotherTimeSizeOrFileIsNotUsed)
{
    const QString picture = write("p.jpg", jpeg(300, 200));
    setMTime(picture, 1600000000);
    const auto facts = *ThumbnailCache::factsOf(picture);
    ASSERT_TRUE(cache().store(facts, 0, solid({ 128, 85 }, qRgb(1, 2, 3)), { 300, 200 }));
    EXPECT_FALSE(cache().find(facts, 0).isNull());
    // A larger flavour serves a smaller cell; a smaller one never a larger.
    EXPECT_TRUE(cache().find(facts, 1).isNull());

    // Moving the time by one second or the size by one byte each invalidates the thumbnail, so
    // find compares both exactly.
    ThumbnailCache::FileFacts later = facts;
    later.mtime += 1;
    EXPECT_TRUE(cache().find(later, 0).isNull());
    ThumbnailCache::FileFacts grown = facts;
    grown.size += 1;
    EXPECT_TRUE(cache().find(grown, 0).isNull());

    // Another file's thumbnail under this one's name (a collision, a copy).
    const QByteArray png = [&] {
        // Reads the raw PNG written above so that readValid can be tested directly.
        QFile f(cache().thumbnailPath(picture, 0));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(ThumbnailCache::readValid(png, ThumbnailCache::uriOf(picture), facts).isNull());
    // readValid returns a null image for a differing Thumb::URI, for truncated bytes and for empty
    // input.
    EXPECT_TRUE(ThumbnailCache::readValid(png, "file:///elsewhere.jpg", facts).isNull());
    EXPECT_TRUE(
        ThumbnailCache::readValid(png.left(png.size() / 2), ThumbnailCache::uriOf(picture), facts).isNull());
    EXPECT_TRUE(ThumbnailCache::readValid(QByteArray(), ThumbnailCache::uriOf(picture), facts).isNull());
}

TEST_F(ThumbnailCacheTest, ThumbnailWithoutSizeKeyIsCheckedByTimeAlone)
{
    const QString picture = write("other.jpg", jpeg(300, 200));
    // No setMTime here: facts.mtime is whatever the file system gave, and it is written below as
    // text.
    const auto facts = *ThumbnailCache::factsOf(picture);
    // As a file manager may write it: URI and MTime only.
    QImage made = solid({ 128, 96 }, qRgb(200, 0, 0));
    made.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(ThumbnailCache::uriOf(picture)));
    made.setText(QStringLiteral("Thumb::MTime"), QString::number(facts.mtime));
    // The folder is made by hand because the thumbnail is saved without going through the cache.
    ASSERT_TRUE(QDir().mkpath(cache().root() + QStringLiteral("/normal")));
    ASSERT_TRUE(made.save(cache().thumbnailPath(picture, 0), "png"));
    // A 96x96 request is served from the 128x96 flavour-0 file, scaled to 96x72, even though it
    // has no Thumb::Size key.
    const ThumbnailMaker::Made found = ThumbnailMaker::make(picture, { 96, 96 }, cache());
    EXPECT_EQ(found.source, Source::Cache);
    EXPECT_EQ(found.decoded.image.size(), QSize(96, 72));
    EXPECT_EQ(found.decoded.image.pixel(48, 36), qRgb(200, 0, 0));
}

TEST_F(ThumbnailCacheTest, MakerDecodesOnceThenTakesTheCacheAndFollowsAChange)
{
    const QString picture = write("photo.jpg", jpeg(1200, 800));
    // 1200x800 into 200x200 gives 200 wide and about 133 high; the stored copy uses flavour 1,
    // since 200 lies between 129 and 256.
    const ThumbnailMaker::Made first = ThumbnailMaker::make(picture, { 200, 200 }, cache());
    ASSERT_TRUE(first.decoded.ok()) << first.decoded.error.toStdString();
    EXPECT_EQ(first.source, Source::Decode);
    EXPECT_EQ(first.decoded.image.width(), 200);
    EXPECT_NEAR(first.decoded.image.height(), 133, 1);
    // Written at the flavour's size, the longest side 256.
    const QSize written = QImageReader(cache().thumbnailPath(picture, 1)).size();
    EXPECT_EQ(written.width(), 256);
    EXPECT_NEAR(written.height(), 171, 1);

    const ThumbnailMaker::Made second = ThumbnailMaker::make(picture, { 200, 200 }, cache());
    EXPECT_EQ(second.source, Source::Cache);
    EXPECT_EQ(second.decoded.image.size(), first.decoded.image.size());

    // The picture changed: the cached thumbnail is stale and made again.
    setMTime(picture, QFileInfo(picture).lastModified().toSecsSinceEpoch() + 60);
    // Moving the time forward 60 seconds makes the cached MTime stale.
    EXPECT_EQ(ThumbnailMaker::make(picture, { 200, 200 }, cache()).source, Source::Decode);
}

TEST_F(ThumbnailCacheTest, AFileRewrittenWhileItsThumbnailIsMadeKeepsNone)
{
    const QString picture = write("growing.jpg", jpeg(2400, 1600));
    const QByteArray name = QFile::encodeName(picture);
    // The decode waits for its share of the budget, held here, while the
    // file is rewritten (a new time to the nanosecond each millisecond),
    // and goes on being rewritten until the thumbnail is made.
    std::optional<DecodeBudget::Share> whole(DecodeBudget::take(DecodeBudget::Bytes));
    // Holding the whole budget blocks the maker's decode until whole.reset(), while the loop below
    // keeps changing the file.
    ASSERT_TRUE(whole->granted());
    std::atomic<bool> done = false;
    ThumbnailMaker::Made made;
    std::thread maker([&] {
        made = ThumbnailMaker::make(picture, { 128, 128 }, cache());
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    for (long step = 1; !done; ++step) {
        // The seconds stay at 1700000000 and only the nanoseconds step, so a check on whole
        // seconds alone would see no change.
        const timespec times[2] = { { 1700000000, step }, { 1700000000, step } };
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        // The budget is released once, after 50 ms; rewriting then continues until done is set.
        if (whole && clock.elapsed() > 50)
            whole.reset();
        QThread::msleep(1);
    }
    maker.join();
    // The decode sees the file change and fails with a reason.
    EXPECT_FALSE(made.decoded.ok());
    EXPECT_FALSE(made.decoded.error.isEmpty());
    // Neither a thumbnail nor a failure of it is written, under any time.
    for (const char* folder : { "normal", "fail" })
        EXPECT_TRUE(QDir(cache().root() + u'/' + QLatin1String(folder)).isEmpty(QDir::Files | QDir::Hidden))
            << folder;

    // Left alone, the file is made as usual.
    const ThumbnailMaker::Made again = ThumbnailMaker::make(picture, { 128, 128 }, cache());
    // Once the file stops changing, the same call decodes and stores a flavour-0 thumbnail.
    EXPECT_EQ(again.source, Source::Decode);
    EXPECT_FALSE(cache().find(*ThumbnailCache::factsOf(picture), 0).isNull());
}

TEST_F(ThumbnailCacheTest, CameraThumbnailServesACellItCovers)
{
    // A 160x120 embedded thumbnail covers a 96 cell, scaled to 96x72, but not a 256 one.
    const QByteArray small = testsupport::jpegBytes(solid({ 160, 120 }, qRgb(0, 0, 255)));
    const QString picture = write("camera.jpg", testsupport::withExifThumbnail(jpeg(1600, 1200), small));
    const ThumbnailMaker::Made fits = ThumbnailMaker::make(picture, { 96, 96 }, cache());
    EXPECT_EQ(fits.source, Source::Camera);
    EXPECT_EQ(fits.decoded.image.size(), QSize(96, 72));
    // Too small for a 256 cell: the picture is decoded.
    EXPECT_EQ(ThumbnailMaker::make(picture, { 256, 256 }, cache()).source, Source::Decode);
}

TEST_F(ThumbnailCacheTest, FailureIsRecordedAndNotTriedAgainUntilTheFileChanges)
{
    // Only the start and APP0 markers followed by text, so the decode must fail.
    const QString broken = write("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really", 16));
    const ThumbnailMaker::Made first = ThumbnailMaker::make(broken, { 128, 128 }, cache());
    EXPECT_FALSE(first.decoded.ok());
    EXPECT_FALSE(first.decoded.error.isEmpty());
    const QString record = cache().failurePath(broken);
    EXPECT_TRUE(record.contains(QStringLiteral("/fail/vantora-")));
    ASSERT_TRUE(QFileInfo::exists(record));
    EXPECT_EQ(modeOf(record), 0600);
    QString reason;
    // failed() passes the stored reason out through the pointer, and it equals the decode's error.
    EXPECT_TRUE(cache().failed(*ThumbnailCache::factsOf(broken), &reason));
    EXPECT_EQ(reason, first.decoded.error);

    // Mended: tried again and made.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(jpeg(300, 200));
    f.close();
    // Both content and time change, so the old failure record no longer matches and is ignored.
    setMTime(broken, QFileInfo(broken).lastModified().toSecsSinceEpoch() + 5);
    EXPECT_FALSE(cache().failed(*ThumbnailCache::factsOf(broken)));
    EXPECT_EQ(ThumbnailMaker::make(broken, { 128, 128 }, cache()).source, Source::Decode);
}

TEST_F(ThumbnailCacheTest, NothingInsideTheCacheIsThumbnailed)
{
    const QString picture = write("inside.jpg", jpeg(300, 200));
    const ThumbnailMaker::Made made = ThumbnailMaker::make(picture, { 128, 128 }, cache());
    ASSERT_EQ(made.source, Source::Decode);
    const QString cached = cache().thumbnailPath(picture, 0);
    ASSERT_TRUE(QFileInfo::exists(cached));
    // holds compares paths, so a sibling folder whose name merely begins with the root is not
    // inside.
    EXPECT_TRUE(cache().holds(cached));
    EXPECT_FALSE(cache().holds(picture));
    EXPECT_FALSE(cache().holds(cache().root() + QStringLiteral("-other/x.png")));
    // Making a thumbnail of a cache file fails and writes neither a thumbnail nor a failure record
    // for it.
    const ThumbnailMaker::Made inside = ThumbnailMaker::make(cached, { 128, 128 }, cache());
    EXPECT_FALSE(inside.decoded.ok());
    EXPECT_FALSE(QFileInfo::exists(cache().thumbnailPath(cached, 0)));
    EXPECT_FALSE(QFileInfo::exists(cache().failurePath(cached)));
}
