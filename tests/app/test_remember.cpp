// What the main window keeps between runs and how its list follows the disk.
// A program of its own: QSettings fixes its folder at first use, so the
// user's config folder is set to a temporary one before anything runs.
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "catalogue/folderwatch.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/textformats.h"
#include "settings/preferences.h"
#include "support/testsupport.h"
#include "widgets/panesplitter.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The directory is a function-local static, so it is made on first call and kept until the program
// exits; every test shares it, and the path written into the environment stays valid throughout.
QTemporaryDir& configHome()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs while the program's statics are initialised, so the variable points at the temporary folder
// before any test code runs. Its value is only ever true, which lets SetUp assert that the
// initialiser has happened.
const bool configHomeSet = [] {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome().path()));
    return true;
}();

// Encodes a solid w by h picture as an in-memory JPEG at quality 80. The totals check calls it
// again with the same size to learn how many bytes an earlier file holds.
QByteArray jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return data;
}

// Holds two folders: app is the program's own folder, holding config.cfg, and pictures is the one
// listed. The window is built by open, so a test can destroy it and open a new one on the same
// state.
class RememberTest : public ::testing::Test
{
protected:
    testsupport::AppFolderFixture app;
    testsupport::AppFolderFixture pictures; // the folder the user browses
    AppState state;
    std::unique_ptr<MainWindow> window;

    // Removing the preferences file gives each test a start with nothing remembered. chopped(1)
    // drops the folder path's last character, the trailing separator, as the tree wants it.
    void SetUp() override
    {
        ASSERT_TRUE(configHomeSet);
        QFile::remove(Preferences::filePath());
        state.appFolder = app.path();
        state.treeStartFolder = app.path().chopped(1);
    }

    // The US English locale fixes the number format that the totals text is compared against. The
    // 900 by 600 size is set before restoring, so a remembered size replaces it. The wait for
    // exposure is needed because header clicks and splitter sizes act on a shown window.
    void open(bool remembering)
    {
        window = std::make_unique<MainWindow>(state);
        window->pictureList().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        window->resize(900, 600);
        if (remembering)
            window->restoreRemembered(Preferences::load());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QTreeView* list() const { return window->findChild<QTreeView*>(QStringLiteral("pictureView")); }
    PaneSplitter* splitter(const char* name) const
    {
        return window->findChild<PaneSplitter*>(QLatin1String(name));
    }
    // Status panel i is found by the object name StatusPanel<i>. These tests read 1 as the totals,
    // 2 as the selected name and 3 as text holding the picture's dimensions, such as 64x48.
    QString panel(int i) const
    {
        return window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }

    void put(const QString& name, const QByteArray& content) const
    {
        ASSERT_TRUE(pictures.write(name, content));
    }

    void listPictures()
    {
        state.browsePath = pictures.path().chopped(1);
        window->listFolder();
        settle();
    }

    // Polls at most 2000 times 5 ms, about 10 s, while a listing or a preview read is still under
    // way. A failed ASSERT here only leaves this helper; the calling test goes on.
    void settle() const
    {
        for (int i = 0; i < 2000 && (window->isListing() || window->previewPending()); ++i)
            QTest::qWait(5);
        ASSERT_FALSE(window->isListing());
        ASSERT_FALSE(window->previewPending());
    }

    // Rows are taken in model order, so the result shows the current sort.
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < window->pictureCount(); ++row)
            out << window->pictureList().item(row).name;
        return out;
    }

    QString selectedName() const { return window->pictureList().item(window->selectedIndex()).name; }

    // column counts from 1 and header sections from 0. The click lands mid-section: for
    // clickHeader(2), x is section 1's viewport position plus half its width. Section 1 is the
    // size column, which is saved as sortColumn 1.
    void clickHeader(int column) const
    {
        QHeaderView* header = list()->header();
        const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

} // namespace

// The named path wins when it exists; a named file gives its folder. Otherwise the last folder is
// used if it is still a folder, with any trailing slash dropped, and the program's folder is the
// last resort.
TEST_F(RememberTest, TheStartFolderIsTheNamedOneThenTheLastOneStillThereThenTheProgramsOwn)
{
    ASSERT_TRUE(QDir().mkpath(pictures.file(QStringLiteral("last"))));
    put(QStringLiteral("named.jpg"), "x");
    const QString program = app.path().chopped(1);
    const QString last = pictures.file(QStringLiteral("last"));
    const QString gone = pictures.file(QStringLiteral("gone"));
    struct Case {
        const char* what;
        QString named, lastFolder, expected;
    };
    const Case cases[] = {
        { "nothing remembered", {}, {}, program },
        { "the last folder", {}, last, last },
        { "the last folder with a slash", {}, last + u'/', last },
        { "a vanished last folder", {}, gone, program },
        { "a last folder that is a file", {}, pictures.file(QStringLiteral("named.jpg")), program },
        { "a named folder wins", pictures.path(), last, pictures.path().chopped(1) },
        { "a named picture opens its folder", pictures.file(QStringLiteral("named.jpg")), last,
            pictures.path().chopped(1) },
        { "a named path with nothing behind it", gone, last, last },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Startup::startFolder(c.named, c.lastFolder, program), c.expected) << c.what;
}

TEST_F(RememberTest, WindowSplittersSortAndFolderComeBackInTheNextWindow)
{
    // CRLF lines let the later byte-for-byte check show that closing the window writes its memory
    // elsewhere and leaves config.cfg alone.
    const QByteArray config = "ShowDelay=42\r\nRepeat=1\r\n";
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"), config));
    // Sizes of 9, 100 and 10 bytes make the descending size order c, a, b, which differs from both
    // name order and creation order.
    put(QStringLiteral("b.jpg"), QByteArray(9, 'x'));
    put(QStringLiteral("c.jpg"), QByteArray(100, 'x'));
    put(QStringLiteral("a.jpg"), QByteArray(10, 'x'));

    open(true);
    listPictures();
    window->resize(1000, 700);
    QTest::qWait(20);
    // Both panes are moved off their laid-out sizes, 30 wider and 20 shorter, so getting them back
    // proves they were restored rather than laid out again.
    const int treeWidth = splitter("listSplitter")->sizes().at(0) + 30;
    const int treeHeight = splitter("previewSplitter")->sizes().at(0) - 20;
    splitter("listSplitter")->setSizes({ treeWidth, 1000 });
    splitter("previewSplitter")->setSizes({ treeHeight, 1000 });
    // The first click on the size column sorts it ascending, the second turns it to descending.
    clickHeader(2);
    clickHeader(2); // by size, largest first
    ASSERT_EQ(names(), QStringList({ "c.jpg", "a.jpg", "b.jpg" }));
    // The preferences file must exist once the window is destroyed, so saving happens no later
    // than close and destruction.
    window->close();
    window.reset();
    EXPECT_TRUE(QFile::exists(Preferences::filePath()));
    EXPECT_EQ(app.read(QStringLiteral("config.cfg")), config); // untouched

    const Preferences kept = Preferences::load();
    EXPECT_EQ(kept.lastFolder, pictures.path().chopped(1));
    EXPECT_EQ(kept.sortColumn, 1);
    EXPECT_FALSE(kept.sortAscending);

    // The sort indicator is already restored before anything is listed, so the listing at 195
    // comes out in the remembered descending size order.
    open(true);
    EXPECT_EQ(window->size(), QSize(1000, 700));
    EXPECT_EQ(splitter("listSplitter")->sizes().at(0), treeWidth);
    EXPECT_EQ(splitter("previewSplitter")->sizes().at(0), treeHeight);
    EXPECT_TRUE(list()->header()->isSortIndicatorShown());
    EXPECT_EQ(list()->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    listPictures();
    EXPECT_EQ(names(), QStringList({ "c.jpg", "a.jpg", "b.jpg" }));
    clickHeader(2); // the next click reverses
    EXPECT_EQ(names(), QStringList({ "b.jpg", "a.jpg", "c.jpg" }));
}

TEST_F(RememberTest, TheListFollowsTheFolderKeepingSelectionAndSort)
{
    put(QStringLiteral("b.jpg"), jpeg(40, 30));
    put(QStringLiteral("d.jpg"), jpeg(40, 30));
    put(QStringLiteral("c.jpg"), jpeg(40, 30));
    open(false);
    // A short quiet time lets the folder watch report changes within the polling loops below.
    window->folderWatch().setQuietTime(30);
    listPictures();
    clickHeader(1); // by name, A to Z
    // In name order b, c, d, row 1 is c.jpg.
    window->selectPicture(1);
    settle();
    ASSERT_EQ(selectedName(), QStringLiteral("c.jpg"));

    put(QStringLiteral("a.jpg"), jpeg(40, 30)); // added
    ASSERT_TRUE(QFile::remove(pictures.file(QStringLiteral("d.jpg")))); // removed
    const QByteArray rewritten = jpeg(64, 48);
    put(QStringLiteral("c.jpg"), rewritten); // rewritten
    const QStringList expected { "a.jpg", "b.jpg", "c.jpg" };
    // Waits up to 400 times 10 ms for both the new names and the dimensions of the rewritten
    // c.jpg. The list may change before the picture has been read again.
    for (int i = 0; i < 400 && (names() != expected || !panel(3).contains(QStringLiteral("64x48"))); ++i)
        QTest::qWait(10);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(selectedName(), QStringLiteral("c.jpg"));
    EXPECT_EQ(list()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(panel(2), QStringLiteral("c.jpg"));
    EXPECT_TRUE(panel(3).contains(QStringLiteral("64x48"))) << panel(3).toStdString(); // read again
    // a.jpg and b.jpg are 40 by 30 and c.jpg holds the rewritten bytes; d.jpg no longer counts.
    const qint64 total = 2 * jpeg(40, 30).size() + rewritten.size();
    EXPECT_EQ(panel(1), TextFormats::totalsText(3, double(total), window->pictureList().locale()));

    // The selected picture goes: its neighbour is selected and shown.
    ASSERT_TRUE(QFile::remove(pictures.file(QStringLiteral("c.jpg"))));
    // c.jpg is last in a, b, c, so the selection steps back to b.jpg.
    for (int i = 0; i < 400 && window->pictureCount() != 2; ++i)
        QTest::qWait(10);
    settle();
    ASSERT_EQ(window->pictureCount(), 2);
    EXPECT_EQ(selectedName(), QStringLiteral("b.jpg"));
    EXPECT_EQ(panel(2), QStringLiteral("b.jpg"));
}

TEST_F(RememberTest, TheSelectedPictureGoingSelectsTheNextOneOrThePreviousAtTheEnd)
{
    struct Case {
        const char* selected;
        QStringList deleted;
        const char* expected;
    };
    // Cases, in order: the next one takes over; when the next is gone too, the one after it; the
    // last one gives way to the previous; deleting the last two leaves the one before them.
    const Case cases[] = {
        { "b.jpg", { "b.jpg" }, "c.jpg" },
        { "b.jpg", { "b.jpg", "c.jpg" }, "d.jpg" },
        { "d.jpg", { "d.jpg" }, "c.jpg" },
        { "c.jpg", { "c.jpg", "d.jpg" }, "b.jpg" },
    };
    const QStringList all { "a.jpg", "b.jpg", "c.jpg", "d.jpg" };
    for (const QString& name : all)
        put(name, jpeg(40, 30));
    open(false);
    window->folderWatch().setQuietTime(30);
    listPictures();
    clickHeader(1); // by name, A to Z, for every listing after it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // Writing all four again brings back the files the previous case deleted, and listing
        // again starts each case from the full list.
        for (const QString& name : all)
            put(name, jpeg(40, 30));
        listPictures();
        ASSERT_EQ(names(), all);
        window->selectPicture(int(all.indexOf(QString::fromLatin1(c.selected))));
        settle();
        for (const QString& name : c.deleted)
            ASSERT_TRUE(QFile::remove(pictures.file(name)));
        // Four pictures less those deleted, for example 2 when two go.
        const int left = int(all.size() - c.deleted.size());
        for (int i = 0; i < 400 && window->pictureCount() != left; ++i)
            QTest::qWait(10);
        settle();
        ASSERT_EQ(window->pictureCount(), left);
        EXPECT_EQ(selectedName(), QString::fromLatin1(c.expected));
        EXPECT_EQ(panel(2), QString::fromLatin1(c.expected));
    }
}

TEST_F(RememberTest, ListingOtherPictureTypesKeepsTheSelection)
{
    put(QStringLiteral("a.png"), [] {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }());
    for (const char* name : { "b.jpg", "c.jpg", "d.jpg" })
        put(QString::fromLatin1(name), jpeg(40, 30));
    open(false);
    listPictures();
    clickHeader(1); // by name, A to Z, for every listing after it
    window->selectPicture(int(names().indexOf(QStringLiteral("c.jpg"))));
    settle();
    struct Step {
        bool allTypes;
        const char* selected; // the selected picture, or the first when it is no longer listed
        const char* thenSelect; // what the user selects next, if anything
    };
    // a.png is listed only with all types on, so c.jpg stays selected through the first two
    // switches. After a.png is selected, turning all types off removes it, and the first listed,
    // b.jpg, is selected.
    const Step steps[] = {
        { true, "c.jpg", nullptr },
        { false, "c.jpg", nullptr },
        { true, "c.jpg", "a.png" },
        { false, "b.jpg", nullptr },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.allTypes);
        window->setAllPictureTypes(step.allTypes);
        settle();
        EXPECT_EQ(selectedName(), QString::fromLatin1(step.selected));
        EXPECT_EQ(panel(2), QString::fromLatin1(step.selected));
        if (step.thenSelect) {
            window->selectPicture(int(names().indexOf(QString::fromLatin1(step.thenSelect))));
            settle();
        }
    }
}

TEST_F(RememberTest, F5ComparesTheFolderAtOnce)
{
    put(QStringLiteral("a.jpg"), jpeg(40, 30));
    open(false);
    // With a minute of quiet time and waiting, the watch cannot report b.jpg during this test, so
    // only F5 can list it.
    window->folderWatch().setQuietTime(60000); // only F5 can tell
    window->folderWatch().setLongestWait(60000);
    listPictures();
    put(QStringLiteral("b.jpg"), jpeg(40, 30));
    // 50 ms pass first to show that b.jpg did not appear on its own.
    QTest::qWait(50);
    EXPECT_EQ(window->pictureCount(), 1);
    QTest::keyClick(window.get(), Qt::Key_F5);
    for (int i = 0; i < 400 && window->pictureCount() != 2; ++i)
        QTest::qWait(10);
    EXPECT_EQ(names(), QStringList({ "a.jpg", "b.jpg" }));
    EXPECT_EQ(selectedName(), QStringLiteral("a.jpg"));
}

TEST_F(RememberTest, ABurstOfFiveThousandPicturesKeepsTheWindowAlive)
{
    put(QStringLiteral("first.jpg"), jpeg(40, 30));
    open(false);
    listPictures();
    // A timer that ticks all along tells how long the window was deaf.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    // Each tick records the time since the previous one, so longestGap is the longest stretch
    // without the event loop running.
    QObject::connect(
        &ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticker.start(5);
    sinceTick.start();
    // Names run from burst0000 to burst4999, padded to four digits; each file holds one byte.
    for (int i = 0; i < 5000; ++i)
        put(QStringLiteral("burst%1.jpg").arg(i, 4, 10, QLatin1Char('0')), "x");
    // Writing the files blocks this thread, so the gap is measured again from here, covering only
    // the time the window takes in the burst.
    sinceTick.restart();
    longestGap = 0;
    // Up to 1000 times 10 ms for all 5001 names, the first picture plus the burst.
    for (int i = 0; i < 1000 && window->pictureCount() != 5001; ++i)
        QTest::qWait(10);
    EXPECT_EQ(window->pictureCount(), 5001);
    EXPECT_LT(longestGap, 1000);
    EXPECT_EQ(selectedName(), QStringLiteral("first.jpg"));
}
