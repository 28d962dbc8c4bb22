/*
 * Drives a ShowWindow through a fake host that answers from a shared HostLog and records every
 * request and callback the show makes. The fixture writes five small coloured JPEG pictures into a
 * temporary folder, lists three of them, and holds two back for a list that grows. Most tests
 * start a show through start(), which registers it for deletion in TearDown and settles the event
 * loop. They then send keys, wheel or mouse events, or call the window's slots, and check
 * playback, toolbar, caption, closer look and the host log. QPointer guards show when a show has
 * deleted itself.
 */
#include "settings/settings.h"
#include "show/closerlookview.h"
#include "show/showactions.h"
#include "show/showcaption.h"
#include "show/showhost.h"
#include "show/showpictures.h"
#include "show/showtoolbar.h"
#include "show/showwindow.h"
#include "transition/transitionview.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace
{

// Stands in for the main window: a list of small real pictures, and a window
// that counts the Escape presses it receives.
class Recorder : public QWidget
{
public:
    // Counted only by keyPressEvent below; the exit test expects exactly two after a show ends.
    int escapes = 0;

protected:
    // Other keys are neither counted nor passed on to QWidget's handler.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
    }
};

// Shared between a test and every FakeHost it builds; the hosts keep a reference, so the log must
// outlive each show, which holds because TearDown deletes the shows before the fixture's members
// go.
struct HostLog {
    // The window the show reports back to; tests check its visibility and Escape count after a
    // show ends.
    Recorder window;
    QStringList paths;
    // The index a show starts on, reported as the host's selection.
    int selected = 0;
    // Each index the show asked the host to select, in order; a show that ends with a picture adds
    // one entry.
    std::vector<int> selections;
    // Returned by value on each call, so a test may change it before the show reads it again.
    Preferences preferences;
    bool finding = false;
    // Empty until a show registers it; calling it tells the show that paths has grown.
    std::function<void()> grown;
    // Fired by openOptionsDialog after its dialog closes, or directly by a test.
    std::function<void()> preferencesChanged;
    int toldNothingReadable = 0;
};

class FakeHost : public ShowHost
{
public:
    explicit FakeHost(HostLog& log)
        : m_log(log)
    {
    }
    // The qsizetype count is narrowed to int for the interface.
    int pictureCount() const override { return int(m_log.paths.size()); }
    int selectedIndex() const override { return m_log.selected; }
    // QStringList::value gives an empty string for an index out of range instead of failing.
    QString picturePath(int index) const override { return m_log.paths.value(index); }
    QWidget* window() const override { return &m_log.window; }
    void selectPicture(int index) override { m_log.selections.push_back(index); }
    // A modal dialog stands in for the real ones, which live above the show.
    void openEffectsDialog(QWidget* over) override { QDialog(over).exec(); }
    // Options tells of its change as the main window's preferences do.
    void openOptionsDialog(QWidget* over) override
    {
        // exec blocks in a nested loop until a test's zero-delay timer rejects or accepts the
        // dialog; the temporary dialog dies at the end of the statement.
        QDialog(over).exec();
        // The change is reported whether the dialog was accepted or rejected, so a cancelled
        // Options still reaches the show.
        if (m_log.preferencesChanged)
            m_log.preferencesChanged();
    }
    Preferences preferences() const override { return m_log.preferences; }
    void nothingReadable() override { ++m_log.toldNothingReadable; }
    bool stillFinding() const override { return m_log.finding; }
    // Each show replaces the callback of the one before; only the latest is kept.
    void onListGrown(std::function<void()> grown) override { m_log.grown = std::move(grown); }
    void onPreferencesChanged(std::function<void()> changed) override
    {
        m_log.preferencesChanged = std::move(changed);
    }

private:
    HostLog& m_log;
};

class ShowWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if the temporary folder could not be made.
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 1; i <= 5; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            // Hues 70 apart, from 70 to 350, give each picture a colour of its own.
            image.fill(QColor::fromHsv(i * 70, 200, 200));
            // Named 1.jpg to 5.jpg; the caption tests rely on index 1 being 2.jpg.
            const QString path = m_dir.filePath(QStringLiteral("%1.jpg").arg(i));
            // The first three go to the host's list, the last two to m_more.
            ASSERT_TRUE(image.save(path, "JPEG"));
            (i <= 3 ? log.paths : m_more) << path;
        }
        settings.Delay = 1000; // nothing moves on by itself
    }

    // A file named like a picture, beside the pictures, that no reader
    // takes; empty when it could not be written.
    QString writeUnreadable()
    {
        // Always the same name, so a second call rewrites the same file.
        const QString path = m_dir.filePath(QStringLiteral("broken.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("not a picture") < 0)
            return {};
        return path;
    }

    // Watched from the start: a show that ends by itself may be gone
    // before it is handed back.
    QPointer<ShowWindow> start()
    {
        // Only here is a third argument passed, a function that always returns 0.0;
        // EmptyListClosesAtOnce builds its show without it.
        QPointer<ShowWindow> show
            = new ShowWindow(settings, std::make_unique<FakeHost>(log), [] { return 0.0; });
        // Even a list holding only unreadable pictures starts; such a show later closes by itself.
        EXPECT_TRUE(show->startShow());
        // Kept for TearDown, which deletes whatever is still alive.
        m_shows.push_back(show);
        settle(); // the show becomes the active window, where its shortcuts work
        return show;
    }

    static void settle()
    {
        // Runs pending events for up to 50 ms, then delivers DeferredDelete events explicitly, as
        // processEvents called here does not, so a show closed with deleteLater is destroyed and
        // its QPointers read null.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A key as the user types it: shortcuts first, then the focus widget.
    static void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends both press and release, as a real keystroke would.
        QTest::keyClick(target, key, modifiers);
    }

    SlideShowSettings settings;
    HostLog log;
    // Guarded, so a show that already deleted itself reads null and TearDown's delete of it does
    // nothing.
    std::vector<QPointer<ShowWindow>> m_shows;
    QStringList m_more; // two pictures more, for a list that grows

    void TearDown() override
    {
        for (auto& show : m_shows)
            delete show.data();
    }

private:
    // Removing the folder removes every picture written for the test.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ShowWindowTest, ToolbarShownAcrossEveryRouteOfClosing)
{
    // Every way the toolbar can be closed; showOpenAfter tells whether the route also ends the
    // show.
    enum class Route { Toggle, EscOnToolbar, CtrlHOnToolbar, CloseBox, ExitButton, ShowEnds };
    struct Case {
        Route route;
        bool showOpenAfter;
    };
    const Case cases[] = {
        { Route::Toggle, true },
        { Route::EscOnToolbar, true },
        { Route::CtrlHOnToolbar, true },
        { Route::CloseBox, true },
        { Route::ExitButton, false },
        { Route::ShowEnds, false },
    };
    // A fresh show for each case, since two of the routes end it.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.route));
        QPointer<ShowWindow> show = start();
        EXPECT_FALSE(show->toolbarShown());
        // A click on the slide toggles the toolbar.
        emit show->transitionView()->clicked();
        settle();
        ASSERT_TRUE(show->toolbarShown());
        // Guarded to see the toolbar deleted once the events run.
        QPointer<ShowToolbar> toolbar = show->toolbar();
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Toolbar"));

        switch (c.route) {
        case Route::Toggle:
            emit show->transitionView()->clicked();
            break;
        case Route::EscOnToolbar:
            key(toolbar, Qt::Key_Escape);
            break;
        case Route::CtrlHOnToolbar:
            key(toolbar, Qt::Key_H, Qt::ControlModifier);
            break;
        case Route::CloseBox:
            toolbar->close();
            break;
        case Route::ExitButton:
            // The exit button ends the whole show, taking the toolbar with it.
            toolbar->findChild<QToolButton*>(QStringLiteral("exitButton"))->click();
            break;
        case Route::ShowEnds:
            // Escape on the show itself ends the show rather than only the toolbar.
            key(show, Qt::Key_Escape);
            break;
        }
        // Checked before settle: the flag drops at once, while deletion waits for the events.
        if (show) {
            EXPECT_FALSE(show->toolbarShown());
        }
        settle();
        // On every route the toolbar window itself is deleted, not merely hidden.
        EXPECT_FALSE(toolbar);
        EXPECT_EQ(bool(show), c.showOpenAfter);
        if (show) {
            EXPECT_FALSE(show->toolbarShown());
            EXPECT_TRUE(show->playback().isPlaying()); // the show goes on
            // The next toggle opens it again.
            key(show, Qt::Key_H, Qt::ControlModifier);
            EXPECT_TRUE(show->toolbarShown());
            show->close(); // deleted only once the events run
            EXPECT_FALSE(show->toolbarShown());
            settle();
        }
    }
}

TEST_F(ShowWindowTest, KeysDriveThePlaybackAndEscReturnsWithThePictureOnScreen)
{
    // The show begins on the second picture.
    log.selected = 1;
    QPointer<ShowWindow> show = start();
    EXPECT_EQ(show->windowTitle(), QStringLiteral("Vantora"));
    EXPECT_TRUE(show->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(show->transitionView()->size(), show->size());
    ASSERT_EQ(show->playback().currentIndex(), 1);

    key(show->transitionView(), Qt::Key_PageDown); // ignored while playing
    EXPECT_EQ(show->playback().currentIndex(), 1);
    // Ctrl+T stops the show, after which paging works.
    key(show->transitionView(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(show->playback().isPlaying());
    key(show->transitionView(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // not Start
    EXPECT_FALSE(show->playback().isPlaying());
    // Page Down steps forward and wraps: 1, then 2, then 0.
    key(show->transitionView(), Qt::Key_PageDown);
    key(show->transitionView(), Qt::Key_PageDown);
    EXPECT_EQ(show->playback().currentIndex(), 0);
    // Shift+Page Up steps back from 0 round to 2.
    key(show, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(show->playback().currentIndex(), 2);
    key(show, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(show->playback().isPlaying());

    // Escape ends the show, asking the host to select the picture on screen, index 2, and leaving
    // the main window shown.
    key(show->transitionView(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(show);
    EXPECT_EQ(log.selections, std::vector<int>({ 2 }));
    EXPECT_TRUE(log.window.isVisible());
}

TEST_F(ShowWindowTest, ExitPostsTwoEscapesToTheWindowThatRemains)
{
    QPointer<ShowWindow> show = start();
    // Ctrl+X exits; the show still selects its picture, 0, before it goes.
    key(show, Qt::Key_X, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(show);
    EXPECT_EQ(log.selections, std::vector<int>({ 0 }));
    EXPECT_EQ(log.window.escapes, 2);
}

TEST_F(ShowWindowTest, ApplyShowSettingsHandsTheRecordToTheView)
{
    struct Case {
        int style;
        int expectedStyle; // an unknown style leaves the placement as it was
    };
    // Styles 0, 2 and 3 are taken as they are; 7 and then -1 keep the 3 left by the case before,
    // so the order of cases matters.
    const Case cases[] = { { 0, 0 }, { 2, 2 }, { 3, 3 }, { 7, 3 }, { -1, 3 } };
    QPointer<ShowWindow> show = start();
    for (const Case& c : cases) {
        // Written into the record the show was built with before each apply.
        SlideShowSettings& s = settings;
        s.Delay = 7;
        s.Step = 9;
        s.Stretch = true;
        s.Proportional = false;
        s.ShowCenter = false;
        s.BackgroundColor = 0x00FF0000; // blue, as 0x00BBGGRR
        s.Background = 2;
        s.BackgroundImage = QStringLiteral("/nonexistent/back.jpg"); // fails quietly
        s.BackgroundStyle = c.style;
        show->applyShowSettings();
        const TransitionView* view = show->transitionView();
        EXPECT_EQ(view->delay(), 7);
        EXPECT_EQ(view->step(), 9);
        EXPECT_TRUE(view->placement().stretch);
        EXPECT_FALSE(view->placement().keepAspect);
        EXPECT_FALSE(view->placement().center);
        EXPECT_EQ(view->backgroundColor(), QColor(0, 0, 255));
        EXPECT_EQ(view->backgroundStyle(), c.expectedStyle) << c.style;
    }
}

TEST_F(ShowWindowTest, ABackgroundPictureComesInAndGoesWhenAPlainColourIsChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(qRgb(230, 20, 20));
    const QString path = dir.filePath(QStringLiteral("tile.png"));
    ASSERT_TRUE(tile.save(path));
    settings.Background = 2;
    settings.BackgroundImage = path;
    settings.BackgroundStyle = 3; // tiled
    settings.BackgroundColor = 0x00FF0000; // blue, as 0x00BBGGRR
    QPointer<ShowWindow> show = start();
    // The top left pixel of the frame the view currently shows.
    const auto corner = [&] { return show->transitionView()->frame().pixel(0, 0); };
    // Waits up to 5 s for the red tile to reach the frame's corner.
    ASSERT_TRUE(QTest::qWaitFor([&] { return corner() == qRgb(230, 20, 20); }, 5000));
    settings.Background = 1;
    // Changed to a plain colour while the red background is showing.
    show->applyShowSettings();
    // A course under way keeps its scenes; the plain colour follows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return corner() == qRgb(0, 0, 255); }, 5000));
}

TEST_F(ShowWindowTest, UnreadablePicturesAreSkippedAtOnceAndAllOfThemEndTheShow)
{
    // Pictures stand for 100 s here: only skipping moves the show.
    const QString broken = writeUnreadable();
    ASSERT_FALSE(broken.isEmpty());
    const QStringList good = log.paths;

    // Unreadable pictures on both sides of a single readable one; from the start at 0, stepping
    // either way reaches index 1.
    log.paths = { broken, good[1], broken };
    QPointer<ShowWindow> show = start();
    // The unreadable first picture is passed over without waiting out the long delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->playback().currentIndex() == 1; }, 3000));
    EXPECT_TRUE(show->playback().isPlaying());
    // Waits 100 ms to see that the readable picture is not skipped too.
    QTest::qWait(100);
    EXPECT_EQ(show->playback().currentIndex(), 1); // a readable picture stands
    key(show->transitionView(), Qt::Key_Escape);
    settle();
    // Escape selects the readable picture that was standing; nothing was reported as unreadable.
    EXPECT_EQ(log.selections, std::vector<int>({ 1 }));
    EXPECT_EQ(log.toldNothingReadable, 0);

    // Started on the last picture, unreadable, without Repeat: the show
    // goes round to the first readable one rather than end unseen.
    settings.Repeat = false;
    log.paths = { good[0], broken };
    log.selected = 1;
    QPointer<ShowWindow> wrapped = start();
    // Guarded, as a show that ended instead of wrapping would already be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrapped && wrapped->playback().currentIndex() == 0; }, 3000));
    QTest::qWait(100);
    EXPECT_TRUE(wrapped);
    key(wrapped->transitionView(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(log.toldNothingReadable, 0);

    log.paths = { broken, broken, broken };
    // With nothing readable the show cannot settle anywhere and closes itself within 3 s.
    QPointer<ShowWindow> hopeless = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hopeless; }, 3000));
    EXPECT_TRUE(log.window.isVisible());
    EXPECT_EQ(log.toldNothingReadable, 1); // the user hears why nothing was shown
}

TEST_F(ShowWindowTest, EmptyListClosesAtOnce)
{
    log.paths.clear();
    // Built without start(), so it is not in m_shows; it must delete itself.
    auto* show = new ShowWindow(settings, std::make_unique<FakeHost>(log));
    QPointer<ShowWindow> guard = show;
    // An empty list refuses to start and asks for no selection.
    EXPECT_FALSE(show->startShow());
    settle();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(log.selections.empty());
    EXPECT_TRUE(log.window.isVisible());
}

TEST_F(ShowWindowTest, DialogsStopTheShowAndRestartItOnlyWhenPlaying)
{
    enum class Dialog { Options, Effects };
    struct Case {
        Dialog dialog;
        bool playing;
    };
    const Case cases[] = { { Dialog::Options, true }, { Dialog::Options, false }, { Dialog::Effects, true },
        { Dialog::Effects, false } };
    for (const Case& c : cases) {
        // Labels failures 0 to 3: dialog times two plus playing.
        SCOPED_TRACE(int(c.dialog) * 2 + int(c.playing));
        // Reset on each pass, since the case before left Delay at 0.
        settings.Delay = 1000;
        settings.Step = 4;
        QPointer<ShowWindow> show = start();
        if (!c.playing)
            show->stop();
        // From now on a picture's course is over at once and moves the show on.
        settings.Delay = 0;
        settings.Step = 100;
        // Options hands the settings to the view itself; for Effects the test does it, so the step
        // check below holds for both.
        if (c.dialog == Dialog::Effects)
            show->applyShowSettings();

        bool opened = false;
        // Fires inside the dialog's nested loop and rejects it, so the open call returns.
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        const int before = show->playback().currentIndex();
        // Blocks until the dialog is rejected.
        c.dialog == Dialog::Options ? show->openOptions() : show->openEffects();
        EXPECT_TRUE(opened);
        // Afterwards the show plays only if it was playing before.
        EXPECT_EQ(show->playback().isPlaying(), c.playing);
        // Cancel in Options still hands the settings to the view.
        EXPECT_EQ(show->transitionView()->step(), 100);

        // With courses ending at once, only a playing show leaves its picture within a second.
        const bool moved = QTest::qWaitFor([&] { return show->playback().currentIndex() != before; }, 1000);
        EXPECT_EQ(moved, c.playing);
        show->close();
        settle();
    }
}

TEST_F(ShowWindowTest, PointerHidesWhenRestingAndComesBackWhenMoved)
{
    QPointer<ShowWindow> show = start();
    // Hidden means the slide's cursor shape is blank.
    auto hidden = [&] { return show->transitionView()->cursor().shape() == Qt::BlankCursor; };
    EXPECT_FALSE(hidden());
    // Left at rest, the pointer disappears within 5 s.
    EXPECT_TRUE(QTest::qWaitFor(hidden, 5000));

    // The global point matches local (47, 35): the mapped (40, 30) moved by (7, 5).
    const QPoint moved = show->transitionView()->mapToGlobal(QPoint(40, 30)) + QPoint(7, 5);
    QMouseEvent move(
        QEvent::MouseMove, QPointF(47, 35), QPointF(moved), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(show->transitionView(), &move);
    EXPECT_FALSE(hidden());
    // A move reported at the same place, as a cursor change may cause, keeps it shown
    // and does not count as a new movement either.
    QApplication::sendEvent(show->transitionView(), &move);
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(QTest::qWaitFor(hidden, 5000));
}

TEST_F(ShowWindowTest, RightClickPopsUpTheShowsOwnMenu)
{
    QPointer<ShowWindow> show = start();
    QWidget* popped = nullptr;
    // Fires while the menu is up in its own loop, records the active popup and closes it so the
    // emit returns.
    QTimer::singleShot(0, [&popped] {
        popped = QApplication::activePopupWidget();
        if (popped)
            popped->close();
    });
    emit show->transitionView()->rightClicked();
    ASSERT_NE(show->popupMenu(), nullptr);
    EXPECT_EQ(popped, show->popupMenu());
    EXPECT_EQ(show->popupMenu()->actions().size(), 15); // twelve commands, three separators
}

TEST_F(ShowWindowTest, SpaceArrowsAndWheelWhilePlayingAndStopped)
{
    enum class Input { Space, Left, Right, WheelAway, WheelNear, PageDown, SpaceOnToolbar, RightOnToolbar };
    struct Case {
        Input input;
        bool playing; // before
        int index; // after, from position 1 of 0..2
        bool playingAfter;
    };
    // From index 1 of 0 to 2: Left and wheel away lead to 0, Right and wheel near lead to 2, Space
    // toggles playing.
    const Case cases[] = {
        { Input::Space, true, 1, false },
        { Input::Space, false, 1, true },
        { Input::Left, true, 0, true },
        { Input::Right, true, 2, true },
        { Input::Left, false, 0, false },
        { Input::Right, false, 2, false },
        { Input::WheelAway, true, 0, true },
        { Input::WheelNear, false, 2, false },
        { Input::PageDown, true, 1, true }, // Page Down keeps waiting for Stop
        { Input::SpaceOnToolbar, true, 1, false },
        { Input::RightOnToolbar, true, 2, true },
    };
    log.selected = 1;
    for (const Case& c : cases) {
        // Labels failures by input times two plus playing.
        SCOPED_TRACE(int(c.input) * 2 + int(c.playing));
        QPointer<ShowWindow> show = start();
        // Ctrl+T stops the show for the cases that begin stopped.
        if (!c.playing)
            key(show, Qt::Key_T, Qt::ControlModifier);
        // A positive delta turns the wheel away from the user.
        auto wheel = [&](int delta) {
            const QPointF at(20, 20);
            QWheelEvent event(at, show->transitionView()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(show->transitionView(), &event);
        };
        // Opens the toolbar and types the key there; the key must still reach the show's playback.
        auto onToolbar = [&](Qt::Key k) {
            show->toggleToolbar();
            settle();
            key(show->toolbar(), k);
        };
        switch (c.input) {
        case Input::Space:
            key(show->transitionView(), Qt::Key_Space);
            break;
        case Input::Left:
            key(show->transitionView(), Qt::Key_Left);
            break;
        case Input::Right:
            key(show, Qt::Key_Right);
            break;
        case Input::WheelAway:
            wheel(120);
            break;
        case Input::WheelNear:
            wheel(-120);
            break;
        case Input::PageDown:
            key(show, Qt::Key_PageDown);
            break;
        case Input::SpaceOnToolbar:
            onToolbar(Qt::Key_Space);
            break;
        case Input::RightOnToolbar:
            onToolbar(Qt::Key_Right);
            break;
        }
        // Checked at once, with no settle, so each input must act synchronously.
        EXPECT_EQ(show->playback().currentIndex(), c.index);
        EXPECT_EQ(show->playback().isPlaying(), c.playingAfter);
        show->close();
        settle();
    }
}

TEST(ShowActions, ToolbarPicturesAreDrawnForEveryDisplayScale)
{
    // The actions are built on their own, without any window.
    ShowActions actions;
    int withIcons = 0;
    for (QAction* action : actions.all()) {
        // Only actions that carry a picture are checked.
        if (action->icon().isNull())
            continue;
        ++withIcons;
        const QImage base = action->icon().pixmap(QSize(16, 16), 1.0).toImage();
        ASSERT_EQ(base.size(), QSize(16, 16)) << action->objectName().toStdString();
        // Fractional ratios included, as on scaled displays.
        for (const qreal ratio : { 1.25, 1.5, 2.0, 3.0 }) {
            SCOPED_TRACE(action->objectName().toStdString() + " at " + std::to_string(ratio));
            const QPixmap pixmap = action->icon().pixmap(QSize(16, 16), ratio);
            // As many pixels as the screen shows, not a 16-pixel picture enlarged.
            const QSize device = (QSizeF(16, 16) * ratio).toSize();
            ASSERT_EQ(pixmap.size(), device);
            const QImage enlarged = base.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Differing from the smooth enlargement of the 16-pixel picture shows the icon was
            // drawn at the target size.
            EXPECT_NE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), enlarged);
        }
    }
    // At least seven actions must carry pictures.
    EXPECT_GE(withIcons, 7);
}

TEST(ShowCaption, PositionAndFileNameTexts)
{
    struct Case {
        int index, count;
        bool finding;
        const char* text;
    };
    // While pictures are still being found, the count ends in a plus.
    const Case cases[]
        = { { 1, 1, false, "1 of 1" }, { 12, 340, false, "12 of 340" }, { 3, 512, true, "3 of 512+" } };
    for (const Case& c : cases)
        EXPECT_EQ(ShowCaption::positionText(c.index, c.count, c.finding), QString::fromLatin1(c.text));
    // Only the last part of a path is kept; a bare name passes through unchanged.
    EXPECT_EQ(ShowCaption::fileNameText(QStringLiteral("/home/ann/Urlaub 2024/Strand.jpg")),
        QStringLiteral("Strand.jpg"));
    EXPECT_EQ(ShowCaption::fileNameText(QStringLiteral("Strand.jpg")), QStringLiteral("Strand.jpg"));
}

TEST_F(ShowWindowTest, CaptionShowsNameAndPositionWhenWanted)
{
    log.selected = 1;
    QPointer<ShowWindow> show = start();
    EXPECT_FALSE(show->caption()->isVisible()); // off unless the user wants it
    show->close();
    settle();

    // The preference is read when the show starts.
    log.preferences.caption = true;
    show = start();
    ShowCaption* caption = show->caption();
    ASSERT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->fileName(), QStringLiteral("2.jpg"));
    EXPECT_EQ(caption->position(), QStringLiteral("2 of 3"));
    EXPECT_EQ(caption->accessibleName(), QStringLiteral("Caption"));
    // The description joins the name and the position, separated by a comma.
    EXPECT_EQ(caption->accessibleDescription(), QStringLiteral("2.jpg, 2 of 3"));
    // In the lower left corner, inside the screen, letting clicks through.
    EXPECT_TRUE(show->rect().contains(caption->geometry()));
    // Its top lies below the middle of the show.
    EXPECT_GT(caption->geometry().top(), show->height() / 2);
    EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));

    key(show, Qt::Key_Right);
    EXPECT_EQ(caption->fileName(), QStringLiteral("3.jpg"));
    EXPECT_EQ(caption->position(), QStringLiteral("3 of 3"));

    // Turned off in Options during the show, it goes at once.
    log.preferences.caption = false;
    // Accepts Options, whose change callback makes the show read the caption preference again.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    show->openOptions();
    EXPECT_FALSE(caption->isVisible());
}

TEST_F(ShowWindowTest, AListStillBeingFoundPlaysOnAsItGrows)
{
    settings.Repeat = false;
    // Courses end at once, so the show moves on by itself.
    settings.Delay = 0;
    settings.Step = 100;
    log.finding = true;
    log.preferences.caption = true;
    QPointer<ShowWindow> show = start();
    // Starting registers the show's callback for a growing list.
    ASSERT_TRUE(log.grown);
    EXPECT_TRUE(show->caption()->position().endsWith(QStringLiteral(" of 3+")));

    // At the end of what was found the last picture waits for more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return show && show->playback().currentIndex() == 2; }, 3000));
    // Waits 150 ms to see the show neither moves nor ends at the last picture found.
    QTest::qWait(150);
    ASSERT_TRUE(show);
    EXPECT_EQ(show->playback().currentIndex(), 2);

    // The two held-back pictures join the list before the show is told.
    log.paths << m_more;
    log.grown();
    EXPECT_EQ(show->playback().pictureCount(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return show && show->playback().currentIndex() == 4; }, 3000));
    EXPECT_EQ(show->caption()->position(), QStringLiteral("5 of 5+"));

    // Once all are found, the end of the list ends the show.
    log.finding = false;
    log.grown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !show; }, 3000));
    // The last picture, index 4, is selected as the show ends.
    EXPECT_EQ(log.selections, std::vector<int>({ 4 }));
}

TEST_F(ShowWindowTest, AShowAtItsEndSelectsTheLastPictureShownAndItsCaptionCountsOnlyThose)
{
    const QString broken = writeUnreadable();
    ASSERT_FALSE(broken.isEmpty());
    const QStringList good = log.paths;

    settings.Repeat = false;
    log.preferences.caption = true;
    // Readable and unreadable pictures alternate, with an unreadable one last.
    log.paths = { good[0], broken, good[1], broken };
    log.selected = 0;
    QPointer<ShowWindow> show = start();
    // Before any step, the unreadable pictures still count: 1 of 4.
    EXPECT_EQ(show->caption()->position(), QStringLiteral("1 of 4"));
    // Stepped onto by hand, the unreadable picture no longer counts.
    show->stop();
    // Stepping onto index 1 finds it unreadable, and the count drops to 3.
    show->stepOn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->playback().showCount() == 3; }, 3000));
    // The next step lands on index 2, 2.jpg, the second of the three readable pictures.
    show->stepOn();
    EXPECT_EQ(show->caption()->fileName(), QStringLiteral("2.jpg"));
    EXPECT_EQ(show->caption()->position(), QStringLiteral("2 of 3"));
    show->close();
    settle();

    // Playing to its end, the show passes over the last, unreadable picture.
    log.selections.clear();
    settings.Delay = 0;
    settings.Step = 100;
    show = start();
    // Playing to its end, the show selects index 2 and passes over the unreadable index 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show; }, 3000));
    EXPECT_EQ(log.selections, std::vector<int>({ 2 }));
}

TEST_F(ShowWindowTest, AScreenReaderHearsThePictureAndItsPlaceAsTheyChange)
{
    log.selected = 1; // the caption is off: the show speaks all the same
    QPointer<ShowWindow> show = start();
    QWidget* slide = show->transitionView();
    // Asks the accessibility interface each time, so a changed description is seen.
    const auto described
        = [&] { return QAccessible::queryAccessibleInterface(slide)->text(QAccessible::Description); };
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slide)->text(QAccessible::Name), QStringLiteral("Slide"));
    EXPECT_EQ(described(), QStringLiteral("2.jpg, 2 of 3"));
    key(show, Qt::Key_Right);
    EXPECT_EQ(described(), QStringLiteral("3.jpg, 3 of 3"));
}

TEST_F(ShowWindowTest, ACloserLookPausesTheShowReadsThePartItShowsAndFitsBackToPlaying)
{
    // Left half red, right half blue, larger than the screen.
    QTemporaryDir dir;
    QImage big(3200, 2400, QImage::Format_RGB32);
    big.fill(qRgb(20, 20, 230));
    // The first 1600 pixels of each row, the left half, turn red.
    for (int y = 0; y < big.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(big.scanLine(y)), 1600, qRgb(230, 20, 20));
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(big.save(path, "JPEG", 90));
    log.paths = QStringList { path };
    log.selected = 0;
    QPointer<ShowWindow> show = start();
    // Waits until a picture is shown and its course is over.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return show->pictures().shownPicture()
                && show->transitionView()->phase() != TransitionView::Phase::Course;
        },
        5000));
    ASSERT_TRUE(show->playback().isPlaying());
    CloserLookView* look = show->closerLook();
    // Grabs the view as drawn, then reads one pixel.
    const auto colourAt = [look](int x, int y) { return look->grab().toImage().pixel(x, y); };
    // Loose thresholds allow for JPEG colour drift.
    const auto reddish = [](QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; };
    const auto bluish = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; };

    // 1: pixel for pixel around the middle; the show pauses.
    key(show, Qt::Key_1);
    EXPECT_TRUE(look->isLooking());
    EXPECT_TRUE(look->isVisible());
    EXPECT_DOUBLE_EQ(look->scale(), 1.0);
    EXPECT_FALSE(show->playback().isPlaying());
    // Waits up to 10 s for the detail at full scale.
    ASSERT_TRUE(QTest::qWaitFor([&] { return look->detailReady(); }, 10000));
    const int w = look->width(), h = look->height();
    // At full scale around the picture's middle, 20 pixels either side fall on the red and blue
    // halves.
    EXPECT_TRUE(reddish(colourAt(w / 2 - 20, h / 2)));
    EXPECT_TRUE(bluish(colourAt(w / 2 + 20, h / 2)));

    // The arrows pan instead of changing the picture: further left is red.
    for (int i = 0; i < 5; ++i)
        key(show, Qt::Key_Left);
    EXPECT_EQ(show->playback().currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return look->detailReady(); }, 10000));
    // After panning left, even the right edge shows red.
    EXPECT_TRUE(reddish(colourAt(w - 5, h / 2)));

    // Minus backs out; 0 fits again and the show plays on.
    key(show, Qt::Key_Minus);
    // Minus divides the scale by CloserLook::Step.
    EXPECT_NEAR(look->scale(), 1 / CloserLook::Step, 1e-9);
    key(show, Qt::Key_0);
    EXPECT_FALSE(look->isLooking());
    EXPECT_FALSE(look->isVisible());
    EXPECT_TRUE(show->playback().isPlaying());

    // Ctrl and the wheel: away zooms in, towards fits again.
    const QPointF middle(w / 2.0, h / 2.0);
    QWheelEvent away(middle, show->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    // The first turn goes to the slide; once the closer look covers the slide, the next turn goes
    // to the look.
    QApplication::sendEvent(show->transitionView(), &away);
    EXPECT_TRUE(look->isLooking());
    EXPECT_FALSE(show->playback().isPlaying());
    QWheelEvent near(middle, show->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(look, &near);
    EXPECT_FALSE(look->isLooking());
    EXPECT_TRUE(show->playback().isPlaying());

    // A stopped show stays stopped when fitted again.
    key(show, Qt::Key_T, Qt::ControlModifier);
    key(show, Qt::Key_Plus);
    EXPECT_TRUE(look->isLooking());
    key(show, Qt::Key_0);
    EXPECT_FALSE(show->playback().isPlaying());
}

TEST_F(ShowWindowTest, TheSlowZoomFollowsThePreferences)
{
    log.preferences.slowZoom = true;
    log.preferences.slowZoomAmount = 125;
    QPointer<ShowWindow> show = start();
    // The preference amount reaches the view when the show starts.
    EXPECT_EQ(show->transitionView()->slowZoom(), 125);
    log.preferences.slowZoom = false;
    ASSERT_TRUE(log.preferencesChanged);
    // Re-reading the preferences with slow zoom off gives the view 100.
    log.preferencesChanged();
    EXPECT_EQ(show->transitionView()->slowZoom(), 100);
}
