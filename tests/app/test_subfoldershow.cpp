// The picture list of a show over a folder and its subfolders.
#include "app/subfoldershowlist.h"

#include "support/formatfixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A JPEG taken at `when` ("YYYY:MM:DD hh:mm:ss", UTC); none: no EXIF at all.
QByteArray photo(const char* when)
{
    const QImage image = testsupport::photographic(16, 12);
    if (!when)
        return testsupport::encodedBytes(image, "JPEG");
    return testsupport::encodedWithExif(
        image, "JPEG", testsupport::exifDateTiff({ { 0x9003, when }, { 0x9011, "+00:00" } }));
}

} // namespace

TEST(SubfolderShowList, ListedPicturesFirstThenEachFolderBelowInNameOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path() + u'/';
    QDir(top).mkpath(QStringLiteral("sub/deeper"));
    QDir(top).mkpath(QStringLiteral("other"));
    const QStringList files = { "a.jpg", "b.jpg", "notes.txt", "sub/IMG_10.jpg", "sub/IMG_2.jpg",
        "sub/img_3.JPG", "sub/deeper/d.jpg", "other/e.jpg", "other/x.png" };
    for (const QString& name : files)
        ASSERT_TRUE(touch(top + name));
    // A link back to the top and one to a sibling add nothing twice.
    ASSERT_TRUE(QFile::link(top, top + QStringLiteral("sub/loop")));
    ASSERT_TRUE(QFile::link(top + QStringLiteral("other"), top + QStringLiteral("sub/again")));

    struct Case {
        ScanDisk::PictureTypes types;
        int found; // pictures below the top folder
    };
    const Case cases[] = { { ScanDisk::PictureTypes::JpegOnly, 5 }, { ScanDisk::PictureTypes::AllTypes, 6 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.types));
        // The main list's order, which the show keeps for the top folder.
        const QStringList listed = { top + "b.jpg", top + "a.jpg" };
        SubfolderShowList list(dir.path(), listed, c.types);
        QSignalSpy grown(&list, &SubfolderShowList::grown);
        // The show can start at once on what the main list holds.
        EXPECT_EQ(list.count(), 2);
        EXPECT_EQ(list.listedCount(), 2);
        EXPECT_TRUE(list.stillFinding());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.stillFinding(); }, 5000));
        EXPECT_GE(grown.count(), 1);

        QStringList paths;
        for (int i = 0; i < list.count(); ++i)
            paths << list.path(i).mid(top.size());
        EXPECT_EQ(list.count(), 2 + c.found) << paths.join(u' ').toStdString();
        EXPECT_EQ(paths.mid(0, 2), QStringList({ "b.jpg", "a.jpg" }));
        EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size()); // each once
        // Within a folder, names as a file manager orders them.
        const qsizetype first = paths.indexOf(QStringLiteral("sub/IMG_2.jpg"));
        ASSERT_GE(first, 0);
        EXPECT_EQ(paths.mid(first, 3), QStringList({ "sub/IMG_2.jpg", "sub/img_3.JPG", "sub/IMG_10.jpg" }));
        EXPECT_TRUE(paths.contains(QStringLiteral("sub/deeper/d.jpg")));
        EXPECT_TRUE(paths.contains(QStringLiteral("other/e.jpg")));
        EXPECT_EQ(paths.contains(QStringLiteral("other/x.png")), c.types == ScanDisk::PictureTypes::AllTypes);
        EXPECT_EQ(list.path(-1), QString());
        EXPECT_EQ(list.path(list.count()), QString());
    }
}

TEST(SubfolderShowList, ByDateTakenInterleavesTheFoldersBelowAndNeverMovesAPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path() + u'/';
    for (const char* folder : { "cam1", "cam2", "phone" })
        ASSERT_TRUE(QDir(top).mkpath(QString::fromLatin1(folder)));
    struct File {
        const char* path;
        const char* when; // nullptr: no EXIF, the file's time stands in
    };
    // Names and folders disagree with the dates.
    const File files[] = {
        { "top_b.jpg", "2024:05:01 10:00:00" },
        { "top_a.jpg", "2024:05:01 12:30:00" },
        { "cam1/DSC_0001.jpg", "2024:05:01 11:00:00" },
        { "cam1/DSC_0002.jpg", "2024:05:01 13:00:00" },
        { "cam2/IMG_9000.jpg", "2024:05:01 10:30:00" },
        { "cam2/IMG_8999.jpg", "2024:05:01 12:00:00" },
        { "phone/PXL_1.jpg", "2024:05:01 11:30:00" },
        { "phone/PXL_2.jpg", "2024:13:45 99:00:00" }, // malformed: its file's time
        { "phone/scan.jpg", nullptr },
    };
    for (const File& f : files)
        ASSERT_TRUE(write(top + QString::fromLatin1(f.path), photo(f.when)));
    // Those without a date stand in with their file's time: one before all,
    // one after all.
    const auto setTime = [&](const char* path, const char* iso) {
        QFile file(top + QString::fromLatin1(path));
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate),
                QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(setTime("phone/PXL_2.jpg", "2024-05-01T09:00:00Z"));
    ASSERT_TRUE(setTime("phone/scan.jpg", "2024-05-02T09:00:00Z"));

    // The main list, sorted by date taken, as the main window holds it.
    const auto item = [&](const char* name, const char* iso) {
        PictureItem i;
        i.name = QString::fromLatin1(name);
        i.path = top + i.name;
        i.taken = { QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch(),
            PictureFacts::DateSource::Original };
        return i;
    };
    std::vector<PictureItem> listed
        = { item("top_b.jpg", "2024-05-01T10:00:00Z"), item("top_a.jpg", "2024-05-01T12:30:00Z") };
    // The second not dated yet: the list reads it itself.
    listed[1].taken = {};

    const QStringList byDate = { "top_b.jpg", "cam2/IMG_9000.jpg", "cam1/DSC_0001.jpg", "phone/PXL_1.jpg",
        "cam2/IMG_8999.jpg", "top_a.jpg", "cam1/DSC_0002.jpg", "phone/scan.jpg", "phone/PXL_2.jpg" };
    for (const bool shuffled : { false, true }) {
        SCOPED_TRACE(shuffled ? "shuffled" : "in order");
        SubfolderShowList::ByTaken order;
        order.startRow = 0;
        SubfolderShowList list(dir.path(), listed, order, ScanDisk::PictureTypes::JpegOnly);
        EXPECT_EQ(list.count(), 1); // the show starts at once on its first picture
        EXPECT_EQ(list.path(0), top + QStringLiteral("top_b.jpg"));
        EXPECT_TRUE(list.stillFinding());

        // The show steps on as the list grows; what it was given stays put.
        // Shuffled, it reaches for everything once and steps no further:
        // every picture must come all the same.
        QStringList given;
        int position = 0;
        const auto step = [&] {
            for (int i = 0; i < given.size(); ++i)
                EXPECT_EQ(list.path(i), given[i]) << "position " << i << " moved";
            for (int i = int(given.size()); i < list.count(); ++i)
                given << list.path(i);
            if (!shuffled && position < list.count() - 1)
                list.reach(++position);
            return !list.stillFinding() && (shuffled || position == list.count() - 1);
        };
        list.reach(shuffled ? SubfolderShowList::Everything : 0);
        ASSERT_TRUE(QTest::qWaitFor(step, 10000));

        QStringList played;
        for (const QString& path : given)
            played << path.mid(top.size());
        EXPECT_EQ(played, byDate) << played.join(u' ').toStdString();
    }
}
