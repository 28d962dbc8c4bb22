/*
 * Tests ScanDisk::scanFolder and ScanDisk::isPictureName against a temporary folder built with
 * POSIX calls on raw byte names. The folder holds upper-case, hidden, empty, damaged, sparse and
 * non-UTF-8 named files, a text file, and a subfolder. It also has a folder whose name ends in
 * .jpg, plus links to a folder, to nothing and to a picture, so one listing shows which entries
 * count. scanFolder hands entries to a sink in batches, and the sink's return value decides
 * whether scanning goes on. Its overload that fills a PictureListModel is checked for rows,
 * totals, roles and shown texts, as is the model's column layout on its own.
 */
#include "base/pathcodec.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/scandisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace
{

// A folder holding what a real picture folder may hold, made byte by byte.
class ScanFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Root is the byte form of the path with one trailing slash; every name below is appended
        // as bytes, so names need not be valid UTF-8.
        root = QFile::encodeName(m_dir.path()) + '/';
        file("PHOTO.JPG", "abc");
        file(".hidden.jpg", "12345");
        file("photo.jpeg", "x");
        file("notes.txt", "x");
        // Listed by its name alone; its content is never checked.
        file("damaged.jpg", "\xff\xd8 not really a picture");
        // A name whose bytes are not valid UTF-8: it is shown with replacement characters, yet its
        // path must still open the file.
        file("bild-\xe9\xff.jpg", "1234567");
        // An empty file is listed with size 0.
        file("a.jpg", "");
        // A folder named like a picture must not be listed. Neither must sub/inner.jpg, since only
        // the folder itself is scanned.
        ASSERT_EQ(::mkdir(root + "holiday.jpg", 0755), 0);
        ASSERT_EQ(::mkdir(root + "sub", 0755), 0);
        file("sub/inner.jpg", "x");
        // The links to a folder and to a missing target are left out; alias.jpg, which points at a
        // file, is listed with that file's size.
        ASSERT_EQ(::symlink((root + "holiday.jpg").constData(), root + "folderlink.jpg"), 0);
        ASSERT_EQ(::symlink((root + "gone").constData(), root + "dangling.jpg"), 0);
        ASSERT_EQ(::symlink((root + "PHOTO.JPG").constData(), root + "alias.jpg"), 0);
        // A sparse file past 4 GB: its size must not wrap at 32 bits.
        const int fd = ::open(root + "big.jpg", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // 5368709121 is one byte past 5 × 2^30; ftruncate makes the file sparse, so no data is
        // written.
        ASSERT_EQ(::ftruncate(fd, 5368709121LL), 0);
        ::close(fd);
        const timespec times[2] = { { 1068000997, 0 }, { 1068000997, 0 } };
        // Only PHOTO.JPG gets this fixed time; the test below compares its fields in local time.
        ASSERT_EQ(::utimensat(AT_FDCWD, root + "PHOTO.JPG", times, 0), 0);
    }

    void file(const QByteArray& name, const QByteArray& content)
    {
        const int fd = ::open(root + name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // A short write would leave less content than the sizes checked below.
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    }

    // Uses batches of 3. Each entry is keyed by its path in bytes with root cut off, and returning
    // true lets the scan go on.
    std::map<QByteArray, ScanDisk::ScanEntry> scan(QString folder)
    {
        std::map<QByteArray, ScanDisk::ScanEntry> found;
        ScanDisk::scanFolder(
            folder,
            [&](std::span<const ScanDisk::ScanEntry> batch) {
                for (const auto& e : batch)
                    found[PathCodec::encode(e.path).mid(root.size())] = e;
                return true;
            },
            3);
        return found;
    }

    // QTemporaryDir cannot remove a name that is not UTF-8; the standard
    // library works on the bytes.
    void TearDown() override
    {
        std::error_code ignored;
        // Errors are ignored so a failed removal does not fail the test.
        std::filesystem::remove_all(root.toStdString(), ignored);
    }

    QTemporaryDir m_dir;
    QByteArray root;
};

} // namespace

TEST_F(ScanFixture, ListsJpgFilesOnlyWithTheirFields)
{
    // chopped(1) drops the trailing slash, so the folder is given without it.
    const auto found = scan(PathCodec::decode(root.chopped(1)));
    std::vector<QByteArray> names;
    for (const auto& [name, e] : found)
        names.push_back(name);
    // Map keys come in byte order: the dot first, upper-case before lower-case, big.jpg before
    // bild. Only .jpg names in any case are listed, so photo.jpeg, notes.txt, the folder and the
    // links to a folder and to nothing are absent.
    const std::vector<QByteArray> expected
        = { ".hidden.jpg", "PHOTO.JPG", "a.jpg", "alias.jpg", "big.jpg", "bild-\xe9\xff.jpg", "damaged.jpg" };
    EXPECT_EQ(names, expected);

    const ScanDisk::ScanEntry& photo = found.at("PHOTO.JPG");
    EXPECT_EQ(photo.name, QStringLiteral("PHOTO.JPG"));
    EXPECT_EQ(photo.size, 3u);
    // modified holds local wall-clock fields, so the expected values come from the same instant in
    // local time.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(1068000997).toLocalTime();
    EXPECT_EQ(photo.modified.year, local.date().year());
    EXPECT_EQ(photo.modified.month, local.date().month());
    EXPECT_EQ(photo.modified.day, local.date().day());
    EXPECT_EQ(photo.modified.hour, local.time().hour());
    EXPECT_EQ(photo.modified.minute, local.time().minute());
    EXPECT_EQ(photo.modified.second, local.time().second());

    EXPECT_EQ(found.at("big.jpg").size, 5368709121ull);
    EXPECT_EQ(found.at("a.jpg").size, 0u);
    // The link reports the size of the file it points at.
    EXPECT_EQ(found.at("alias.jpg").size, 3u);

    // The name a person reads, and a Tag that still opens the very file.
    const ScanDisk::ScanEntry& odd = found.at("bild-\xe9\xff.jpg");
    EXPECT_EQ(odd.name, QStringLiteral("bild-\uFFFD\uFFFD.jpg"));
    QFile f;
    ASSERT_TRUE(PathCodec::openForReading(f, odd.path));
    EXPECT_EQ(f.readAll(), QByteArray("1234567"));
}

TEST_F(ScanFixture, FolderGetsItsSlashOnce)
{
    // Given with or without its trailing slash, the folder comes back with exactly one.
    for (const QString& given : { PathCodec::decode(root.chopped(1)), PathCodec::decode(root) }) {
        QString folder = given;
        ScanDisk::scanFolder(folder, [](std::span<const ScanDisk::ScanEntry>) { return true; });
        EXPECT_EQ(folder, PathCodec::decode(root));
    }
    // The root folder already ends in a slash and stays as it is; this local root hides the
    // member.
    QString root = QStringLiteral("/");
    ScanDisk::scanFolder(root, [](std::span<const ScanDisk::ScanEntry>) { return true; });
    EXPECT_EQ(root, QStringLiteral("/"));
}

TEST_F(ScanFixture, MissingEmptyOrUnreadableFolderListsNothing)
{
    // A missing path, a file, and a folder holding no pictures: each lists nothing and still
    // returns true.
    QStringList folders = { PathCodec::decode(root + "nowhere"), PathCodec::decode(root + "PHOTO.JPG"),
        PathCodec::decode(root + "holiday.jpg") };
    // Mode 0 makes sub unreadable except to root.
    if (::geteuid() != 0) { // root reads every folder whatever its mode
        ASSERT_EQ(::chmod(root + "sub", 0), 0);
        folders << PathCodec::decode(root + "sub");
    }
    for (QString folder : folders) {
        int entries = 0;
        EXPECT_TRUE(ScanDisk::scanFolder(folder, [&](std::span<const ScanDisk::ScanEntry> b) {
            entries += int(b.size());
            return true;
        }));
        EXPECT_EQ(entries, 0) << folder.toStdString();
    }
    ::chmod(root + "sub", 0755);
    // An empty folder string stays empty and is not turned into a slash.
    QString empty;
    EXPECT_TRUE(ScanDisk::scanFolder(empty, [](std::span<const ScanDisk::ScanEntry>) { return true; }));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(ScanFixture, SinkEndsTheScanBetweenBatches)
{
    QString folder = PathCodec::decode(root);
    int batches = 0, entries = 0;
    // The sink returns false after the first batch, so exactly one batch of two arrives and the
    // scan returns false.
    EXPECT_FALSE(ScanDisk::scanFolder(
        folder,
        [&](std::span<const ScanDisk::ScanEntry> b) {
            ++batches;
            entries += int(b.size());
            return false;
        },
        2));
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(entries, 2);
}

TEST_F(ScanFixture, ScanFillsThePictureListAndItsTotal)
{
    PictureListModel list;
    list.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // An item added and then cleared must leave the total at zero, so clear resets the total as
    // well as the rows.
    list.addPictureItem(QStringLiteral("/old/x.jpg"), QStringLiteral("x.jpg"), 99, {});
    list.clear();
    EXPECT_EQ(list.totalBytes(), 0.0);

    QString folder = PathCodec::decode(root);
    int rounds = 0;
    // This overload adds each batch to the list and calls the callback once per batch: 7 pictures
    // in batches of 3 make 3 rounds, 3 + 3 + 1.
    EXPECT_TRUE(ScanDisk::scanFolder(
        folder, list,
        [&] {
            ++rounds;
            return true;
        },
        3));
    EXPECT_EQ(list.rowCount(), 7);
    EXPECT_EQ(rounds, 3);
    // PHOTO.JPG 3, .hidden.jpg 5, damaged.jpg 23, the odd name 7, a.jpg 0, alias.jpg 3 through its
    // link, and big.jpg.
    EXPECT_EQ(list.totalBytes(), 3.0 + 5 + 23 + 7 + 0 + 3 + 5368709121.0);
    bool sawBig = false;
    for (int row = 0; row < list.rowCount(); ++row) {
        const PictureItem& it = list.item(row);
        EXPECT_EQ(list.data(list.index(row, 0)).toString(), it.name);
        EXPECT_EQ(list.data(list.index(row, 0), PictureListModel::PathRole).toString(), it.path);
        EXPECT_TRUE(it.path.startsWith(folder));
        if (it.name == QStringLiteral("big.jpg")) {
            sawBig = true;
            // The size column groups digits the way the US locale set above does.
            EXPECT_EQ(list.data(list.index(row, 1)).toString(), QStringLiteral("5,368,709,121"));
        }
    }
    EXPECT_TRUE(sawBig);

    // A newer folder change ends the scan: nothing after that batch is added.
    list.clear();
    folder = PathCodec::decode(root);
    // The callback returns false after the first batch of 2, so only those two rows stay.
    EXPECT_FALSE(ScanDisk::scanFolder(
        folder, list, [] { return false; }, 2));
    EXPECT_EQ(list.rowCount(), 2);
}

TEST(PictureList, ColumnsRolesAndIcon)
{
    PictureListModel list;
    // With the German locale, sizes group with dots and the date is written with dots.
    list.setLocale(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* header;
        Qt::Alignment align;
    } columns[] = { { "Name", Qt::AlignLeft }, { "Size(Bytes)", Qt::AlignRight },
        { "Modified", Qt::AlignLeft }, { "Taken", Qt::AlignLeft } };
    ASSERT_EQ(list.columnCount(), 4);
    // There are only four columns, so a fifth header holds nothing.
    EXPECT_FALSE(list.headerData(4, Qt::Horizontal).isValid());
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(columns[c].header));
        // Tested with & because the role may carry a vertical flag as well.
        const auto align = Qt::Alignment(list.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        EXPECT_TRUE(align & columns[c].align);
    }

    list.addPictureItem(
        QStringLiteral("/p/a.jpg"), QStringLiteral("a.jpg"), 1234567, { 2003, 11, 5, 1, 56, 37 });
    list.addPictureItem(QStringLiteral("/p/b.jpg"), QStringLiteral("b.jpg"), 5, { 2004, 1, 2, 3, 4, 5 });
    EXPECT_EQ(list.totalBytes(), 1234572.0);
    EXPECT_EQ(list.data(list.index(0, 1)).toString(), QStringLiteral("1.234.567"));
    EXPECT_EQ(list.data(list.index(0, 2)).toString(), QStringLiteral("2003.11.05 01:56:37"));
    EXPECT_TRUE(Qt::Alignment(list.data(list.index(0, 1), Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    EXPECT_EQ(list.data(list.index(1, 2), PictureListModel::PathRole).toString(), QStringLiteral("/p/b.jpg"));
    EXPECT_EQ(list.data(list.index(1, 0), PictureListModel::SizeRole).toULongLong(), 5u);

    // There is no decoration until an icon is set; after that, every row's first column carries
    // it.
    EXPECT_FALSE(list.data(list.index(0, 0), Qt::DecorationRole).isValid());
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    list.setIcon(QIcon(pixmap));
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(list.data(list.index(row, 0), Qt::DecorationRole).canConvert<QIcon>());
}

TEST(PictureTypes, NamesEachScanOptionLists)
{
    // Extensions match without regard to case. A name that is only ".jpg" counts, a name with no
    // dot does not, and extra letters before or after the extension or a trailing dot fail. jpeg
    // and the other types count only under AllTypes.
    struct Case {
        const char* name;
        bool jpegOnly;
        bool allTypes;
    };
    const Case cases[] = {
        { "a.jpg", true, true },
        { "A.JPG", true, true },
        { ".jpg", true, true },
        { "a.jpeg", false, true },
        { "a.JPE", false, true },
        { "a.jfif", false, true },
        { "a.Png", false, true },
        { "a.webp", false, true },
        { "a.GIF", false, true },
        { "a.bmp", false, true },
        { "a.tif", false, true },
        { "a.TIFF", false, true },
        { "a.heic", false, true },
        { "a.HEIF", false, true },
        { "a.avif", false, true },
        { "a.txt", false, false },
        { "a.jpgx", false, false },
        { "a.xjpg", false, false },
        { "jpg", false, false },
        { "png", false, false },
        { "a.tiff.", false, false },
        { "a.pn\xe7", false, false },
        { "a.heics", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        // isPictureName takes bytes and a length, not a QString.
        const std::size_t len = std::strlen(c.name);
        EXPECT_EQ(ScanDisk::isPictureName(c.name, len, ScanDisk::PictureTypes::JpegOnly), c.jpegOnly)
            << c.name;
        EXPECT_EQ(ScanDisk::isPictureName(c.name, len, ScanDisk::PictureTypes::AllTypes), c.allTypes)
            << c.name;
    }
}

TEST_F(ScanFixture, EveryPictureTypeListsMoreThanJpegOnly)
{
    // These join the fixture's files; readme.md must stay out.
    file("shot.png", "p");
    file("clip.GIF", "g");
    file("phone.heic", "h");
    file("readme.md", "r");
    std::vector<QByteArray> names;
    QString folder = PathCodec::decode(root);
    ScanDisk::scanFolder(
        folder,
        [&](std::span<const ScanDisk::ScanEntry> batch) {
            for (const auto& e : batch)
                names.push_back(PathCodec::encode(e.path).mid(root.size()));
            return true;
        },
        ScanDisk::PictureTypes::AllTypes, 2);
    // Sorted before comparing, since the order in which entries arrive is not checked.
    std::sort(names.begin(), names.end());
    const std::vector<QByteArray> expected = { ".hidden.jpg", "PHOTO.JPG", "a.jpg", "alias.jpg", "big.jpg",
        "bild-\xe9\xff.jpg", "clip.GIF", "damaged.jpg", "phone.heic", "photo.jpeg", "shot.png" };
    EXPECT_EQ(names, expected);

    PictureListModel list;
    QString again = PathCodec::decode(root);
    // The model overload with the same types lists the same number of pictures.
    ScanDisk::scanFolder(again, list, ScanDisk::PictureTypes::AllTypes);
    EXPECT_EQ(list.count(), int(expected.size()));
}
