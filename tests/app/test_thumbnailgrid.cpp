/*
 * Checks the thumbnail view of the main window and how it works with the details view: shared
 * selection and sort order, keyboard movement, saving the view and size in the preferences, the
 * thumbnail cache and rebuilding stale entries, redrawing when the screen colours change, failure
 * text for screen readers, size bounds, which rows are scheduled, and the placeholder shape.
 * GridRig writes the test pictures, runs an optional hook, loads the preferences and builds and
 * shows the window. It then waits until every file is listed and the first one is selected. The
 * preferences file lives in a temporary config folder set before any test runs, and each rig
 * deletes that file before it loads the preferences.
 */
#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/screencolours.h"
#include "app/thumbnailgrid.h"
#include "catalogue/picturelistmodel.h"
#include "picture/colourconversion.h"
#include "picture/thumbnailcache.h"
#include "settings/preferences.h"
#include "support/colourfixtures.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

// The view and the size are remembered in the user's preferences: here in
// a folder of the test's own.
const QString ConfigHome = [] {
    // The static folder lives as long as the process. The environment variable is set during
    // static initialisation, before any test asks for Preferences::filePath().
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    return dir.path();
}();

QColor colourOf(int i)
{
    // Steps the hue by 47 degrees, wrapping at 360, so neighbouring pictures get clearly different
    // colours. For example, i = 8 gives 376 % 360 = 16.
    return QColor::fromHsv((i * 47) % 360, 220, 220);
}

// The main window listing `pictures` small JPEGs of a colour each (and a
// file that cannot be read, when asked), the first selected.
struct GridRig {
    testsupport::AppFolderFixture app;
    AppState state;
    std::unique_ptr<MainWindow> main;
    ThumbnailGrid* grid = nullptr;
    QTreeView* details = nullptr;
    bool listed = false;

    // Order matters: the pictures and the unreadable file are written first, then beforeListing
    // runs, and only then are the preferences loaded and the window built. This lets a hook fill
    // the cache or the preferences file before the window reads them.
    explicit GridRig(
        int pictures, bool broken = false, const std::function<void(GridRig&)>& beforeListing = {})
    {
        // Without this, a view or size saved by an earlier test would carry over into this one.
        QFile::remove(Preferences::filePath());
        for (int i = 0; i < pictures; ++i) {
            QImage image(90, 60, QImage::Format_RGB32);
            image.fill(colourOf(i));
            // The names are zero-padded to three digits, so name order matches creation order:
            // p002 sorts before p010.
            image.save(app.file(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "JPEG");
        }
        // 600 bytes of 'x' are not a JPEG. The "zz-" prefix sorts the file after all the pictures.
        if (broken)
            app.write(QStringLiteral("zz-broken.jpg"), QByteArray(600, 'x'));
        if (beforeListing)
            beforeListing(*this);
        state.appFolder = app.path();
        state.treeStartFolder = app.path().chopped(1);
        state.preferences.load();
        main = std::make_unique<MainWindow>(state);
        // Remembered values are applied before the window is shown and listed, so a saved
        // thumbnail view is in place from the start.
        main->restoreRemembered(state.preferences.values());
        main->resize(1000, 700);
        main->show();
        main->folderTree().start(state.treeStartFolder);
        grid = main->findChild<ThumbnailGrid*>(QStringLiteral("thumbnailGrid"));
        details = main->findChild<QTreeView*>(QStringLiteral("pictureView"));
        // The count to wait for includes the unreadable file, because the list shows it too.
        const int count = pictures + (broken ? 1 : 0);
        // Stays false if either view is missing or the listing does not finish within 10 seconds.
        // Every test asserts `listed` before going on.
        listed = grid && details
            && QTest::qWaitFor(
                [&] {
                    return !main->isListing() && main->pictureCount() == count && main->selectedIndex() == 0;
                },
                10000);
    }
    ~GridRig() { main->hide(); }

    QAction* action(const char* name) const { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    // Finds a row by file name, because sorting can move a picture away from its creation index.
    // Returns -1 when no row matches.
    int rowOf(const QString& name) const
    {
        for (int i = 0; i < main->pictureCount(); ++i)
            if (QFileInfo(main->picturePath(i)).fileName() == name)
                return i;
        return -1;
    }
    // A row is finished once it has a thumbnail or a failure reason; either one ends the wait.
    bool waitForThumbnail(int row) const
    {
        return QTest::qWaitFor(
            [&] { return grid->thumbnailOf(row) || !grid->failureOf(row).isEmpty(); }, 10000);
    }
};

// Reads the same INI file the preferences write, to check what was saved.
QSettings userFile()
{
    return QSettings(Preferences::filePath(), QSettings::IniFormat);
}

} // namespace

TEST(ThumbnailGrid, BothViewsShareTheSelectionAndTheKeysMoveThroughTheGrid)
{
    GridRig w(12);
    ASSERT_TRUE(w.listed);
    // A fresh rig starts in the details view.
    EXPECT_FALSE(w.main->isThumbnailView()); // details by default
    w.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    w.details->setFocus();
    // Ctrl+2 switches to thumbnails, and the switch is saved at once under list/view.
    QTest::keyClick(w.details, Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(w.main->isThumbnailView());
    EXPECT_TRUE(w.grid->isVisible());
    EXPECT_FALSE(w.details->isVisible());
    EXPECT_TRUE(w.grid->hasFocus()); // the keys go with the view
    EXPECT_TRUE(w.action("thumbnailViewAction")->isChecked());
    EXPECT_EQ(userFile().value(QStringLiteral("list/view")).toString(), QStringLiteral("thumbnails"));

    // Cells per line are the viewport width divided by the cell width. Down moves by exactly that
    // many rows, so at least two cells per line are needed for Down to differ from Right.
    const int perLine = w.grid->viewport()->width() / w.grid->gridSize().width();
    ASSERT_GE(perLine, 2);
    struct Step {
        Qt::Key key;
        int selected; // from 0
    } steps[]
        = { { Qt::Key_Right, 1 }, { Qt::Key_Down, 1 + perLine }, { Qt::Key_End, 11 }, { Qt::Key_Home, 0 } };
    for (const Step& s : steps) {
        QTest::keyClick(w.grid, s.key);
        EXPECT_EQ(w.main->selectedIndex(), s.selected) << s.key;
        EXPECT_EQ(w.details->currentIndex().row(), s.selected); // the details view follows
    }
    // Type to find: the name's first letters.
    QTest::keyClicks(w.grid, QStringLiteral("p007"));
    // Typing the first letters of a name jumps to that picture.
    EXPECT_EQ(w.main->selectedIndex(), w.rowOf(QStringLiteral("p007.jpg")));

    // Back to the details, on the same picture.
    QTest::keyClick(w.grid, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(w.main->isThumbnailView());
    EXPECT_TRUE(w.details->isVisible());
    EXPECT_EQ(w.main->selectedIndex(), w.rowOf(QStringLiteral("p007.jpg")));
    EXPECT_EQ(userFile().value(QStringLiteral("list/view")).toString(), QStringLiteral("details"));
}

TEST(ThumbnailGrid, TheSortChosenFromTheViewMenuOrdersBothViews)
{
    GridRig w(5);
    ASSERT_TRUE(w.listed);
    // The view is switched by triggering its action, not by a shortcut, so no window focus is
    // needed.
    w.action("thumbnailViewAction")->trigger();
    QAction* bySize = w.main->findChild<QAction*>(QStringLiteral("sortByColumn1"));
    ASSERT_TRUE(bySize);
    bySize->trigger(); // by name, ascending: as listed
    const QString first = w.main->picturePath(0);
    bySize->trigger(); // again: the other way round
    // The second trigger reverses the order, so the picture that was first is now last.
    EXPECT_EQ(w.main->picturePath(w.main->pictureCount() - 1), first);
    // The grid's model gives the same row 0 as the main window, so both views hold one order.
    EXPECT_EQ(
        w.grid->model()->index(0, 0).data(PictureListModel::PathRole).toString(), w.main->picturePath(0));
}

TEST(ThumbnailGrid, TheCacheServesAValidThumbnailAndAStaleOneIsMadeAgain)
{
    // Pure green, so a cached thumbnail can be told apart by colour from one made from the picture
    // itself.
    const QColor cached(0, 255, 0);
    GridRig w(4, false, [&](GridRig& rig) {
        // Thumbnails as a file manager left them: one for p000 as it is,
        // one for p001 as it was a minute earlier.
        const ThumbnailCache cache;
        for (const int i : { 0, 1 }) {
            const QString path = QDir::cleanPath(rig.app.file(QStringLiteral("p00%1.jpg").arg(i)));
            // p001's entry is given a modification time 60 seconds before the file's real one, so
            // its stored facts no longer match the file.
            auto facts = *ThumbnailCache::factsOf(path);
            if (i == 1)
                facts.mtime -= 60;
            QImage green(128, 85, QImage::Format_RGB32);
            green.fill(cached);
            // The cached image is 128 by 85 and stored for a 90 by 60 picture, matching the size
            // of the JPEGs the rig writes.
            ASSERT_TRUE(cache.store(facts, 0, green, { 90, 60 }));
        }
    });
    ASSERT_TRUE(w.listed);
    w.grid->setThumbnailSize(96);
    w.action("thumbnailViewAction")->trigger();
    const int valid = w.rowOf(QStringLiteral("p000.jpg"));
    const int stale = w.rowOf(QStringLiteral("p001.jpg"));
    ASSERT_TRUE(w.waitForThumbnail(valid));
    ASSERT_TRUE(w.waitForThumbnail(stale));
    const QImage fromCache = *w.grid->thumbnailOf(valid);
    EXPECT_EQ(fromCache.pixelColor(fromCache.width() / 2, fromCache.height() / 2), cached);
    const QImage made = *w.grid->thumbnailOf(stale);
    // The stale entry is not shown: the thumbnail is made again from the picture, whose colour is
    // not green.
    EXPECT_NE(made.pixelColor(made.width() / 2, made.height() / 2), cached);
    // The stale file was replaced by one valid for the picture now.
    const QString path = QDir::cleanPath(w.app.file(QStringLiteral("p001.jpg")));
    // After making it again, the cache holds an entry that matches p001's current facts.
    EXPECT_FALSE(ThumbnailCache().find(*ThumbnailCache::factsOf(path), 0).isNull());
}

// Thumbnails are shown in the screen's colours: when they change, the cells
// are made again in the new ones.
TEST(ThumbnailGrid, NewScreenColoursMakeTheThumbnailsAgain)
{
    GridRig w(1);
    ASSERT_TRUE(w.listed);
    w.grid->setThumbnailSize(96);
    w.action("thumbnailViewAction")->trigger();
    ASSERT_TRUE(w.waitForThumbnail(0));
    const QImage before = *w.grid->thumbnailOf(0);
    const QPoint centre(before.width() / 2, before.height() / 2);
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(before.pixel(centre));
    // The guard puts the screen profile back to empty even if an assertion stops the test early,
    // so later tests are not left with a changed profile.
    const auto screenBack = qScopeGuard([] { ColourConversion::setScreenProfile({}); });
    ColourConversion::setScreenProfile(testsupport::adobeRgbProfile());
    // The expected colour is the old centre pixel converted to the new target.
    ColourConversion::toTarget(expected, {}, *ColourConversion::target());
    // If the conversion left this colour unchanged, the wait below would pass without proving
    // anything, so the test stops here.
    ASSERT_NE(expected.pixel(0, 0), before.pixel(centre)) << "the profile changes nothing of this colour";
    emit w.main->screenColours().changed();
    // Allows up to 2 levels of difference per channel, and waits while the cell has no thumbnail
    // at all.
    const auto converted = [&] {
        const QImage* now = w.grid->thumbnailOf(0);
        if (!now)
            return false;
        const QRgb p = now->pixel(centre), q = expected.pixel(0, 0);
        return std::abs(qRed(p) - qRed(q)) <= 2 && std::abs(qGreen(p) - qGreen(q)) <= 2
            && std::abs(qBlue(p) - qBlue(q)) <= 2;
    };
    EXPECT_TRUE(QTest::qWaitFor(converted, 10000));
}

TEST(ThumbnailGrid, AFileThatCannotBeReadShowsItsReasonToScreenReaders)
{
    GridRig w(2, true);
    ASSERT_TRUE(w.listed);
    w.action("thumbnailViewAction")->trigger();
    const int broken = w.rowOf(QStringLiteral("zz-broken.jpg"));
    ASSERT_TRUE(w.waitForThumbnail(broken));
    // An unreadable file has no thumbnail, only a reason.
    EXPECT_EQ(w.grid->thumbnailOf(broken), nullptr);
    const QString reason = w.grid->failureOf(broken);
    EXPECT_FALSE(reason.isEmpty());
    const QString description
        = w.grid->model()->index(broken, 0).data(Qt::AccessibleDescriptionRole).toString();
    EXPECT_TRUE(description.contains(reason)) << description.toStdString();
    // The description also gives the file size: the 600 bytes written by the rig.
    EXPECT_TRUE(description.contains(QStringLiteral("600 bytes"))) << description.toStdString();
    // A good one says its size and date, and nothing more.
    const int good = w.rowOf(QStringLiteral("p000.jpg"));
    ASSERT_TRUE(w.waitForThumbnail(good));
    EXPECT_TRUE(w.grid->failureOf(good).isEmpty());
    EXPECT_FALSE(
        w.grid->model()->index(good, 0).data(Qt::AccessibleDescriptionRole).toString().contains(reason));
}

TEST(ThumbnailGrid, CtrlWheelAndCtrlPlusMinusChangeTheSizeWithinItsBounds)
{
    GridRig w(3);
    ASSERT_TRUE(w.listed);
    w.action("thumbnailViewAction")->trigger();
    w.grid->setThumbnailSize(96);
    // At 96 the Smaller action is disabled, so 96 is the smallest size.
    EXPECT_FALSE(w.action("smallerThumbnailsAction")->isEnabled());
    const QPointF at(10, 10);
    // One wheel notch (120) with Ctrl held takes the size from 96 to 128, a step of 32.
    QWheelEvent up(at, w.grid->viewport()->mapToGlobal(at), {}, { 0, 120 }, Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.grid->viewport(), &up);
    EXPECT_EQ(w.grid->thumbnailSize(), 128);
    w.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    QTest::keyClick(w.grid, Qt::Key_Plus, Qt::ControlModifier);
    // Ctrl+Plus steps another 32, to 160, and saves it under list/thumbnailSize at once.
    EXPECT_EQ(w.grid->thumbnailSize(), 160);
    EXPECT_EQ(userFile().value(QStringLiteral("list/thumbnailSize")).toInt(), 160);
    for (int i = 0; i < 20; ++i)
        w.action("largerThumbnailsAction")->trigger();
    // Twenty more steps stop at 512, and the Larger action is then disabled.
    EXPECT_EQ(w.grid->thumbnailSize(), 512);
    EXPECT_FALSE(w.action("largerThumbnailsAction")->isEnabled());
    QTest::keyClick(w.grid, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(w.grid->thumbnailSize(), 480);
    // Each cell is 12 pixels wider than the thumbnail: 480 + 12 = 492.
    EXPECT_EQ(w.grid->gridSize().width(), 480 + 12);
}

TEST(ThumbnailGrid, OnlyTheCellsOnScreenAndAScreenAheadAreWanted)
{
    GridRig w(240);
    ASSERT_TRUE(w.listed);
    w.action("thumbnailViewAction")->trigger();
    w.grid->setThumbnailSize(128);
    // Waits for the first schedule, then lets 20 ms pass so the schedule made for size 128 is the
    // one checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.grid->wantedRows().empty(); }, 5000));
    QTest::qWait(20); // the size set last is the one scheduled
    auto [first, last] = w.grid->rowsOnScreen();
    EXPECT_EQ(first, 0);
    const int onScreen = last - first + 1;
    // 240 rows must be more than two screens, or the screen ahead would run into the end of the
    // list.
    ASSERT_LT(2 * onScreen, 240);
    // The screen's cells alone while any of them lacks its thumbnail, then
    // a screen ahead.
    const auto screenMade = [&] {
        for (int row = first; row <= last; ++row)
            if (!w.grid->thumbnailOf(row) && w.grid->failureOf(row).isEmpty())
                return false;
        return true;
    };
    // While any cell on screen is still waiting, only the rows on screen are wanted. Once every
    // one has a thumbnail or a failure, twice as many are wanted.
    if (!screenMade()) {
        EXPECT_EQ(int(w.grid->wantedRows().size()), onScreen);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screenMade() && int(w.grid->wantedRows().size()) > onScreen; }, 10000));
    std::vector<int> wanted = w.grid->wantedRows();
    // The wanted list is exactly two screens long, starting with the rows on screen in row order.
    ASSERT_EQ(int(wanted.size()), 2 * onScreen);
    for (int i = 0; i < onScreen; ++i)
        EXPECT_EQ(wanted[std::size_t(i)], i); // the cells on screen come first
    // `last` is the final row on screen: its cell meets the viewport, and the next one does not.
    EXPECT_TRUE(w.grid->visualRect(w.grid->model()->index(last, 0)).intersects(w.grid->viewport()->rect()));
    EXPECT_FALSE(
        w.grid->visualRect(w.grid->model()->index(last + 1, 0)).intersects(w.grid->viewport()->rect()));

    // Scrolled to the end: the cells at the top are no longer wanted.
    w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
    // Scrolling is waited for until the last row is 239, then 20 ms more so the schedule catches
    // up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->rowsOnScreen().second == 239; }, 5000));
    QTest::qWait(20);
    wanted = w.grid->wantedRows();
    EXPECT_TRUE(std::find(wanted.begin(), wanted.end(), 0) == wanted.end());
    EXPECT_TRUE(std::find(wanted.begin(), wanted.end(), 239) != wanted.end());
    // What is held stays in its budget.
    EXPECT_LE(w.grid->store().bytes(), w.grid->store().budget());
}

// While the list still grows, the cells ahead wait for it even once the
// screen's own are made.
TEST(ThumbnailGrid, NoScreenAheadIsWantedWhileTheListGrows)
{
    GridRig w(240);
    ASSERT_TRUE(w.listed);
    w.action("thumbnailViewAction")->trigger();
    w.grid->setThumbnailSize(128);
    // Marks the list as still growing and schedules at once, without waiting for a timer.
    w.grid->setListGrowing(true);
    w.grid->scheduleNow();
    const auto [first, last] = w.grid->rowsOnScreen();
    const int onScreen = last - first + 1;
    ASSERT_LT(2 * onScreen, 240);
    // The bounds are copied into named captures, because a structured binding cannot be captured
    // by a lambda before C++20.
    const auto screenMade = [&, first = first, last = last] {
        for (int row = first; row <= last; ++row)
            if (!w.grid->thumbnailOf(row) && w.grid->failureOf(row).isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(screenMade, 10000));
    QTest::qWait(50); // a screen ahead would be asked for by now
    // Even after every cell on screen is finished, the screen ahead is not wanted while the list
    // grows.
    EXPECT_EQ(int(w.grid->wantedRows().size()), onScreen);
    w.grid->setListGrowing(false);
    // Once growth stops, the screen ahead is added, reaching two screens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(w.grid->wantedRows().size()) == 2 * onScreen; }, 5000));
}

TEST(ThumbnailGrid, APictureThatChangesGetsANewThumbnailAtF5)
{
    GridRig w(3);
    ASSERT_TRUE(w.listed);
    w.grid->setThumbnailSize(96);
    w.action("thumbnailViewAction")->trigger();
    const int row = w.rowOf(QStringLiteral("p001.jpg"));
    ASSERT_TRUE(w.waitForThumbnail(row));
    const auto centre
        = [](const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); };
    const QColor before = centre(*w.grid->thumbnailOf(row));

    // Painted over on disk, a second later (the time the cache checks).
    const QString path = w.app.file(QStringLiteral("p001.jpg"));
    QImage white(90, 60, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(path, "JPEG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The new time is set 5 seconds ahead, well past the one-second check the comment above
    // mentions, so the cache sees a change.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    w.action("refreshAction")->trigger(); // F5
    // The row is looked up again after the refresh, which may have reordered the list.
    const int moved = w.rowOf(QStringLiteral("p001.jpg"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage* now = w.grid->thumbnailOf(moved);
            // Lightness above 245 accepts the near-white of a re-encoded white JPEG.
            return now && centre(*now).lightness() > 245;
        },
        10000))
        << "was " << before.name().toStdString();
}

TEST(ThumbnailGrid, TheRememberedViewAndSizeComeBackAtTheStart)
{
    // The hook writes the view and size before the preferences are loaded, as if a user had saved
    // them in an earlier session.
    GridRig w(2, false, [](GridRig&) {
        QSettings file(Preferences::filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("list/view"), QStringLiteral("thumbnails"));
        file.setValue(QStringLiteral("list/thumbnailSize"), 192);
    });
    ASSERT_TRUE(w.listed);
    EXPECT_TRUE(w.main->isThumbnailView());
    EXPECT_TRUE(w.action("thumbnailViewAction")->isChecked());
    // 192 sits between the 96 and 512 bounds, and is not a size the default steps from 96 would
    // land on at start.
    EXPECT_EQ(w.grid->thumbnailSize(), 192);
    // Taking them back wrote nothing else over them.
    EXPECT_EQ(userFile().value(QStringLiteral("list/view")).toString(), QStringLiteral("thumbnails"));
    EXPECT_EQ(userFile().value(QStringLiteral("list/thumbnailSize")).toInt(), 192);
}

TEST(ThumbnailGrid, APlaceholderTakesThePicturesShapeOnceTheListKnowsIt)
{
    // Worked example with a 128 by 128 box at (10, 20): the frame is centred at x = 74, and its
    // bottom sits at 20 + 128 − 1.5 = 146.5. A landscape picture is 125 wide, and a portrait one
    // is 126 tall. An unknown shape gets 125 by 93.75, which is 4:3. A 100000 by 10 panorama stays
    // 8 high instead of almost nothing.
    const QRect box(10, 20, 128, 128);
    const struct {
        const char* name;
        QSize picture;
        QSizeF shown;
    } cases[] = {
        { "unknown: a photo's usual shape", {}, { 125, 93.75 } },
        { "landscape 3:2", { 90, 60 }, { 125, 125.0 * 2 / 3 } },
        { "portrait 2:3", { 60, 90 }, { 126.0 * 2 / 3, 126 } },
        { "a panorama keeps a sliver", { 100000, 10 }, { 125, 8 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the box and the picture size are passed in; the test calls no window for this part.
        const QRectF frame = ThumbnailGrid::placeholderRect(box, c.picture);
        EXPECT_NEAR(frame.width(), c.shown.width(), 0.01);
        EXPECT_NEAR(frame.height(), c.shown.height(), 0.01);
        EXPECT_NEAR(frame.center().x(), box.left() + box.width() / 2.0, 0.01);
        EXPECT_NEAR(frame.bottom(), box.top() + box.height() - 1.5, 0.01); // standing on the name
        EXPECT_TRUE(QRectF(box).contains(frame));
    }

    // The list learns a picture's upright shape with its date, off the UI thread.
    GridRig w(1, false, [](GridRig& rig) {
        QImage tall(40, 90, QImage::Format_RGB32);
        tall.fill(Qt::darkCyan);
        tall.save(rig.app.file(QStringLiteral("p000.jpg")), "JPEG");
    });
    // The rig's hook replaced p000 with a 40 by 90 picture before listing.
    ASSERT_TRUE(w.listed);
    const PictureItem& item = w.grid->pictureList()->item(0);
    // The shape is filled in off the UI thread, so it is waited for. An invalid QSize means it is
    // not known yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.shape.isValid(); }, 10000));
    EXPECT_EQ(item.shape, QSize(40, 90));
}
