/*
 * Tests the recursive picture walk `ScanDisk::scanTree` and the threaded `FolderScan` on a
 * temporary tree built with POSIX calls. The fixture makes folders, empty files and symlinks under
 * a fresh root. `walk()` collects every delivered path relative to that root, sorted, together
 * with the number of batches. The tests check several things: links that loop or dangle add
 * nothing, and a folder reached only through a link is listed. A folder that cannot be opened is
 * skipped, and batch size, the sink's return and a cancel flag end the walk. Folders are visited
 * in numeric-aware name order.
 */
#include "base/pathcodec.h"
#include "catalogue/folderscan.h"
#include "catalogue/subfolderscan.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class TreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets test paths be joined by plain concatenation, and lets
        // `mid(root.size())` turn a scanned path back into a relative one.
        root = QFile::encodeName(dir.path()) + '/';
    }

    void TearDown() override
    {
        // Put back what a test made unreadable, so the folder can go.
        for (const QByteArray& path : locked)
            ::chmod(path.constData(), 0755);
    }

    // Failures here are fatal assertions, so a test stops if its tree cannot be built as
    // described.
    void folder(const QByteArray& path) { ASSERT_EQ(::mkdir(root + path, 0755), 0); }
    void file(const QByteArray& path)
    {
        // Files are left empty, so only their names differ between cases.
        const int fd = ::open(root + path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& path)
    {
        ASSERT_EQ(::symlink(target.constData(), root + path), 0);
    }

    // The paths found below the root, sorted, and how many batches brought them.
    std::pair<std::vector<QByteArray>, int> walk(
        std::size_t batchSize = 512, ScanDisk::PictureTypes types = ScanDisk::PictureTypes::JpegOnly)
    {
        std::vector<QByteArray> found;
        int batches = 0;
        // The sink returns true to keep the walk going, and `scanTree` reports true when the whole
        // tree was walked. Other tests show it returns false when the sink or a cancel ends it.
        EXPECT_TRUE(ScanDisk::scanTree(
            PathCodec::decode(root),
            [&](std::span<const ScanDisk::ScanEntry> batch) {
                ++batches;
                for (const auto& e : batch)
                    found.push_back(PathCodec::encode(e.path).mid(root.size()));
                return true;
            },
            types, batchSize));
        // The walk's own order is not checked here; `FoldersAreWalkedInNameOrderDepthFirst` checks
        // it without sorting.
        std::sort(found.begin(), found.end());
        return { found, batches };
    }

    QTemporaryDir dir;
    QByteArray root;
    // Folders chmod'ed to 0 by a test, which `TearDown` opens again before the temporary directory
    // removes itself.
    std::vector<QByteArray> locked;
};

} // namespace

TEST_F(TreeFixture, ListsEveryFolderOnceThroughLinks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QByteArray, QByteArray>> links; // target, link
        std::vector<QByteArray> expected;
    };
    folder("a");
    folder("a/deep");
    folder("b");
    file("top.jpg");
    file("top.png");
    file("a/one.jpg");
    file("a/deep/two.JPG");
    file("b/three.jpg");
    // `top.png` is absent because the walk asks for `JpegOnly`, while the upper-case `two.JPG`
    // still counts. Sorting is bytewise, so `a/deep` comes before `a/one.jpg`.
    const std::vector<QByteArray> plain = { "a/deep/two.JPG", "a/one.jpg", "b/three.jpg", "top.jpg" };
    // Every case must yield the plain list. Relative targets like `..` and `.` resolve from the
    // link's own folder, so they point back into the tree.
    const Case cases[] = {
        { "no links", {}, plain },
        { "link to the root below it", { { root, "a/deep/up" } }, plain },
        { "link to the parent", { { "..", "b/parent" } }, plain },
        { "link to itself", { { ".", "b/self" } }, plain },
        { "link to a sibling", { { root + "a", "b/sibling" } }, plain },
        { "dangling link", { { root + "gone", "b/dangling" } }, plain },
    };
    for (const Case& c : cases) {
        for (const auto& [target, path] : c.links)
            link(target, path);
        // A batch size of 1 delivers each entry in its own batch. The links are then removed so
        // the next case starts from the plain tree.
        EXPECT_EQ(walk(1).first, c.expected) << c.what;
        for (const auto& [target, path] : c.links)
            ::unlink(root + path);
    }
}

TEST_F(TreeFixture, FolderReachedOnlyThroughALinkIsListed)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile(elsewhere.path() + "/far.jpg").open(QIODevice::WriteOnly);
    // The path comes back under the link's name, `far/`, not under the other temporary directory.
    link(QFile::encodeName(elsewhere.path()), "far");
    file("near.jpg");
    EXPECT_EQ(walk().first, (std::vector<QByteArray> { "far/far.jpg", "near.jpg" }));
}

TEST_F(TreeFixture, FolderThatCannotBeOpenedIsSkipped)
{
    // Gone between being found and being entered: opening it fails, as for
    // a folder the user may not read, and the walk goes on.
    folder("open");
    // The folder stays empty so that `rmdir` inside the sink can remove it.
    folder("vanishing");
    file("top.jpg");
    file("open/seen.jpg");
    std::vector<QByteArray> found;
    EXPECT_TRUE(ScanDisk::scanTree(
        PathCodec::decode(root),
        [&](std::span<const ScanDisk::ScanEntry> batch) {
            for (const auto& e : batch)
                found.push_back(PathCodec::encode(e.path).mid(root.size()));
            ::rmdir(root + "vanishing");
            return true;
        },
        ScanDisk::PictureTypes::JpegOnly, 1));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<QByteArray> { "open/seen.jpg", "top.jpg" }));
}

TEST_F(TreeFixture, UnreadableFolderIsSkipped)
{
    // Permission bits do not stop the superuser, so the unreadable case cannot be made.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    folder("open");
    folder("closed");
    file("open/seen.jpg");
    file("closed/hidden.jpg");
    // With mode 0 the folder cannot be listed. It is recorded so `TearDown` restores 0755.
    ASSERT_EQ(::chmod(root + "closed", 0), 0);
    locked.push_back(root + "closed");
    EXPECT_EQ(walk().first, std::vector<QByteArray> { "open/seen.jpg" });
}

TEST_F(TreeFixture, BatchesFillAndTheSinkOrACancelEndsTheWalk)
{
    folder("x");
    for (int i = 0; i < 10; ++i)
        file("x/" + QByteArray::number(i) + ".jpg");
    file("x/more.webp");
    // `AllTypes` also takes the webp, giving 11 entries. Batches of 4 arrive as 4, 4 and 3, which
    // makes 3 batches.
    const auto [found, batches] = walk(4, ScanDisk::PictureTypes::AllTypes);
    EXPECT_EQ(found.size(), 11u);
    EXPECT_EQ(batches, 3);

    // With batches of 3 and 10 JPEGs the walk would need 4 batches. The sink allows the first and
    // refuses the second, so `scanTree` returns false after exactly 2 calls.
    int calls = 0;
    EXPECT_FALSE(ScanDisk::scanTree(
        PathCodec::decode(root), [&](std::span<const ScanDisk::ScanEntry>) { return ++calls < 2; },
        ScanDisk::PictureTypes::JpegOnly, 3));
    EXPECT_EQ(calls, 2);

    // A flag already set before the call ends the walk, and `scanTree` reports false.
    const std::atomic<bool> cancelled { true };
    EXPECT_FALSE(ScanDisk::scanTree(
        PathCodec::decode(root), [](std::span<const ScanDisk::ScanEntry>) { return true; },
        ScanDisk::PictureTypes::JpegOnly, 3, 100, &cancelled));
}

TEST_F(TreeFixture, ThreadedWalkDeliversEverythingOrStopsOnCancel)
{
    // 20 folders of 50 JPEGs each gives the 1000 expected below.
    for (int f = 0; f < 20; ++f) {
        folder("f" + QByteArray::number(f));
        for (int i = 0; i < 50; ++i)
            file("f" + QByteArray::number(f) + "/" + QByteArray::number(i) + ".jpg");
    }
    FolderScan scan;
    std::size_t found = 0;
    QObject::connect(&scan, &FolderScan::batchFound,
        [&](const std::vector<ScanDisk::ScanEntry>& batch) { found += batch.size(); });
    QSignalSpy finished(&scan, &FolderScan::finished);
    scan.start(PathCodec::decode(root), ScanDisk::PictureTypes::JpegOnly, FolderScan::Reach::Subfolders);
    // Waiting on the spy runs the event loop, which delivers the queued `batchFound` signals.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(found, 1000u);
    EXPECT_FALSE(scan.isRunning());

    found = 0;
    scan.start(PathCodec::decode(root), ScanDisk::PictureTypes::JpegOnly, FolderScan::Reach::Subfolders);
    // Cancelling straight after `start` lets no batch through, and `finished` is not emitted
    // again, so its count stays at 1 from the first run.
    scan.cancel();
    QTest::qWait(200);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(TreeFixture, AScanReachesTheFolderAloneOrEveryFolderBelow)
{
    file("a.jpg");
    file("b.jpg");
    folder("below");
    file("below/c.jpg");
    const struct {
        FolderScan::Reach reach;
        std::size_t found;
    } cases[] = { { FolderScan::Reach::Folder, 2 }, { FolderScan::Reach::Subfolders, 3 } };
    for (const auto& c : cases) {
        FolderScan scan;
        std::size_t found = 0;
        QObject::connect(&scan, &FolderScan::batchFound,
            [&](const std::vector<ScanDisk::ScanEntry>& batch) { found += batch.size(); });
        QSignalSpy finished(&scan, &FolderScan::finished);
        scan.start(PathCodec::decode(root), ScanDisk::PictureTypes::JpegOnly, c.reach);
        EXPECT_TRUE(scan.isRunning());
        EXPECT_EQ(found, 0u); // batches come through the event loop
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(found, c.found);
        EXPECT_FALSE(scan.isRunning());
    }
}

TEST_F(TreeFixture, FoldersAreWalkedInNameOrderDepthFirst)
{
    // Made in no particular order; numbers inside names count as numbers.
    for (const char* name :
        { "day 10", "day 2", "Day 1", "day 2/b", "day 2/a 10", "day 2/a 9", "day 10/z" }) {
        folder(name);
        file(QByteArray(name) + "/x.jpg");
    }
    std::vector<QByteArray> found;
    // No sort is applied here, so delivery order is what is compared. `Day 1` precedes `day 2`
    // regardless of case, and `a 9` precedes `a 10`. A folder's own picture comes before those of
    // its subfolders.
    ASSERT_TRUE(ScanDisk::scanTree(
        PathCodec::decode(root),
        [&](std::span<const ScanDisk::ScanEntry> batch) {
            for (const auto& e : batch)
                found.push_back(PathCodec::encode(e.path).mid(root.size()));
            return true;
        },
        ScanDisk::PictureTypes::JpegOnly));
    const std::vector<QByteArray> expected = { "Day 1/x.jpg", "day 2/x.jpg", "day 2/a 9/x.jpg",
        "day 2/a 10/x.jpg", "day 2/b/x.jpg", "day 10/x.jpg", "day 10/z/x.jpg" };
    EXPECT_EQ(found, expected);
}
