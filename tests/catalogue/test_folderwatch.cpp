/*
 * Tests FolderWatch and PictureListModel::applyChanges. FolderWatch is given a folder and the
 * items already listed, and reports differences through folderChanged as one
 * ScanDisk::FolderChanges value holding added entries, removed paths and changed entries;
 * applyChanges merges such a value into the list. The fixture writes files with a fixed
 * modification time into a temporary folder and lists them through ScanDisk::scanFolder. Each
 * watch test starts from the model's items, alters the folder, and reads the report from the
 * signal. Every merged list is checked against a fresh scan of the same folder.
 */
#include "base/pathcodec.h"
#include "catalogue/folderwatch.h"
#include "catalogue/listsort.h"
#include "catalogue/picturelistmodel.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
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

// Names come out in row order, so a comparison also checks the order; tests that ignore order sort
// the result first.
QStringList names(const PictureListModel& model)
{
    QStringList out;
    for (const PictureItem& item : model.items())
        out << item.name;
    return out;
}

class FolderWatchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + u'/';
    }

    // Sets both access and modification time to when, in whole seconds, after writing, so every
    // file has a known time; rewriting a file with another size and time is what makes it count as
    // changed.
    void file(const QString& name, const QByteArray& content, time_t when = 1068000997)
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const timespec times[2] = { { when, 0 }, { when, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + name).constData(), times, 0), 0);
    }

    // scanFolder takes the folder by reference and may rewrite it, so a copy is passed and folder
    // stays as SetUp made it.
    void list(PictureListModel& model, ScanDisk::PictureTypes types = ScanDisk::PictureTypes::JpegOnly)
    {
        model.clear();
        QString f = folder;
        ScanDisk::scanFolder(f, model, types);
    }

    QTemporaryDir dir;
    QString folder;
};

// Paths sit under /pictures/ because removals are matched by full path, as changes.removed below
// shows.
ScanDisk::ScanEntry entry(const QString& name, std::uint64_t size)
{
    ScanDisk::ScanEntry e;
    e.path = QStringLiteral("/pictures/") + name;
    e.name = name;
    e.size = size;
    e.modified = { 2003, 11, 5, 1, 56, 37 };
    return e;
}

} // namespace

TEST(PictureListChanges, KeepSelectionTotalAndSort)
{
    PictureListModel model;
    const ScanDisk::ScanEntry start[]
        = { entry("d.jpg", 40), entry("b.jpg", 20), entry("c.jpg", 30), entry("a.jpg", 10) };
    model.appendEntries(start);
    // Aborts the test on any breach of the model's contract.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ListSort::SortState sort;
    // After the name sort the rows are a, b, c, d, so row 2 is c.jpg and row 1 is b.jpg.
    ASSERT_TRUE(sort.clickColumn(model, 1)); // by name, A to Z
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(
        model.index(2, 0), QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    const QPersistentModelIndex gone(model.index(1, 0)); // b.jpg

    ScanDisk::FolderChanges changes;
    changes.added = { entry("bb.jpg", 5), entry("0.jpg", 1) };
    // none.jpg is not in the list and must be passed by without effect.
    changes.removed = { QStringLiteral("/pictures/b.jpg"), QStringLiteral("/pictures/none.jpg") };
    changes.changed = { entry("a.jpg", 1000) };
    model.applyChanges(changes);
    // Added items arrive unsorted; resort applies the last sort again so they take their place by
    // name.
    sort.resort(model);

    EXPECT_EQ(names(model), (QStringList { "0.jpg", "a.jpg", "bb.jpg", "c.jpg", "d.jpg" }));
    EXPECT_EQ(selection.currentIndex().data().toString(), QStringLiteral("c.jpg"));
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(model.item(1).bytes, 1000u);
    EXPECT_EQ(model.item(1).sizeText, TextFormats::formatSize(1000, model.symbols()));
    // 1 for 0.jpg, 1000 for the changed a.jpg, 5 for bb.jpg, 30 and 40 for c and d; the removed
    // b.jpg's 20 and a.jpg's old 10 must no longer count.
    EXPECT_DOUBLE_EQ(model.totalBytes(), 1 + 1000 + 5 + 30 + 40);
}

TEST_F(FolderWatchFixture, ReportsAddedRemovedAndRewrittenPictures)
{
    file("keep.jpg", "1");
    file("gone.jpg", "22");
    file("rewritten.jpg", "333");
    file("old name.jpg", "55555");
    file("note.txt", "x");
    PictureListModel model;
    list(model);

    FolderWatch watch;
    // A short quiet time keeps the test quick, yet the five changes below must still come out as a
    // single report.
    watch.setQuietTime(50);
    QSignalSpy reports(&watch, &FolderWatch::folderChanged);
    watch.watch(folder, ScanDisk::PictureTypes::JpegOnly, model.items());

    file("new.jpg", "4444");
    // Under JpegOnly a png is not a picture, so it must not appear among the additions.
    file("new.png", "not listed with jpeg only");
    ASSERT_TRUE(QFile::remove(folder + "gone.jpg"));
    // A rename shows as the old path removed and the new name added, not as a change.
    ASSERT_TRUE(QFile::rename(folder + "old name.jpg", folder + "new name.jpg"));
    // New size 6 and a new time make this a change, not a removal and an addition.
    file("rewritten.jpg", "333333", 1100000000);
    ASSERT_TRUE(reports.wait(5000));
    QTest::qWait(300); // a late second report would show here
    ASSERT_EQ(reports.count(), 1);

    // The FolderChanges travels as the first argument of the first emission, held in a QVariant.
    const auto changes = reports.at(0).at(0).value<ScanDisk::FolderChanges>();
    QStringList added;
    for (const ScanDisk::ScanEntry& e : changes.added)
        added << e.name;
    added.sort();
    EXPECT_EQ(added, (QStringList { "new name.jpg", "new.jpg" }));
    std::vector<QString> removed = changes.removed;
    std::sort(removed.begin(), removed.end());
    // Removed entries are full paths, while additions are compared by name.
    EXPECT_EQ(removed, (std::vector<QString> { folder + "gone.jpg", folder + "old name.jpg" }));
    ASSERT_EQ(changes.changed.size(), 1u);
    EXPECT_EQ(changes.changed[0].size, 6u);

    // The merged names are sorted before comparing because where applyChanges places new items is
    // not what is checked here.
    model.applyChanges(changes);
    PictureListModel fresh;
    list(fresh);
    QStringList now = names(model), expected = names(fresh);
    now.sort();
    expected.sort();
    EXPECT_EQ(now, expected);
    EXPECT_DOUBLE_EQ(model.totalBytes(), fresh.totalBytes());
}

TEST_F(FolderWatchFixture, PictureRewrittenInPlaceIsSeen)
{
    file("a.jpg", "1");
    file("b.jpg", "2");
    PictureListModel model;
    list(model);
    FolderWatch watch;
    watch.setQuietTime(50);
    QSignalSpy reports(&watch, &FolderWatch::folderChanged);
    watch.watch(folder, ScanDisk::PictureTypes::JpegOnly, model.items());

    // Written through the open file: the folder itself does not change.
    QFile f(folder + "b.jpg");
    // Truncating and writing changes the size to 16 bytes while the folder's entries stay the
    // same.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("a longer picture");
    f.close();
    ASSERT_TRUE(reports.wait(5000));
    const auto changes = reports.at(0).at(0).value<ScanDisk::FolderChanges>();
    ASSERT_EQ(changes.changed.size(), 1u);
    EXPECT_EQ(changes.changed[0].name, QStringLiteral("b.jpg"));
    EXPECT_EQ(changes.changed[0].size, 16u);
    EXPECT_TRUE(changes.added.empty() && changes.removed.empty());
}

TEST_F(FolderWatchFixture, BurstOfThousandsIsCoalescedAndNeverBlocks)
{
    PictureListModel model;
    FolderWatch watch;
    watch.setQuietTime(200);
    watch.setLongestWait(1000);
    // AllTypes makes both the jpg and the webp files count; the empty model means every file is an
    // addition.
    watch.watch(folder, ScanDisk::PictureTypes::AllTypes, model.items());
    int reports = 0;
    // Each report is merged at once, so model.count() shows how many files have been reported so
    // far.
    QObject::connect(&watch, &FolderWatch::folderChanged, [&](const ScanDisk::FolderChanges& changes) {
        ++reports;
        model.applyChanges(changes);
    });

    // 5,000 pictures written over about two seconds while events are handled:
    // the UI thread never waits long, and reports stay few.
    QElapsedTimer clock;
    clock.start();
    qint64 longestStep = 0;
    for (int i = 0; i < 5000; ++i) {
        file(QStringLiteral("p%1.%2").arg(i).arg(i % 2 ? "jpg" : "webp"), "x");
        // Every hundredth file the event loop runs for 40; longestStep records how long such a
        // turn really took, which grows if the watch holds up the thread.
        if (i % 100 == 99) {
            QElapsedTimer step;
            step.start();
            QTest::qWait(40);
            longestStep = std::max(longestStep, step.elapsed());
        }
    }
    const qint64 burst = clock.elapsed();
    // Waits up to 10000 for all 5000 files to have been reported and merged.
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 5000, 10000);
    // The allowance is three reports plus two per whole second of the burst: a burst of 2,300
    // allows 3 + 2 × 2 = 7.
    EXPECT_LE(reports, 3 + int(burst / 1000) * 2);
    EXPECT_LT(longestStep, 500);

    PictureListModel fresh;
    list(fresh, ScanDisk::PictureTypes::AllTypes);
    EXPECT_EQ(fresh.count(), model.count());
}

TEST_F(FolderWatchFixture, CheckNowAndStop)
{
    file("a.jpg", "1");
    PictureListModel model;
    list(model);
    FolderWatch watch;
    QSignalSpy reports(&watch, &FolderWatch::folderChanged);
    watch.watch(folder, ScanDisk::PictureTypes::JpegOnly, model.items());
    watch.checkNow(); // nothing differs: no report
    QTest::qWait(300);
    EXPECT_EQ(reports.count(), 0);

    // After stop, neither a new file nor checkNow brings a report, and the watched folder is
    // cleared.
    watch.stop();
    file("b.jpg", "2");
    watch.checkNow();
    QTest::qWait(400);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_TRUE(watch.folder().isEmpty());
}
