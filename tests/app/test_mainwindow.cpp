#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/twips.h"
#include "catalogue/folderwatch.h"
#include "catalogue/picturelistmodel.h"
#include "settings/preferences.h"
#include "support/formatfixtures.h"
#include "support/testsupport.h"
#include "widgets/picturebutton.h"
#include "widgets/previewpane.h"

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// Changing the picture types writes the user's preferences: here they go to
// a folder of the test program's own.
const QString ConfigHome = [] {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    return dir.path();
}();

const QDateTime kModified(QDate(2003, 11, 5), QTime(1, 56, 37));

// A JPEG of w x h pixels, padded after its end marker to exactly `bytes`
// (0: as it comes).
QByteArray jpeg(int w, int h, int bytes)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    if (bytes > 0) {
        EXPECT_LE(data.size(), bytes);
        data.append(bytes - data.size(), '\0');
    }
    return data;
}

class MainWindowTest : public ::testing::Test
{
protected:
    testsupport::AppFolderFixture app;
    AppState state;
    std::unique_ptr<MainWindow> window;
    QTreeView* list = nullptr;
    PreviewPane* pane = nullptr;

    void SetUp() override
    {
        QFile::remove(Preferences::filePath()); // what an earlier test chose is not this one's
        state.appFolder = app.path();
        state.treeStartFolder = app.path().chopped(1);
        window = std::make_unique<MainWindow>(state);
        window->pictureList().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        list = window->findChild<QTreeView*>(QStringLiteral("pictureView"));
        pane = window->findChild<PreviewPane*>(QStringLiteral("previewPane"));
        ASSERT_TRUE(list && pane);
    }

    void put(const QString& name, const QByteArray& content)
    {
        const QString path = app.file(name);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(app.write(name, content));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kModified, QFileDevice::FileModificationTime));
    }

    void listFolder(const QString& folder)
    {
        state.browsePath = folder;
        window->listFolder();
        settle();
    }

    // The preview is read off the UI thread; wait until it is shown.
    void settle()
    {
        for (int i = 0; i < 2000 && (window->isListing() || window->previewPending()); ++i)
            QTest::qWait(5);
        ASSERT_FALSE(window->isListing());
        ASSERT_FALSE(window->previewPending());
    }

    QString panel(int i) const
    {
        return window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }

    int rowOf(const QString& name) const
    {
        for (int row = 0; row < window->pictureCount(); ++row)
            if (window->pictureList().item(row).name == name)
                return row;
        return -1;
    }

    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < window->pictureCount(); ++row)
            out << window->pictureList().item(row).name;
        return out;
    }

    void clickHeader(int column)
    {
        QHeaderView* header = list->header();
        const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

} // namespace

TEST_F(MainWindowTest, ListingAFolderShowsTotalsAndPreviewsTheFirstItem)
{
    put(QStringLiteral("only.jpg"), jpeg(64, 48, 1000));
    put(QStringLiteral("notes.txt"), "text");
    QDir(app.path()).mkdir(QStringLiteral("folder.jpg"));

    listFolder(app.path().chopped(1));
    EXPECT_EQ(state.currentFolder, app.path());
    ASSERT_EQ(window->pictureCount(), 1);
    EXPECT_EQ(window->selectedIndex(), 0);
    EXPECT_EQ(window->picturePath(0), app.file(QStringLiteral("only.jpg")));
    EXPECT_EQ(panel(1), QStringLiteral("Total: 1 files, 1,000"));
    EXPECT_EQ(panel(2), QStringLiteral("only.jpg"));
    EXPECT_EQ(panel(3), QStringLiteral("1,000 bytes, 2003/11/05 01:56:37, 64x48"));
    EXPECT_TRUE(window->isStartEnabled());
    EXPECT_TRUE(list->isVisible());

    // A small picture keeps its size, centred on the pane's inside area.
    const QRect inside(QPoint(0, 0), pane->contentsRect().size());
    EXPECT_EQ(pane->drawnRect().size(), QSize(64, 48));
    EXPECT_LE(std::abs(pane->drawnRect().center().x() - inside.center().x()), 1);
    EXPECT_LE(std::abs(pane->drawnRect().center().y() - inside.center().y()), 1);

    // An empty folder empties everything and leaves the show disabled.
    QDir(app.path()).mkdir(QStringLiteral("empty"));
    listFolder(app.path() + QStringLiteral("empty"));
    EXPECT_EQ(window->pictureCount(), 0);
    EXPECT_EQ(panel(1), QStringLiteral("Total: 0 files,  0 KB"));
    EXPECT_EQ(panel(2), QString());
    EXPECT_EQ(panel(3), QString());
    EXPECT_TRUE(pane->isBlank());
    EXPECT_TRUE(window->heldPicture().isNull());
    EXPECT_FALSE(window->isStartEnabled());

    // A tree entry without a folder changes nothing at all.
    listFolder(QString(QChar(0)) + QStringLiteral("   "));
    EXPECT_EQ(panel(1), QStringLiteral("Total: 0 files,  0 KB"));
    EXPECT_EQ(state.browsePath.size(), 4);
}

TEST_F(MainWindowTest, ALargePictureIsFittedInsideThePaneAndHeldNoLargerThanThePane)
{
    auto* across = window->findChild<QSplitter*>(QStringLiteral("listSplitter"));
    ASSERT_TRUE(across);
    across->setSizes({ across->width() / 5, across->width() * 4 / 5 });
    put(QStringLiteral("wide.jpg"), jpeg(4000, 500, 0));
    listFolder(app.path());
    ASSERT_TRUE(window->isStartEnabled());
    EXPECT_EQ(window->heldPictureSize(), QSize(4000, 500));
    EXPECT_TRUE(panel(3).endsWith(QStringLiteral(" bytes, 2003/11/05 01:56:37, 4000x500")));
    const QSize paneDevice = pane->contentsRect().size() * pane->devicePixelRatioF();
    EXPECT_LE(window->heldPicture().width(), paneDevice.width());
    EXPECT_LE(window->heldPicture().height(), paneDevice.height());

    // The width is the tighter limit: full inside width, centred from top to bottom.
    const QSize inside = pane->contentsRect().size();
    ASSERT_LT(inside.width(), 4000);
    EXPECT_EQ(pane->drawnRect().left(), 0);
    EXPECT_EQ(pane->drawnRect().width(), inside.width());
    EXPECT_NEAR(pane->drawnRect().height(), inside.width() / 8.0, 1.0);
    EXPECT_NEAR(pane->drawnRect().center().y(), inside.height() / 2.0, 1.0);

    // A wider pane has the picture read again at its new size.
    const int heldWidth = window->heldPicture().width();
    across->setSizes({ across->width() * 3 / 4, across->width() / 4 });
    ASSERT_GT(pane->contentsRect().width(), inside.width());
    // The picture shown is good already: a show may start meanwhile.
    EXPECT_FALSE(window->previewPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->heldPicture().width() > heldWidth; }, 5000));
    EXPECT_LE(window->heldPicture().width(), pane->contentsRect().width() * pane->devicePixelRatioF());
}

TEST_F(MainWindowTest, APictureThatCannotBeReadIsNotShownAndThePaneSaysWhy)
{
    put(QStringLiteral("good.jpg"), jpeg(64, 48, 1000));
    put(QStringLiteral("bad.jpg"), jpeg(64, 48, 1000).left(20).append(980, '\0')); // the header breaks off
    put(QStringLiteral("empty.jpg"), QByteArray());
    put(QStringLiteral("text.jpg"), QByteArray("not a picture at all, only words\n").repeated(20));
    put(QStringLiteral("gone.jpg"), jpeg(32, 20, 1000));
    put(QStringLiteral("other.jpg"), jpeg(32, 20, 1000));
    listFolder(app.path());
    ASSERT_EQ(window->pictureCount(), 6);
    // Deleted since it was listed, before the folder watch takes it off the
    // list: the watch is stopped, or a slow run would see the row go first.
    window->folderWatch().stop();
    ASSERT_TRUE(QFile::remove(app.file(QStringLiteral("gone.jpg"))));

    struct Case {
        const char* name;
        const char* details; // panel 3: size and date from the list, no dimensions
    };
    const Case cases[] = {
        { "bad.jpg", "1,000 bytes, 2003/11/05 01:56:37" },
        { "empty.jpg", "0 bytes, 2003/11/05 01:56:37" },
        { "text.jpg", "660 bytes, 2003/11/05 01:56:37" },
        { "gone.jpg", "1,000 bytes, 2003/11/05 01:56:37" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->selectPicture(rowOf(QStringLiteral("good.jpg")));
        settle();
        ASSERT_TRUE(window->isStartEnabled());
        ASSERT_FALSE(pane->isBlank());

        window->selectPicture(rowOf(QString::fromLatin1(c.name)));
        settle();
        EXPECT_EQ(panel(2), QString::fromLatin1(c.name));
        EXPECT_EQ(panel(3), QString::fromLatin1(c.details));
        // The show still starts from here, at the next readable picture.
        EXPECT_TRUE(window->isStartEnabled());
        EXPECT_TRUE(pane->isBlank());
        EXPECT_TRUE(window->heldPicture().isNull());
        EXPECT_TRUE(pane->failureText().startsWith(QStringLiteral("Cannot show this picture: ")))
            << pane->failureText().toStdString();
        EXPECT_GT(pane->failureText().size(), 26); // with the reason
        EXPECT_EQ(pane->accessibleDescription(), pane->failureText());

        // A new size keeps the words, not a picture.
        window->resize(window->width() + 40, window->height() + 20);
        QApplication::processEvents();
        EXPECT_TRUE(pane->isBlank());
        EXPECT_FALSE(pane->failureText().isEmpty());
    }

    // The keyboard selects and previews too, and a good picture takes the words away.
    list->setFocus();
    list->setCurrentIndex(window->pictureList().index(rowOf(QStringLiteral("other.jpg")), 0));
    settle();
    EXPECT_EQ(panel(2), QStringLiteral("other.jpg"));
    EXPECT_TRUE(window->isStartEnabled());
    EXPECT_FALSE(pane->isBlank());
    EXPECT_TRUE(pane->failureText().isEmpty());
    EXPECT_EQ(pane->accessibleDescription(), QStringLiteral("other.jpg, 32x20"));
}

TEST_F(MainWindowTest, ColumnClicksSortAndKeepTheSelection)
{
    put(QStringLiteral("b.jpg"), QByteArray(9, 'x'));
    put(QStringLiteral("c.jpg"), QByteArray(100, 'x'));
    put(QStringLiteral("a.jpg"), QByteArray(10, 'x'));
    listFolder(app.path());
    window->selectPicture(rowOf(QStringLiteral("c.jpg")));
    settle();
    const QString details = panel(3);

    struct Step {
        int column;
        QStringList expected;
        Qt::SortOrder indicator;
    };
    const Step steps[] = {
        { 2, { "b.jpg", "a.jpg", "c.jpg" }, Qt::AscendingOrder }, // 9, 10, 100: as numbers
        { 2, { "c.jpg", "a.jpg", "b.jpg" }, Qt::DescendingOrder }, // the second click reverses
        { 1, { "a.jpg", "b.jpg", "c.jpg" }, Qt::AscendingOrder }, // "Name" flips the list's direction
        { 1, { "c.jpg", "b.jpg", "a.jpg" }, Qt::DescendingOrder },
        { 3, { "c.jpg", "b.jpg", "a.jpg" }, Qt::AscendingOrder }, // first click on a date: ascending
    };
    for (const Step& step : steps) {
        clickHeader(step.column);
        if (step.column != 3) { // equal dates keep their places
            EXPECT_EQ(names(), step.expected) << step.column;
        }
        EXPECT_TRUE(list->header()->isSortIndicatorShown());
        EXPECT_EQ(list->header()->sortIndicatorSection(), step.column - 1);
        EXPECT_EQ(list->header()->sortIndicatorOrder(), step.indicator);
        EXPECT_EQ(window->picturePath(window->selectedIndex()), app.file(QStringLiteral("c.jpg")));
        EXPECT_EQ(panel(2), QStringLiteral("c.jpg"));
        EXPECT_EQ(panel(3), details);
    }
}

TEST_F(MainWindowTest, TheChosenSortSticksAcrossListingsAndOneItemChangesNothing)
{
    put(QStringLiteral("one/x.jpg"), QByteArray(5, 'x'));
    put(QStringLiteral("three/b.jpg"), QByteArray(9, 'x'));
    put(QStringLiteral("three/c.jpg"), QByteArray(100, 'x'));
    put(QStringLiteral("three/a.jpg"), QByteArray(10, 'x'));

    listFolder(app.path() + QStringLiteral("one"));
    clickHeader(2); // one item: not even the next direction changes
    EXPECT_FALSE(list->header()->isSortIndicatorShown());

    listFolder(app.path() + QStringLiteral("three"));
    clickHeader(2);
    EXPECT_EQ(names(), QStringList({ "b.jpg", "a.jpg", "c.jpg" }));

    listFolder(app.path() + QStringLiteral("one"));
    EXPECT_TRUE(list->header()->isSortIndicatorShown()); // the sort goes on in the next folder

    listFolder(app.path() + QStringLiteral("three"));
    EXPECT_EQ(names(), QStringList({ "b.jpg", "a.jpg", "c.jpg" })); // listed in that order
    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(window->picturePath(window->selectedIndex()), app.file(QStringLiteral("three/b.jpg")));
    clickHeader(2);
    EXPECT_EQ(names(), QStringList({ "c.jpg", "a.jpg", "b.jpg" }));
}

TEST_F(MainWindowTest, RightClickOpensMenuMainAtThePointer)
{
    listFolder(app.path()); // no pictures
    auto* menu = window->findChild<QMenu*>(QStringLiteral("mainMenu"));
    ASSERT_NE(menu, nullptr);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(menu->isVisible());

    const QPoint at(30, 40);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(menu->pos(), list->viewport()->mapToGlobal(at));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled()); // "Start slide show"
    EXPECT_TRUE(menu->actions().at(2)->isEnabled()); // "Exit"
    menu->close();
}

TEST_F(MainWindowTest, StartButtonOnAnEmptyListWarns)
{
    listFolder(app.path());
    QString text, title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            box->accept();
        }
    });
    poll.start(10);
    auto* start = window->findChild<PictureButton*>(QStringLiteral("startShowButton"));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton); // returns once the box is closed
    EXPECT_EQ(text, QStringLiteral("Can not find any jpg file."));
    EXPECT_EQ(title, QStringLiteral("Wrong"));

    // With every picture type listed, it speaks of pictures.
    window->setAllPictureTypes(true);
    settle(); // listed again with every type
    text.clear();
    window->startShowIfAnyPicture(); // returns once the box is closed
    EXPECT_EQ(text, QStringLiteral("Can not find any picture file."));
}

TEST_F(MainWindowTest, EveryPictureTypeIsListedWhenAskedFor)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    put(QStringLiteral("a.png"), testsupport::encodedBytes(picture, "PNG"));
    put(QStringLiteral("b.heic"), testsupport::heifBytes(picture));
    put(QStringLiteral("C.JPG"), jpeg(64, 48, 0));
    put(QStringLiteral("notes.txt"), "text");
    listFolder(app.path());

    const auto sortedNames = [this] {
        QStringList sorted = names();
        sorted.sort();
        return sorted;
    };
    const struct {
        bool allTypes;
        QStringList names;
    } cases[] = { { true, { "C.JPG", "a.png", "b.heic" } }, { false, { "C.JPG" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allTypes);
        window->setAllPictureTypes(c.allTypes); // listed again at once
        settle();
        EXPECT_EQ(window->pictureTypes(),
            c.allTypes ? ScanDisk::PictureTypes::AllTypes : ScanDisk::PictureTypes::JpegOnly);
        EXPECT_EQ(sortedNames(), c.names);
        for (const QString& name : c.names) {
            window->selectPicture(rowOf(name));
            settle();
            EXPECT_EQ(panel(3),
                QStringLiteral("%1 bytes, 2003/11/05 01:56:37, 64x48")
                    .arg(window->pictureList().item(rowOf(name)).sizeText))
                << name.toStdString();
            EXPECT_TRUE(window->isStartEnabled());
        }
    }

    // The folder watch follows the same types.
    window->setAllPictureTypes(true);
    settle();
    put(QStringLiteral("d.webp"), testsupport::encodedBytes(picture, "WEBP"));
    put(QStringLiteral("e.txt"), "more text");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(QStringLiteral("d.webp")) >= 0; }, 5000));
    EXPECT_EQ(rowOf(QStringLiteral("e.txt")), -1);
}

TEST_F(MainWindowTest, AFolderChangeDuringALongScanEndsItFirst)
{
    QDir(app.path()).mkdir(QStringLiteral("long"));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(app.write(QStringLiteral("long/p%1.jpg").arg(i), QByteArray()));
    put(QStringLiteral("short/a.jpg"), QByteArray(7, 'x'));
    put(QStringLiteral("short/b.jpg"), QByteArray(7, 'x'));

    put(QStringLiteral("good/a.jpg"), jpeg(16, 16, 1000));
    listFolder(app.path() + QStringLiteral("good"));
    ASSERT_TRUE(window->isStartEnabled());

    // The click on the other folder arrives once the long one has filled in
    // its first batch; nothing of it comes in after that.
    bool changedDuringScan = false;
    bool waitingDuringScan = false;
    int longBatches = 0;
    const QMetaObject::Connection batches
        = QObject::connect(&window->pictureList(), &QAbstractItemModel::rowsInserted, [&] {
              if (++longBatches > 1)
                  return;
              changedDuringScan = window->pictureCount() > 0 && window->pictureCount() < 3000;
              waitingDuringScan = window->cursor().shape() == Qt::WaitCursor && !list->isEnabled()
                  && !window->isStartEnabled();
              QTimer::singleShot(0, [&] {
                  QObject::disconnect(batches);
                  listFolder(app.path() + QStringLiteral("short"));
              });
          });
    listFolder(app.path() + QStringLiteral("long"));
    QTest::qWait(200); // a batch of the long folder still on its way would arrive here
    QObject::disconnect(batches);

    EXPECT_TRUE(changedDuringScan);
    EXPECT_TRUE(waitingDuringScan); // hourglass, list out of use, no show over half a list
    EXPECT_EQ(state.currentFolder, app.path() + QStringLiteral("short/"));
    ASSERT_EQ(window->pictureCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(window->picturePath(i).startsWith(app.path() + QStringLiteral("short/")));
    EXPECT_EQ(panel(1), QStringLiteral("Total: 2 files, 14"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowTest, ABigFolderIsListedInBatchesWhileTheWindowGoesOn)
{
    QDir(app.path()).mkdir(QStringLiteral("big"));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(app.write(QStringLiteral("big/p%1.jpg").arg(i), QByteArray(3, 'x')));
    QSignalSpy inserted(&window->pictureList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy listed(window.get(), &MainWindow::listed);
    int turnsWhileListing = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { turnsWhileListing += window->isListing() ? 1 : 0; });
    turn.start();
    auto* panes = window->findChild<QSplitter*>(QStringLiteral("listSplitter"));
    ASSERT_TRUE(panes);
    const QList<int> paneSizes = panes->sizes();

    state.browsePath = app.path() + QStringLiteral("big");
    window->listFolder();
    // Back at once: the folder is read on a worker and nothing is listed yet.
    EXPECT_TRUE(window->isListing());
    EXPECT_EQ(window->pictureCount(), 0);
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_TRUE(listed.wait(5000));
    turn.stop();

    EXPECT_FALSE(window->isListing());
    EXPECT_EQ(listed.count(), 1);
    EXPECT_EQ(window->pictureCount(), 3000);
    // The first batch at once (a list in the folder's order has its first
    // screen), the rest gathered: never one row at a time nor all at once.
    ASSERT_GE(inserted.count(), 2);
    EXPECT_LE(inserted.count(), 3000 / 512 + 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 511);
    EXPECT_GT(turnsWhileListing, 0); // the event loop went on turning meanwhile
    EXPECT_EQ(panel(1), QStringLiteral("Total: 3000 files, 8.79KB"));
    EXPECT_EQ(window->selectedIndex(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(panes->sizes(), paneSizes); // the list kept its place while it filled
}

TEST_F(MainWindowTest, ClickingTheSelectedItemReadsItsFileAgain)
{
    put(QStringLiteral("a.jpg"), jpeg(64, 48, 1000));
    put(QStringLiteral("b.jpg"), jpeg(40, 30, 1000));
    listFolder(app.path());
    const int row = rowOf(QStringLiteral("a.jpg"));
    // The list comes back from its scan with a layout still to run; until it
    // has, the list may have no width and the click would miss it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->viewport()->width() > 0; }, 5000));
    const QPoint at = list->visualRect(window->pictureList().index(row, 0)).center();
    // Clicks apart by more than the double-click interval: two quick clicks
    // at one place (this test's, or one left by an earlier test) would be a
    // double click, which means something else.
    const int apart = QApplication::doubleClickInterval() + 50;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at, apart);
    settle();
    ASSERT_EQ(window->selectedIndex(), row);
    EXPECT_EQ(window->heldPictureSize(), QSize(64, 48));

    put(QStringLiteral("a.jpg"), jpeg(32, 20, 1000)); // changed on disk since it was listed
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at, apart);
    settle();
    EXPECT_EQ(window->heldPictureSize(), QSize(32, 20));
    EXPECT_TRUE(panel(3).endsWith(QStringLiteral(", 32x20")));
}

TEST_F(MainWindowTest, PictureButtonsTriggerTheActionsOfTheMenuBar)
{
    QList<QAction*> menuActions;
    for (QAction* menu : window->menuBar()->actions())
        menuActions << menu->menu()->actions();
    struct Case {
        const char* button;
        const char* action;
    };
    const Case cases[] = {
        { "effectsButton", "effectsAction" },
        { "optionsButton", "optionsAction" },
        { "exitButton", "exitAction" },
    };
    for (const Case& c : cases) {
        auto* button = window->findChild<PictureButton*>(QString::fromLatin1(c.button));
        auto* action = window->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_TRUE(button && action) << c.button;
        EXPECT_EQ(button->action(), action) << c.button;
        EXPECT_TRUE(menuActions.contains(action)) << c.action;
    }
    // Start has a rule of its own: it looks at the list, not at the menu entry.
    EXPECT_EQ(window->findChild<PictureButton*>(QStringLiteral("startShowButton"))->action(), nullptr);

    QSignalSpy exits(window->findChild<QAction*>(QStringLiteral("exitAction")), &QAction::triggered);
    QTest::mouseClick(window->findChild<PictureButton*>(QStringLiteral("exitButton")), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, PictureButtonsArePushButtonsAScreenReaderCanPressAndTabReaches)
{
    struct Case {
        const char* button;
        const char* name;
        const char* action; // empty: Start, which looks at the list
    };
    const Case cases[] = {
        { "startShowButton", "Start slide show", "" },
        { "effectsButton", "Transition effects", "effectsAction" },
        { "optionsButton", "Options", "optionsAction" },
        { "exitButton", "Exit", "exitAction" },
    };
    // Tab goes round the window and passes every one of them.
    window->activateWindow();
    list->setFocus();
    QSet<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = window->findChild<PictureButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        EXPECT_TRUE(reached.contains(button));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->role(), QAccessible::Button);
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromLatin1(c.name));
        QAccessibleActionInterface* actions = reader->actionInterface();
        ASSERT_TRUE(actions);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy clicks(button, &PictureButton::clicked);
        // The press action and Space from the keyboard are clicks; the
        // dialogs and the exit are not opened here.
        button->setAction(nullptr);
        if (!*c.action)
            button->disconnect(window.get());
        actions->doAction(QAccessibleActionInterface::pressAction());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 2);
    }
}

TEST_F(MainWindowTest, ScreenReadersReadTheStatusPanelsAndThePreview)
{
    put(QStringLiteral("a.jpg"), jpeg(64, 48, 1000));
    listFolder(app.path());
    const char* descriptions[] = { "Folder totals", "Picture name", "Picture details" };
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto* label = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_FALSE(label->text().isEmpty());
        // What a screen reader is given: the text as the name, what it is as the description.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), label->text());
        EXPECT_EQ(reader->text(QAccessible::Description), QString::fromLatin1(descriptions[i - 1]));
    }
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(pane);
    EXPECT_EQ(preview->text(QAccessible::Name), QStringLiteral("Preview"));
    EXPECT_EQ(preview->text(QAccessible::Description), QStringLiteral("a.jpg, 64x48"));
}

TEST_F(MainWindowTest, WhileAPictureLoadsTheStatusBarAndThePreviewSpeakOfItAlone)
{
    put(QStringLiteral("a.jpg"), jpeg(64, 48, 1000));
    put(QStringLiteral("b.jpg"), jpeg(32, 20, 2000));
    listFolder(app.path());
    ASSERT_EQ(window->pictureCount(), 2);
    // The listing's order is the folder's: b.jpg is one of the two rows.
    const int b = QFileInfo(window->picturePath(0)).fileName() == QStringLiteral("b.jpg") ? 0 : 1;
    window->selectPicture(1 - b);
    settle();
    ASSERT_EQ(panel(2), QStringLiteral("a.jpg"));
    ASSERT_FALSE(pane->isBlank());

    // The next picture is read on another thread; until its result comes
    // back through the event loop, the window speaks of b.jpg or of nothing.
    window->selectPicture(b);
    EXPECT_TRUE(window->previewPending());
    EXPECT_EQ(panel(2), QStringLiteral("b.jpg"));
    EXPECT_FALSE(panel(3).contains(QStringLiteral("1,000"))) << panel(3).toStdString();
    EXPECT_FALSE(panel(3).contains(QStringLiteral("64x48")));
    EXPECT_TRUE(pane->isBlank());
    EXPECT_EQ(pane->failureText(), QStringLiteral("Loading b.jpg ..."));
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(pane);
    EXPECT_EQ(preview->text(QAccessible::Description), QStringLiteral("Loading b.jpg ..."));

    settle();
    EXPECT_TRUE(panel(3).endsWith(QStringLiteral(", 32x20")));
    EXPECT_TRUE(pane->failureText().isEmpty());
    EXPECT_EQ(preview->text(QAccessible::Description), QStringLiteral("b.jpg, 32x20"));
}

TEST_F(MainWindowTest, TheSortArrowHasRoomBesideEveryColumnTitle)
{
    put(QStringLiteral("a.jpg"), jpeg(64, 48, 1000));
    put(QStringLiteral("b.jpg"), jpeg(32, 20, 1000));
    listFolder(app.path());
    QHeaderView* header = list->header();
    // The window's designed widths, in twips: no column is narrower.
    const int designedTwips[] = { 4200, 1000, 1500 };
    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column - 1),
            Twips::toPixels(designedTwips[column - 1], window->logicalDpiX()));
        clickHeader(column);
        ASSERT_TRUE(header->isSortIndicatorShown());
        ASSERT_EQ(header->sortIndicatorSection(), column - 1);
        // The header's own measure of title and arrow fits the column.
        EXPECT_LE(header->sectionSizeHint(column - 1), header->sectionSize(column - 1));
    }
}

// Cameras and a phone whose names, file dates and dates taken disagree: the
// "Taken" column sorts them by when they were taken as the dates come in,
// the selection staying with its picture; a picture that records no date
// (or a malformed one) has its file date, marked as such.
TEST_F(MainWindowTest, TakenSortsByTheDatesAsTheyArriveAndKeepsTheSelection)
{
    const QImage image = testsupport::photographic(48, 32);
    const auto taken = [&](const char* when) {
        return testsupport::encodedWithExif(image, "JPEG", testsupport::exifDateTiff({ { 0x9003, when } }));
    };
    put(QStringLiteral("a_phone.jpg"), taken("2023:05:01 12:00:02"));
    put(QStringLiteral("b_camera.jpg"), taken("2023:05:01 12:00:00"));
    put(QStringLiteral("c_camera.jpg"), taken("2023:05:01 12:00:01"));
    put(QStringLiteral("e_malformed.jpg"), taken("2023:05:01 12:00:61"));
    put(QStringLiteral("d_plain.jpg"), testsupport::encodedBytes(image, "JPEG"));
    listFolder(app.path());
    window->selectPicture(rowOf(QStringLiteral("b_camera.jpg")));
    settle();
    const QLabel* dates = window->statusBar()->findChild<QLabel*>(QStringLiteral("DatesPanel"));
    ASSERT_TRUE(dates);
    EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Taken"));

    clickHeader(4);
    for (int i = 0; i < 2000 && !dates->isHidden(); ++i)
        QTest::qWait(5);
    ASSERT_TRUE(dates->isHidden());
    // The file dates (2003) before the pictures' own; ties by name.
    EXPECT_EQ(names(),
        QStringList({ "d_plain.jpg", "e_malformed.jpg", "b_camera.jpg", "c_camera.jpg", "a_phone.jpg" }));
    EXPECT_EQ(window->picturePath(window->selectedIndex()), app.file(QStringLiteral("b_camera.jpg")));
    const QAbstractItemModel* model = list->model();
    const QModelIndex plain = model->index(0, 3);
    EXPECT_EQ(model->data(plain).toString(), model->data(model->index(0, 2)).toString()); // its file date
    EXPECT_FALSE(model->data(plain, Qt::AccessibleDescriptionRole).toString().isEmpty());
    EXPECT_FALSE(model->data(model->index(2, 3), Qt::AccessibleDescriptionRole).isValid());
    clickHeader(4);
    EXPECT_EQ(names(),
        QStringList({ "a_phone.jpg", "c_camera.jpg", "b_camera.jpg", "d_plain.jpg", "e_malformed.jpg" }));
    EXPECT_EQ(window->picturePath(window->selectedIndex()), app.file(QStringLiteral("b_camera.jpg")));
}
