#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "settings/preferences.h"
#include "show/showcaption.h"
#include "show/showwindow.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// The subfolder show reads the user's preferences: here from a folder of the test's own.
const QString ConfigHome = [] {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    return dir.path();
}();

ShowWindow* runningShow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* show = qobject_cast<ShowWindow*>(w); show && show->isVisible())
            return show;
    return nullptr;
}

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window on an application folder holding `pictures` plain JPEGs
// and, if asked, one file that cannot be read; listed, with the first
// picture (or the unreadable file) selected and read.
struct MainWindowRig {
    testsupport::AppFolderFixture app;
    AppState state;
    std::unique_ptr<MainWindow> main;
    bool listed = false;

    explicit MainWindowRig(int pictures, bool unreadableSelected = false)
    {
        app.write(QStringLiteral("config.cfg"), "ShowDelay=1000\r\n"); // nothing moves on by itself
        for (int i = 0; i < pictures; ++i) {
            QImage image(48, 32, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 100, 200, 200));
            image.save(app.file(QStringLiteral("p%1.jpg").arg(i)), "JPEG");
        }
        if (unreadableSelected)
            app.write(QStringLiteral("broken.jpg"), QByteArray(600, 'x'));
        const int listedCount = pictures + (unreadableSelected ? 1 : 0);
        state.appFolder = app.path();
        state.treeStartFolder = app.path().chopped(1);
        state.preferences.load(); // as the program starts
        main = std::make_unique<MainWindow>(state);
        main->show();
        main->folderTree().start(state.treeStartFolder);
        // The totals show once the folder has been listed.
        auto* totals = main->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        listed = totals
            && QTest::qWaitFor(
                [&] {
                    return !totals->text().isEmpty() && main->pictureCount() == listedCount
                        && main->selectedIndex() == (listedCount ? 0 : -1);
                },
                5000);
        if (unreadableSelected) {
            for (int i = 0; i < listedCount; ++i)
                if (main->picturePath(i).endsWith(QLatin1String("broken.jpg")))
                    main->selectPicture(i);
        }
        listed = listed && QTest::qWaitFor([&] { return !main->previewPending(); }, 5000);
    }
    ~MainWindowRig()
    {
        if (ShowWindow* show = runningShow())
            delete show;
        main->hide();
    }
};

} // namespace

TEST(ShowEntry, EveryWayInKeepsToOneRule)
{
    // The show starts on a filled list, at the selected picture or, when
    // that cannot be read, at the next readable one; on an empty list no way
    // in starts it.
    enum class Entry { Enter, OtherKey, DoubleClick, MenuStart, PictureButton };
    struct Case {
        Entry entry;
        int pictures;
        bool unreadableSelected;
        bool starts;
    };
    const Case cases[] = {
        { Entry::Enter, 3, false, true },
        { Entry::Enter, 0, false, false },
        { Entry::Enter, 3, true, true },
        { Entry::OtherKey, 3, false, false },
        { Entry::DoubleClick, 3, false, true },
        { Entry::DoubleClick, 0, false, false },
        { Entry::DoubleClick, 3, true, true },
        { Entry::MenuStart, 3, false, true },
        { Entry::MenuStart, 3, true, true },
        { Entry::PictureButton, 3, false, true },
        { Entry::PictureButton, 3, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.entry) * 100 + c.pictures * 10 + int(c.unreadableSelected));
        MainWindowRig w(c.pictures, c.unreadableSelected);
        ASSERT_TRUE(w.listed);
        switch (c.entry) {
        case Entry::Enter:
            w.main->pictureViewKeyTyped(13);
            break;
        case Entry::OtherKey:
            w.main->pictureViewKeyTyped(32);
            break;
        case Entry::DoubleClick:
            w.main->pictureViewDoubleClicked();
            break;
        case Entry::MenuStart:
            w.main->findChild<QAction*>(QStringLiteral("startShowAction"))->trigger();
            break;
        case Entry::PictureButton:
            w.main->startShowIfAnyPicture();
            break;
        }
        EXPECT_EQ(runningShow() != nullptr, c.starts);
        EXPECT_EQ(w.main->isVisible(), !c.starts);
        if (c.starts && c.unreadableSelected) {
            // The unreadable picture is passed over for a readable one.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    ShowWindow* show = runningShow();
                    return show
                        && !w.main->picturePath(show->playback().currentIndex())
                                .endsWith(QLatin1String("broken.jpg"));
                },
                5000));
        }
    }
}

TEST(ShowEntry, WithNoReadablePictureTheUserIsTold)
{
    for (const bool button : { false, true }) {
        SCOPED_TRACE(button);
        testsupport::FakePrompts prompts;
        MainWindowRig w(0, true);
        ASSERT_TRUE(w.listed);
        ASSERT_EQ(w.main->pictureCount(), 1);
        if (button)
            w.main->startShowIfAnyPicture();
        else
            w.main->pictureViewKeyTyped(13);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.empty(); }, 5000));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Can not find any jpg file."));
        EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Wrong"));
        EXPECT_EQ(runningShow(), nullptr);
        EXPECT_TRUE(w.main->isVisible());
    }
}

TEST(ShowEntry, AShowAskedForWhileThePictureIsReadStartsOnceItIsRead)
{
    for (const bool readable : { true, false }) {
        SCOPED_TRACE(readable);
        MainWindowRig w(2, !readable);
        ASSERT_TRUE(w.listed);
        // Select the other picture and ask at once, before it has been read.
        const int other = readable ? 1 : w.main->selectedIndex();
        w.main->selectPicture(other);
        w.main->pictureViewKeyTyped(13);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.main->previewPending(); }, 5000));
        QCoreApplication::processEvents();
        // An unreadable picture starts it too, at the next readable one.
        EXPECT_NE(runningShow(), nullptr);
    }
}

TEST(ShowEntry, TheThumbnailGridStartsTheShowAtItsSelection)
{
    for (const bool byEnter : { true, false }) {
        SCOPED_TRACE(byEnter);
        MainWindowRig w(3);
        ASSERT_TRUE(w.listed);
        w.main->findChild<QAction*>(QStringLiteral("thumbnailViewAction"))->trigger();
        auto* grid = w.main->findChild<QAbstractItemView*>(QStringLiteral("thumbnailGrid"));
        ASSERT_TRUE(grid && grid->isVisible());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_EQ(w.main->selectedIndex(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.main->previewPending(); }, 5000));
        if (byEnter) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            // The part of the cell on screen (the window may show one cell a line).
            const QRect cell = grid->visualRect(grid->currentIndex()).intersected(grid->viewport()->rect());
            ASSERT_FALSE(cell.isEmpty());
            // A click apart from any before it, then the double click on it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center(),
                QApplication::doubleClickInterval() + 50);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // The click of a double click reads the picture again: the show
        // starts once it is read.
        ASSERT_TRUE(QTest::qWaitFor([] { return runningShow() != nullptr; }, 5000));
        EXPECT_EQ(runningShow()->playback().currentIndex(), 1);
    }
}

TEST(ShowEntry, PopupMenuDrivesTheShowAndEscReturnsWithThePictureOnScreen)
{
    MainWindowRig w(3);
    ASSERT_TRUE(w.listed);
    w.main->pictureViewKeyTyped(13);
    QPointer<ShowWindow> show = runningShow();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->playback().currentIndex(), 0);

    // The show's own pop-up menu, not one of the main window's.
    QMenu* menu = show->popupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), show.data());
    auto item = [menu](const char* caption) {
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(caption))
                return action;
        ADD_FAILURE() << caption;
        return new QAction(menu);
    };
    item("Next picture")->trigger(); // ignored while playing
    EXPECT_EQ(show->playback().currentIndex(), 0);
    item("Stop")->trigger();
    EXPECT_FALSE(show->playback().isPlaying());
    item("Previous picture")->trigger();
    EXPECT_EQ(show->playback().currentIndex(), 2);
    item("Next picture")->trigger();
    item("Next picture")->trigger();
    EXPECT_EQ(show->playback().currentIndex(), 1);
    item("Show/Hide toolbar")->trigger();
    EXPECT_TRUE(show->toolbarShown());
    item("Start")->trigger();
    EXPECT_TRUE(show->playback().isPlaying());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(show, &esc);
    EXPECT_FALSE(show->toolbarShown()); // closed, deleted once the events run
    settle();
    EXPECT_FALSE(show);
    EXPECT_TRUE(w.main->isVisible());
    EXPECT_EQ(w.main->selectedIndex(), 1);

    // A new show starts afresh, without the toolbar, once the picture the
    // old one handed back has been read for the preview.
    w.main->pictureViewKeyTyped(13);
    ASSERT_TRUE(QTest::qWaitFor([] { return runningShow() != nullptr; }, 5000));
    EXPECT_EQ(runningShow()->playback().currentIndex(), 1);
    EXPECT_FALSE(runningShow()->toolbarShown());
}

TEST(ShowEntry, WithSubfoldersTheShowPlaysOnIntoTheFoldersBelow)
{
    MainWindowRig w(2);
    ASSERT_TRUE(w.listed);
    QDir(w.app.path()).mkpath(QStringLiteral("trip/day1"));
    for (const char* name : { "trip/t.jpg", "trip/day1/u.jpg" }) {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(w.app.file(QString::fromLatin1(name)), "JPEG"));
    }
    int below = 0; // whatever else the application folder holds below it counts too
    for (QDirIterator it(
             w.app.path(), { QStringLiteral("*.jpg") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        if (QFileInfo(it.next()).path() + u'/' != w.app.path())
            ++below;
    }
    Preferences preferences;
    preferences.includeSubfolders = true;
    preferences.caption = true;
    ASSERT_TRUE(preferences.save());

    w.main->pictureViewKeyTyped(13);
    QPointer<ShowWindow> show = runningShow();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->playback().currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->playback().pictureCount() == 2 + below; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show->caption()->position().endsWith(u'+'); }, 5000));

    // Left from the first picture wraps to the last one found.
    QTest::keyClick(show.data(), Qt::Key_Left);
    EXPECT_EQ(show->playback().currentIndex(), 1 + below);
    EXPECT_EQ(show->caption()->position(), QStringLiteral("%1 of %1").arg(2 + below));

    // A picture of a subfolder is not in the main list: its selection stays.
    QTest::keyClick(show.data(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(show);
    EXPECT_EQ(w.main->selectedIndex(), 0);
    QFile::remove(Preferences::filePath());
}

TEST(ShowEntry, WithSubfoldersAFolderOfFoldersShowsThePicturesBelow)
{
    Preferences preferences;
    preferences.includeSubfolders = true;
    preferences.caption = true;
    ASSERT_TRUE(preferences.save());
    struct Case {
        const char* folder;
        bool byEnter; // Enter on the empty list, else the Start button
        bool starts; // else the user is told there is nothing to show
    };
    const Case cases[] = { { "albums", false, true }, { "albums", true, true }, { "bare", false, false },
        { "bare", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.byEnter ? " by Enter" : " by the button"));
        testsupport::FakePrompts prompts;
        MainWindowRig w(1);
        ASSERT_TRUE(w.listed);
        QDir(w.app.path()).mkpath(QStringLiteral("albums/2019/may"));
        QDir(w.app.path()).mkpath(QStringLiteral("albums/empty"));
        QDir(w.app.path()).mkpath(QStringLiteral("bare/empty/deeper"));
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(w.app.file(QStringLiteral("albums/2019/may/m.jpg")), "JPEG"));

        const QString folder = w.app.path() + QString::fromLatin1(c.folder);
        ASSERT_TRUE(w.main->openPath(folder));
        auto* totals = w.main->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QDir::cleanPath(w.main->state().currentFolder) == folder
                    && totals->text().startsWith(QStringLiteral("Total: 0 files"));
            },
            5000));
        if (c.byEnter)
            QTest::keyClick(w.main->findChild<QTreeView*>(QStringLiteral("pictureView")), Qt::Key_Return);
        else
            w.main->startShowIfAnyPicture();
        if (c.starts) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return runningShow() != nullptr; }, 5000));
            // The caption names the picture on screen: the one found below.
            EXPECT_EQ(runningShow()->caption()->fileName(), QStringLiteral("m.jpg"));
            EXPECT_EQ(runningShow()->playback().currentIndex(), 0);
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.empty(); }, 5000));
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Can not find any jpg file."));
            EXPECT_EQ(runningShow(), nullptr);
            EXPECT_FALSE(w.main->awaitingSubfolderPictures());
        }
    }
    QFile::remove(Preferences::filePath());
}

TEST(ShowEntry, TheKeysGoToThePictureListAfterOpeningAFolderByNameAndAfterAShow)
{
    MainWindowRig w(2);
    ASSERT_TRUE(w.listed);
    auto* list = w.main->findChild<QTreeView*>(QStringLiteral("pictureView"));
    ASSERT_NE(list, nullptr);
    QWidget* tree = w.main->folderTree().treeView();
    ASSERT_NE(tree, nullptr);
    QDir(w.app.path()).mkpath(QStringLiteral("named"));
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (const char* name : { "named/n1.jpg", "named/n2.jpg" })
        ASSERT_TRUE(image.save(w.app.file(QString::fromLatin1(name)), "JPEG"));

    // A folder, then a picture, named on the command line or dropped.
    for (const char* named : { "named", "named/n2.jpg" }) {
        SCOPED_TRACE(named);
        tree->setFocus();
        ASSERT_EQ(w.main->focusWidget(), tree);
        ASSERT_TRUE(w.main->openPath(w.app.path() + QString::fromLatin1(named)));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w.main->pictureCount() == 2 && w.main->focusWidget() == list; }, 5000));
    }

    // Back from a show started with the button, whatever had the keys before.
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.main->isListing() && !w.main->previewPending(); }, 5000));
    w.main->startShowIfAnyPicture();
    QPointer<ShowWindow> show = runningShow();
    ASSERT_TRUE(show);
    QTest::keyClick(show.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !show && w.main->focusWidget() == list; }, 5000));
}

// At start the name comes before the tree: the list still gets the keys,
// not the first button of the strip.
TEST(ShowEntry, TheKeysGoToThePictureListWhenTheProgramStartsOnANamedFolder)
{
    testsupport::AppFolderFixture app;
    QDir(app.path()).mkpath(QStringLiteral("named"));
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(app.file(QStringLiteral("named/n1.jpg")), "JPEG"));
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path() + QStringLiteral("named");
    MainWindow main(state);
    main.show();
    ASSERT_TRUE(main.openPath(state.treeStartFolder));
    main.folderTree().start(state.treeStartFolder);
    auto* list = main.findChild<QTreeView*>(QStringLiteral("pictureView"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return main.pictureCount() == 1 && main.focusWidget() == list; }, 5000));
}

// The show reads the main list as it plays: picture types changed meanwhile
// (Options opened from the show) are listed once it has ended.
TEST(ShowEntry, PictureTypesChangedDuringTheShowAreListedWhenItEnds)
{
    MainWindowRig w(2);
    ASSERT_TRUE(w.listed);
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(w.app.file(QStringLiteral("extra.png")), "PNG"));

    w.main->pictureViewKeyTyped(13);
    QPointer<ShowWindow> show = runningShow();
    ASSERT_TRUE(show);
    w.main->setAllPictureTypes(true);
    settle();
    EXPECT_EQ(w.main->pictureCount(), 2);
    EXPECT_EQ(show->playback().pictureCount(), 2);

    QTest::keyClick(show.data(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(show);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.main->pictureCount() == 3; }, 5000));
    EXPECT_EQ(w.main->pictureTypes(), ScanDisk::PictureTypes::AllTypes);
}
