// The picture list of a show over a folder and its subfolders.
#include "app/subfoldershowlist.h"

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
