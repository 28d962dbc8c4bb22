/*
 * Starts the main window in a throwaway app folder and checks what the user first sees: the title,
 * icon, controls, menus, status bar, window size and where it is placed, and what happens to the
 * settings file. Also checks how the command line is read, and how a named, dropped or
 * unlisted-type picture is opened. ShownWindow builds the window the same way for the tests that
 * open paths: it sets the state, shows the window, waits until it is exposed, then starts the
 * folder tree on the app folder. In the last test, each case points XDG_CONFIG_HOME at a temporary
 * folder, so the picture-type choice is saved there and can be read back.
 */
#include "app/appstate.h"
#include "app/commandline.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "settings/preferences.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"
#include "widgets/picturebutton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// A caption as it reads, without its mnemonic marker.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Gives one entry per action, in menu order: "-" for a separator, otherwise the caption without
// its '&' plus " (off)" when the action is disabled. So a single list comparison checks the order,
// the text and which items are enabled.
QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : plain(a->text()) + (a->isEnabled() ? "" : " (off)"));
    return out;
}

// A window on the app folder, shown, with its folder tree started.
struct ShownWindow {
    // Records whether the window was exposed instead of asserting it, because gtest's ASSERT
    // macros only work in functions that return void, and a constructor cannot use them. Each
    // caller asserts `exposed` itself.
    explicit ShownWindow(const QString& appFolder)
    {
        state.appFolder = appFolder;
        // The tree starts at the app folder minus its last character. currentFolder is later
        // compared with app.path() and with paths ending in '/', so this drops the trailing
        // separator.
        state.treeStartFolder = appFolder.chopped(1);
        window = std::make_unique<MainWindow>(state);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        window->folderTree().start(state.treeStartFolder);
    }
    AppState state;
    std::unique_ptr<MainWindow> window;
    bool exposed = false;
};

} // namespace

TEST(Startup, MainWindowComesUpWithControlsAndMenus)
{
    testsupport::AppFolderFixture app;
    // The file uses CRLF line ends, and the last lines of the test expect these exact bytes back
    // after the window closes.
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"), "ShowDelay=42\r\n"));
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path().chopped(1);

    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantora"));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(state.settings.Delay, 42); // read by the load step

    // Controls are found by objectName. Each name is streamed into the failure message, so a
    // missing control is named in the output.
    for (const char* name :
        { "buttonStrip", "folderPane", "listSplitter", "previewSplitter", "previewPane", "pictureView" })
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    const char* tips[] = { "Start slide show", "Transition effects", "Options", "Exit" };
    const char* buttons[] = { "startShowButton", "effectsButton", "optionsButton", "exitButton" };
    for (int i = 0; i < 4; ++i) {
        auto* button = window.findChild<PictureButton*>(QString::fromLatin1(buttons[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tips[i]));
        // Each picture button has a fixed size of 52 by 48 pixels, whatever its tooltip.
        EXPECT_EQ(button->size(), QSize(52, 48));
        // The pressed picture shows while a button is held, whichever it is.
        QTest::mousePress(button, Qt::RightButton);
        EXPECT_TRUE(button->isShownPressed());
        QTest::mouseRelease(button, Qt::RightButton);
        EXPECT_FALSE(button->isShownPressed());
    }

    // Each action on the menu bar holds one top-level menu. Keeping them in bar order lets bar[0]
    // to bar[3] be checked against the four expected titles.
    QList<QMenu*> bar;
    for (QAction* a : window.menuBar()->actions())
        bar << a->menu();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->title(), QStringLiteral("&Main"));
    // Start slide show is disabled right after startup, while Exit is enabled.
    EXPECT_EQ(captions(bar[0]), QStringList({ "Start slide show (off)", "-", "Exit" }));
    EXPECT_EQ(bar[1]->title(), QStringLiteral("&View"));
    EXPECT_EQ(captions(bar[1]),
        QStringList({ "Details", "Thumbnails", "-", "Larger thumbnails (off)", "Smaller thumbnails (off)",
            "-", "Sort by" }));
    EXPECT_EQ(bar[2]->title(), QStringLiteral("&Options"));
    EXPECT_EQ(captions(bar[2]), QStringList({ "Transition effects", "Options" }));
    EXPECT_EQ(bar[3]->title(), QStringLiteral("&Help"));
    EXPECT_EQ(captions(bar[3]), QStringList({ "Contents", "About" }));

    // Every item has its own Alt letter within its menu, and no shortcut.
    for (const QMenu* menu : bar) {
        QString letters;
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // The first '&' marks the Alt letter, and an item without one fails the test. The
            // letter after it is lowercased, so "&Details" and "&details" would count as a clash
            // within the same menu.
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << a->text().toStdString();
            EXPECT_FALSE(letters.contains(a->text().at(at + 1).toLower())) << a->text().toStdString();
            letters += a->text().at(at + 1).toLower();
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
    }
    // Three panels; the fourth says how far the dates taken are read, only while they are.
    const QList<QLabel*> panels = window.statusBar()->findChildren<QLabel*>();
    // The status bar holds four labels, but only three are shown here.
    EXPECT_EQ(panels.size(), 4);
    EXPECT_EQ(std::count_if(panels.begin(), panels.end(), [](const QLabel* l) { return !l->isHidden(); }), 3);

    window.close();
    // Closing must leave no temporary file next to the settings file.
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("config.cfg.tmp"))));
    // Closing must also leave config.cfg byte for byte as it was written, CRLF included.
    EXPECT_EQ(app.read(QStringLiteral("config.cfg")), QByteArray("ShowDelay=42\r\n"));
}

TEST(Startup, NoSettingsFileIsWrittenByStartingAndClosing)
{
    testsupport::AppFolderFixture app;
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path().chopped(1);
    {
        // The window is created in its own block, so it is destroyed before the test checks
        // whether a file was written.
        MainWindow window(state);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // With no config.cfg, the settings keep every default value.
        EXPECT_EQ(state.settings, SlideShowSettings {});
        window.close();
    }
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("config.cfg"))));
}

TEST(Startup, TheRestoredWindowIsASensibleSizeWhollyInsideTheAvailableArea)
{
    const QSize least(560, 420);
    struct Case {
        QRect available;
        QRect restored; // the client area
    };
    // Worked example for the first case: 1440 by 810 is three quarters of 1920 by 1080. x = 240
    // leaves 240 pixels on each side. The top edge at 151 leaves 111 pixels above the 40-pixel
    // title bar, and 1080 − 961 − 8 = 111 below the bottom border. The last case shows the limits:
    // three quarters of 600 is less than the least width, so the width is 560, centred at x = 20.
    // The height is 460 − 40 − 8 = 412, which is below the least height of 420: the window fits on
    // screen instead.
    const Case cases[] = {
        { QRect(0, 0, 1920, 1080), QRect(240, 40 + 111, 1440, 810) },
        { QRect(0, 27, 1920, 1053), QRect(240, 27 + 40 + 107, 1440, 790) }, // a panel on top
        { QRect(1920, 0, 1280, 1024), QRect(1920 + 160, 40 + 104, 960, 768) }, // the second screen
        { QRect(0, 0, 600, 460), QRect(20, 40, 560, 412) }, // hardly more than the least size
    };
    for (const Case& c : cases) {
        const QRect r = Startup::restoredGeometry(c.available, least);
        // The available width is added to any failure message so the case can be told apart.
        EXPECT_EQ(r, c.restored) << c.available.width();
        // With room for a title bar above and borders around.
        EXPECT_TRUE(c.available.contains(r.adjusted(-8, -40, 8, 8))) << c.available.width();
    }
}

TEST(Startup, TheNamedPathIsTheFirstArgumentThatIsNoOption)
{
    // namedPath does not skip Qt's own options. That is why "-platform xcb" names "xcb":
    // QApplication has already taken these options out of the list before namedPath sees it. After
    // "--", the next argument is taken as a name even if it starts with a dash. When several names
    // are given, only the first one counts.
    const struct {
        QStringList arguments;
        QString named;
    } cases[] = {
        { { "vantora" }, {} },
        { { "vantora", "/home/ann/Pictures" }, "/home/ann/Pictures" },
        { { "vantora", "-platform", "xcb" }, "xcb" }, // Qt takes its own options before we see them
        { { "vantora", "--", "-odd name.jpg" }, "-odd name.jpg" },
        { { "vantora", "a.jpg", "b.jpg" }, "a.jpg" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Startup::namedPath(c.arguments), c.named) << c.arguments.join(' ').toStdString();
}

TEST(Startup, TheCommandLineAsksForHelpTheVersionOrARunAndNamesAnUnknownOption)
{
    using CommandLine::Request;
    // --help wins over --version and over an unknown option that comes before it. Otherwise the
    // first unknown option is reported, even a bare "-". Qt options that take a value use up the
    // next argument, so "--style -h" is a run, not a call for help. "-reverse" takes no value, so
    // "-reverse=1" is unknown.
    const struct {
        QStringList arguments;
        Request request;
        QString unknown;
    } cases[] = {
        { { "vantora" }, Request::Run, {} },
        { { "vantora", "/home/ann/Pictures" }, Request::Run, {} },
        { { "vantora", "--help" }, Request::Help, {} },
        { { "vantora", "-h" }, Request::Help, {} },
        { { "vantora", "--version" }, Request::Version, {} },
        { { "vantora", "--version", "--help" }, Request::Help, {} },
        { { "vantora", "--verbose" }, Request::UnknownOption, "--verbose" },
        { { "vantora", "-x", "--help" }, Request::Help, {} },
        { { "vantora", "a.jpg", "-", "-y" }, Request::UnknownOption, "-" },
        // Qt's own options stay for QApplication, with their values.
        { { "vantora", "-platform", "offscreen", "a.jpg" }, Request::Run, {} },
        { { "vantora", "--style", "-h" }, Request::Run, {} },
        { { "vantora", "-style=fusion", "-reverse", "--qwindowtitle", "T" }, Request::Run, {} },
        { { "vantora", "-reverse=1" }, Request::UnknownOption, "-reverse=1" },
        // After "--" even a dash starts a name.
        { { "vantora", "--", "--help" }, Request::Run, {} },
        { { "vantora", "--", "-odd name.jpg" }, Request::Run, {} },
    };
    for (const auto& c : cases) {
        const CommandLine::Parsed parsed = CommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.request, c.request) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.unknownOption, c.unknown) << c.arguments.join(' ').toStdString();
    }
}

// Opening a path returns false only when nothing exists there. In that case, exactly one message
// names the path.
TEST(Startup, OpensTheFolderOrPictureNamedOrSaysThereIsNone)
{
    testsupport::AppFolderFixture app;
    testsupport::FakePrompts prompts;
    // Four small JPEGs: three in holiday and one at the top of the app folder.
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("holiday")));
    for (const char* name : { "holiday/a.jpg", "holiday/b.jpg", "holiday/c.jpg", "top.jpg" }) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(app.file(QString::fromLatin1(name)), "JPEG"));
    }
    const QString holiday = app.file(QStringLiteral("holiday"));
    struct Case {
        QString named;
        QString folder; // listed afterwards
        QString selected; // file name of the selected picture; empty: the first listed
        bool told; // a message that nothing is there
    };
    // The cases run in order on the same window, so each one starts where the one before left off.
    // The missing file expects holiday/b.jpg to still be listed and selected, because the case
    // before it selected that picture. top.jpg expects app.path() itself as the folder.
    const Case cases[] = {
        { holiday, holiday + '/', {}, false },
        { holiday + QStringLiteral("/c.jpg"), holiday + '/', "c.jpg", false },
        { holiday + QStringLiteral("/b.jpg"), holiday + '/', "b.jpg", false }, // its folder is listed already
        { app.file(QStringLiteral("nothing-here.jpg")), holiday + '/', "b.jpg", true }, // nothing changes
        { app.file(QStringLiteral("top.jpg")), app.path(), "top.jpg", false },
    };
    ShownWindow shown(app.path());
    ASSERT_TRUE(shown.exposed);
    MainWindow& window = *shown.window;
    const AppState& state = shown.state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        // Messages are cleared before each case, so the count only covers this open.
        prompts.messages.clear();
        EXPECT_EQ(window.openPath(c.named), !c.told);
        // Waits until both listing and preview loading have finished, so the folder and selection
        // are checked after the open has run its course.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isListing() && !window.previewPending(); }, 5000));
        EXPECT_EQ(state.currentFolder, c.folder);
        if (c.selected.isEmpty())
            EXPECT_EQ(window.selectedIndex(), 0);
        else
            EXPECT_EQ(QFileInfo(window.picturePath(window.selectedIndex())).fileName(), c.selected);
        ASSERT_EQ(prompts.messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(prompts.messages[0].text.contains(c.named));
        }
    }
}

TEST(Startup, APictureDroppedOnTheWindowOpensLikeANamedOne)
{
    testsupport::AppFolderFixture app;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("dropped")));
    for (const char* name : { "dropped/x.jpg", "dropped/y.jpg" }) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(app.file(QString::fromLatin1(name)), "JPEG"));
    }
    ShownWindow shown(app.path());
    ASSERT_TRUE(shown.exposed);
    MainWindow& window = *shown.window;
    const AppState& state = shown.state;

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(app.file(QStringLiteral("dropped/y.jpg"))) });
    const QPoint at = window.rect().center();
    // The window must accept the drag-enter event, or the drop that follows would not reach it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Only listing is waited for here; the preview may still be loading when the folder and
    // selection are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isListing(); }, 5000));
    EXPECT_EQ(state.currentFolder, app.file(QStringLiteral("dropped/")));
    EXPECT_EQ(QFileInfo(window.picturePath(window.selectedIndex())).fileName(), QStringLiteral("y.jpg"));
}

TEST(Startup, APictureOfATypeNotListedTurnsEveryTypeOnAndIsSelected)
{
    testsupport::AppFolderFixture app;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("mixed")));
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("other")));
    // Three of the five pictures in mixed and three of the four in other are PNGs, with mixed case
    // in the extensions. Files ending in "jpg" are saved as JPEG and the rest as PNG.
    for (const char* name : { "mixed/a.jpg", "mixed/b.png", "mixed/c.PNG", "mixed/d.jpg", "mixed/e.png",
             "other/a.png", "other/b.jpg", "other/c.PNG", "other/d.png" }) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        ASSERT_TRUE(image.save(
            app.file(QString::fromLatin1(name)), QByteArray(name).endsWith("jpg") ? "JPEG" : "PNG"));
    }
    // The list is sorted by name, A to Z, before the type changes: a
    // picture named in the middle is told from the first listed whatever
    // order the disk gives.
    struct Step {
        const char* named;
        int count; // pictures listed then
        bool allTypes; // every type listed, kept, and told so in the status bar
    };
    struct Case {
        const char* title;
        Step steps[3];
    };
    // The first step opens a JPEG while only JPEGs are listed, so 2 pictures show. The second step
    // opens a PNG, which turns every type on: all 5 or 4 pictures of that folder are listed, and
    // the choice is saved. The third step shows the choice is kept.
    const Case cases[] = {
        { "in the listed folder",
            { { "mixed/d.jpg", 2, false }, { "mixed/c.PNG", 5, true }, { "mixed/b.png", 5, true } } },
        { "in another folder",
            { { "mixed/d.jpg", 2, false }, { "other/c.PNG", 4, true }, { "other/d.png", 4, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir configHome; // the choice is kept, here not in the user's own file
        // XDG_CONFIG_HOME is saved first and set back at the end of each case. Each case gets a
        // fresh temporary folder, so each one starts with JPEGs only.
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        ShownWindow shown(app.path());
        ASSERT_TRUE(shown.exposed);
        MainWindow& window = *shown.window;
        const AppState& state = shown.state;
        QString told; // the picture the status bar names
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.named);
            ASSERT_TRUE(window.openPath(app.file(QString::fromLatin1(step.named))));
            const QString name = QFileInfo(QString::fromLatin1(step.named)).fileName();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return window.selectedIndex() >= 0
                        && QFileInfo(window.picturePath(window.selectedIndex())).fileName() == name
                        && !window.isListing() && !window.previewPending();
                },
                5000));
            // Sorting happens after the first step only. Later steps check that the picture they
            // named is not in row 0.
            if (&step == &c.steps[0])
                window.sortByColumn(1);
            else
                EXPECT_GT(window.selectedIndex(), 0); // not the first listed
            EXPECT_EQ(window.pictureCount(), step.count);
            EXPECT_EQ(state.preferences.values().allPictureTypes, step.allTypes);
            // Preferences::load reads the file saved in the temporary config folder, which shows
            // the choice was written as well as held in memory.
            EXPECT_EQ(Preferences::load().allPictureTypes, step.allTypes);
            // `told` records the name from the step that first turned every type on. Later steps
            // still expect the status bar to name that same picture, not the one they opened.
            if (step.allTypes && told.isEmpty())
                told = name;
            // StatusPanel1 is the label checked for the sentence that names the picture.
            auto* totals = window.findChild<QLabel*>(QStringLiteral("StatusPanel1"));
            ASSERT_TRUE(totals);
            // Told with the totals of the listing that took every type.
            EXPECT_EQ(totals->text().contains(
                          QStringLiteral("All picture types are listed now, to show %1.").arg(told)),
                step.allTypes);
        }
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}
