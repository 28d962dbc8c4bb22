/*
 * Tests MetadataCache, which keeps picture facts per folder in an SQLite file and hands them back
 * only for keys whose name, size and modification time match what was stored. Entries are
 * generated from a number, so each key differs and every field can be checked on return. The tests
 * reopen the file as a later run would, damage it in three ways, and hold it locked from another
 * process. They also open it read-only, size-limited and at a path that cannot exist, and store
 * from two threads at once. In each case lookups come back empty or partial and stores return
 * false, as the expectations state.
 */
#include "catalogue/metadatacache.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using PictureFacts::DateSource;

namespace
{

// Size and time follow from msecs, so neighbouring entries have different keys: msecs 100 gives
// size 1000 + 100 % 97 = 1003 and modifiedNs 100000. The facts are fixed values that lookups
// compare field by field.
MetadataCache::Entry entry(const QByteArray& name, qint64 msecs, DateSource source = DateSource::Original)
{
    MetadataCache::Entry e;
    e.key = { name, 1000 + msecs % 97, msecs * 1000 };
    e.facts.taken = { msecs, source };
    e.facts.size = QSize(4000, 3000);
    e.facts.orientation = 6;
    return e;
}

// Names are prefix, index and .jpg, with msecs 1600000000000 + index, so each call with a new
// prefix gives keys no earlier call stored.
std::vector<MetadataCache::Entry> entries(int count, const QByteArray& prefix = "IMG_")
{
    std::vector<MetadataCache::Entry> all;
    for (int i = 0; i < count; ++i)
        all.push_back(entry(prefix + QByteArray::number(i) + ".jpg", 1600000000000 + i));
    return all;
}

std::vector<MetadataCache::Key> keysOf(const std::vector<MetadataCache::Entry>& all)
{
    std::vector<MetadataCache::Key> keys;
    for (const auto& e : all)
        keys.push_back(e.key);
    return keys;
}

// Counts keys for which facts came back; an empty optional is a miss.
int hits(const std::vector<std::optional<PictureFacts::Facts>>& found)
{
    return int(std::count_if(found.begin(), found.end(), [](const auto& f) { return f.has_value(); }));
}

// The cache works: what it keeps, it gives back.
void expectWorking(MetadataCache& cache, const QByteArray& folder)
{
    // A distinct prefix keeps these rows apart from any rows written before.
    const auto kept = entries(3, "again_");
    ASSERT_TRUE(cache.isOpen()) << cache.lastError().toStdString();
    EXPECT_TRUE(cache.store(folder, kept)) << cache.lastError().toStdString();
    // With false this lookup only reads, so the folder's other rows stay.
    EXPECT_EQ(hits(cache.lookup(folder, keysOf(kept), false)), 3);
}

} // namespace

TEST(MetadataCache, GivesBackWhatStillMatchesAndForgetsFilesGone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cache/metadata.sqlite"));
    // A folder name of bytes that are no UTF-8 is kept exactly.
    const QByteArray folder("/photos/\xff\xfe trip", 16);
    auto all = entries(5);
    // Clearing the date checks that "no date" is kept as a fact and not treated as a miss.
    all[4].facts.taken = {};
    {
        // This cache closes at the end of the block, so the second one reads only what reached the
        // file.
        MetadataCache cache(file);
        ASSERT_TRUE(cache.isOpen()) << cache.lastError().toStdString();
        EXPECT_TRUE(cache.store(folder, all));
    }
    MetadataCache cache(file); // a second run
    auto keys = keysOf(all);
    keys[1].size += 1; // rewritten since
    keys[2].modifiedNs += 1;
    keys.erase(keys.begin() + 3); // deleted
    // One optional per key, in key order. After the erase, the keys are those of entries 0, 1, 2
    // and 4, so found[3] belongs to all[4]. This is the lookup with true, after which the deleted
    // file's row is checked to be gone.
    const auto found = cache.lookup(folder, keys, true);
    ASSERT_EQ(found.size(), 4u);
    ASSERT_TRUE(found[0]);
    EXPECT_EQ(found[0]->taken.msecs, all[0].facts.taken.msecs);
    EXPECT_EQ(found[0]->taken.source, DateSource::Original);
    EXPECT_EQ(found[0]->size, QSize(4000, 3000));
    EXPECT_EQ(found[0]->orientation, 6);
    EXPECT_FALSE(found[1]);
    EXPECT_FALSE(found[2]);
    ASSERT_TRUE(found[3]); // the picture without a date: known to have none
    EXPECT_FALSE(found[3]->taken.known());
    // Rows belong to their folder: the same keys under another folder find nothing.
    EXPECT_EQ(hits(cache.lookup("/photos/other", keys, false)), 0);

    // The deleted file's row went with that listing.
    const std::vector<MetadataCache::Key> deleted { all[3].key };
    EXPECT_EQ(hits(cache.lookup(folder, deleted, false)), 0);
}

TEST(MetadataCache, SetsAsideADamagedDatabaseAndBuildsItAgain)
{
    QTemporaryDir dir;
    const QByteArray folder = "/photos";
    // Each case damages its own file before a cache opens it.
    struct Case {
        const char* name;
        std::function<void(const QString& file)> damage;
    };
    const Case cases[] = {
        { "not a database",
            [](const QString& file) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // 8192 bytes of one letter give a file with no SQLite header at all.
                f.write(QByteArray(8192, 'x'));
            } },
        { "another schema",
            [](const QString& file) {
                // A real SQLite file made with python3's sqlite3 module, holding another table and
                // user_version 99, so it opens but does not hold this cache's schema; python3 must
                // be on the path.
                QProcess python;
                python.start(QStringLiteral("python3"),
                    { QStringLiteral("-c"),
                        QStringLiteral("import sqlite3,sys; c=sqlite3.connect(sys.argv[1]);"
                                       " c.execute('CREATE TABLE pictures (path TEXT)');"
                                       " c.execute('PRAGMA user_version = 99'); c.commit()"),
                        file });
                ASSERT_TRUE(python.waitForFinished(10000));
                ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
            } },
        { "pages overwritten",
            [&](const QString& file) {
                {
                    MetadataCache cache(file);
                    // 3000 entries make the file larger than 64 KiB, which the next assertion
                    // needs.
                    ASSERT_TRUE(cache.store(folder, entries(3000)));
                }
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_GT(f.size(), 64 * 1024);
                f.seek(4096);
                // Overwrites everything but the first and last 4096 bytes, so the header survives
                // and the file opens before its damage is found.
                f.write(QByteArray(int(f.size()) - 8192, '\x55'));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        c.damage(file);
        MetadataCache cache(file);
        // The damage shows at the latest when the folder's rows are read.
        const auto all = entries(3000);
        EXPECT_EQ(hits(cache.lookup(folder, keysOf(all), true)), 0);
        expectWorking(cache, folder);
        // The damaged file is moved aside under the .broken suffix before a new one is built.
        EXPECT_TRUE(QFile::exists(file + QStringLiteral(".broken")));
        // And it stays repaired in the next run.
        MetadataCache next(file);
        EXPECT_EQ(hits(next.lookup(folder, keysOf(entries(3, "again_")), false)), 3);
    }
}

TEST(MetadataCache, GoesWithoutWhenLockedReadOnlyFullOrOutOfReach)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("metadata.sqlite"));
    const QByteArray folder = "/photos";
    const auto all = entries(50);
    {
        MetadataCache cache(file);
        ASSERT_TRUE(cache.store(folder, all));
    }

    // Another process holds the database: this run goes without it, and
    // leaves the other's database as it is.
    QProcess holder;
    // python3 opens the same file in exclusive locking mode, starts an exclusive transaction with
    // a statement that deletes no row, prints locked, and keeps the lock until its standard input
    // closes.
    holder.start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sqlite3,sys; c=sqlite3.connect(sys.argv[1], isolation_level=None);"
                           " c.execute('PRAGMA locking_mode=EXCLUSIVE'); c.execute('BEGIN EXCLUSIVE');"
                           " c.execute('DELETE FROM pictures WHERE 0');"
                           " print('locked', flush=True); sys.stdin.read()"),
            file });
    // Waiting for "locked" makes sure the lock is held before the cache tries the file.
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "locked");
    {
        // A busy timeout of 100 makes the cache give up waiting for the lock quickly.
        MetadataCache cache(file, { .busyTimeoutMs = 100 });
        EXPECT_EQ(hits(cache.lookup(folder, keysOf(all), true)), 0);
        EXPECT_FALSE(cache.store(folder, all));
        // A lock is not damage, so the other process's file must not be set aside.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".broken")));
    }
    // Closing standard input ends sys.stdin.read(), so the holder exits and frees the file.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    {
        MetadataCache cache(file);
        // All 50 rows outlived the run that could not reach them.
        EXPECT_EQ(hits(cache.lookup(folder, keysOf(all), true)), 50);
    }

    // Read-only: it is read, never written.
    {
        MetadataCache cache(file, { .readOnly = true });
        EXPECT_EQ(hits(cache.lookup(folder, keysOf(all), false)), 50);
        EXPECT_FALSE(cache.store(folder, entries(2, "new_")));
    }
    // A full disk: what fits is kept, then nothing more is written.
    {
        // maxPages 8 caps the database far below what 5000 entries need; after the failed store
        // the cache is no longer writable for this run, and earlier rows still read.
        MetadataCache cache(file, { .maxPages = 8 });
        ASSERT_TRUE(cache.isOpen());
        EXPECT_FALSE(cache.store("/full", entries(5000)));
        EXPECT_FALSE(cache.isWritable());
        EXPECT_EQ(hits(cache.lookup(folder, keysOf(all), false)), 50);
    }
    // Out of reach: its folder is a file.
    QFile blocker(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    MetadataCache unreachable(dir.filePath(QStringLiteral("a-file/metadata.sqlite")));
    EXPECT_FALSE(unreachable.isOpen());
    EXPECT_EQ(hits(unreachable.lookup(folder, keysOf(all), false)), 0);
    EXPECT_FALSE(unreachable.store(folder, all));
}

TEST(MetadataCache, TwoWritersAtOnceBothKeepTheirRows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("metadata.sqlite"));
    // Each thread writes only its own element, and the && after the call lets every store run even
    // after one has failed.
    bool stored[2] = { true, true };
    const auto write = [&](int which) {
        // Each thread opens its own cache on the same file, so two connections write to it at
        // once.
        MetadataCache cache(file);
        for (int batch = 0; batch < 20; ++batch) {
            const QByteArray prefix = "w" + QByteArray::number(which) + "_" + QByteArray::number(batch) + "_";
            stored[which] = cache.store("/shared", entries(50, prefix)) && stored[which];
        }
    };
    std::thread first(write, 0), second(write, 1);
    first.join();
    second.join();
    EXPECT_TRUE(stored[0]);
    EXPECT_TRUE(stored[1]);
    MetadataCache cache(file);
    for (int which = 0; which < 2; ++which) {
        // The last batch of each writer must be there in full.
        const auto last = entries(50, "w" + QByteArray::number(which) + "_19_");
        EXPECT_EQ(hits(cache.lookup("/shared", keysOf(last), false)), 50);
    }
}
