#include "settings/appstate.h"
#include "show/showwindow.h"
#include "show/showtoolbar.h"
#include "show/showhost.h"
#include "transition/transitioncontrol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{

// Stands in for the main window: a list of small real pictures, and a window
// that counts the Escape presses it receives.
class Recorder : public QWidget
{
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
    }
};

struct HostLog {
    Recorder window;
    QStringList tags;
    int selected = 1;
    std::vector<int> selections;
};

class FakeHost : public ShowHost
{
public:
    explicit FakeHost(HostLog& log)
        : m_log(log)
    {
    }
    int pictureCount() const override { return int(m_log.tags.size()); }
    int selectedIndex() const override { return m_log.selected; }
    QString pictureTag(int index) const override { return m_log.tags.value(index - 1); }
    QWidget* window() const override { return &m_log.window; }
    void selectPicture(int index) override { m_log.selections.push_back(index); }
    QMenu* popupMenu() const override { return nullptr; }
    // A modal dialog stands in for the real ones, which live above the show.
    void openEffectsDialog(QWidget* over) override { QDialog(over).exec(); }
    void openOptionsDialog(QWidget* over) override { QDialog(over).exec(); }

private:
    HostLog& m_log;
};

class ShowWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 1; i <= 3; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 90, 200, 200));
            const QString path = m_dir.filePath(QStringLiteral("%1.jpg").arg(i));
            ASSERT_TRUE(image.save(path, "JPEG"));
            log.tags << path;
        }
        state.SlideShowSettings.ShowDelay = 1000; // nothing moves on by itself
    }

    ShowWindow* start()
    {
        auto* show = new ShowWindow(state, std::make_unique<FakeHost>(log), [] { return 0.0; });
        EXPECT_TRUE(show->Form_Load());
        m_shows.push_back(show);
        return show;
    }

    static void settle()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }

    AppState state;
    HostLog log;
    std::vector<QPointer<ShowWindow>> m_shows;

    void TearDown() override
    {
        for (auto& show : m_shows)
            delete show.data();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ShowWindowTest, ToolbarShownAcrossEveryRouteOfClosing)
{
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
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.route));
        state.ToolbarShown = false;
        QPointer<ShowWindow> show = start();
        emit show->XShow->LeftClick();
        ASSERT_TRUE(state.ToolbarShown);
        QPointer<ShowToolbar> toolbar = show->toolbar();
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Toolbar"));

        switch (c.route) {
        case Route::Toggle:
            emit show->XShow->LeftClick();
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
            toolbar->Toolbar1_ButtonClick(8);
            break;
        case Route::ShowEnds:
            key(show, Qt::Key_Escape);
            break;
        }
        settle();
        EXPECT_FALSE(state.ToolbarShown);
        EXPECT_FALSE(toolbar);
        EXPECT_EQ(bool(show), c.showOpenAfter);
        if (show) {
            EXPECT_TRUE(show->playback().Playing()); // the show goes on
            // The next toggle opens it again.
            key(show, Qt::Key_H, Qt::ControlModifier);
            EXPECT_TRUE(state.ToolbarShown);
            show->close();
            settle();
            EXPECT_FALSE(state.ToolbarShown);
        }
    }
}

TEST_F(ShowWindowTest, KeysDriveThePlaybackAndEscReturnsWithThePictureOnScreen)
{
    log.selected = 2;
    QPointer<ShowWindow> show = start();
    EXPECT_EQ(show->windowTitle(), QStringLiteral("Vantora"));
    EXPECT_TRUE(show->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(show->XShow->size(), show->size());
    ASSERT_EQ(show->playback().CurrentIndex(), 2);

    key(show->XShow, Qt::Key_PageDown); // ignored while playing
    EXPECT_EQ(show->playback().CurrentIndex(), 2);
    key(show->XShow, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // no row
    key(show->XShow, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(show->playback().Playing());
    key(show->XShow, Qt::Key_PageDown);
    key(show->XShow, Qt::Key_PageDown);
    EXPECT_EQ(show->playback().CurrentIndex(), 1);
    key(show, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(show->playback().CurrentIndex(), 3);
    key(show, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(show->playback().Playing());

    key(show->XShow, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(show);
    EXPECT_EQ(log.selections, std::vector<int>({ 3 }));
    EXPECT_TRUE(log.window.isVisible());
}

TEST_F(ShowWindowTest, ExitPostsTwoEscapesToTheWindowThatRemains)
{
    QPointer<ShowWindow> show = start();
    key(show, Qt::Key_X, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(show);
    EXPECT_EQ(log.selections, std::vector<int>({ 1 }));
    EXPECT_EQ(log.window.escapes, 2);
}

TEST_F(ShowWindowTest, ApplyShowSettingsHandsTheRecordToTheControl)
{
    struct Case {
        int style;
        int expectedStyle; // an unknown style leaves the placement as it was
    };
    const Case cases[] = { { 0, 0 }, { 2, 2 }, { 3, 3 }, { 7, 3 }, { -1, 3 } };
    QPointer<ShowWindow> show = start();
    for (const Case& c : cases) {
        SlideShowSettings& s = state.SlideShowSettings;
        s.ShowDelay = 7;
        s.ShowStep = 9;
        s.Stretch = true;
        s.Proportional = false;
        s.ShowCenter = false;
        s.BackgroundColor = 0x00FF0000; // blue, as 0x00BBGGRR
        s.Background = 2;
        s.BackgroundImage = QStringLiteral("/nonexistent/back.jpg"); // fails quietly
        s.BackgroundStyle = c.style;
        show->ApplyShowSettings();
        EXPECT_EQ(show->XShow->TransitionDelay(), 7);
        EXPECT_EQ(show->XShow->TransitionStep(), 9);
        EXPECT_TRUE(show->XShow->StretchImage());
        EXPECT_FALSE(show->XShow->KeepAspect());
        EXPECT_FALSE(show->XShow->CenterImage());
        EXPECT_EQ(show->XShow->BackColor(), QColor(0, 0, 255));
        EXPECT_EQ(show->XShow->BackImageStyle(), c.expectedStyle) << c.style;
    }
}

TEST_F(ShowWindowTest, EmptyListClosesAtOnce)
{
    log.tags.clear();
    auto* show = new ShowWindow(state, std::make_unique<FakeHost>(log));
    QPointer<ShowWindow> guard = show;
    EXPECT_FALSE(show->Form_Load());
    settle();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(log.selections.empty());
    EXPECT_TRUE(log.window.isVisible());
}

TEST_F(ShowWindowTest, DialogsStopTheControlAndRestartItOnlyWhenPlaying)
{
    enum class Dialog { Options, Effects };
    struct Case {
        Dialog dialog;
        bool playing;
    };
    const Case cases[] = { { Dialog::Options, true }, { Dialog::Options, false }, { Dialog::Effects, true },
        { Dialog::Effects, false } };
    state.AppFolder = QStringLiteral(VANTORA_APP_DIR "/"); // the demonstration pictures
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.dialog) * 2 + int(c.playing));
        state.SlideShowSettings.ShowDelay = 1000;
        state.SlideShowSettings.ShowStep = 4;
        QPointer<ShowWindow> show = start();
        if (!c.playing)
            show->Menu_Stop_Clickx();
        // From now on a running control finishes at once and moves the show on.
        state.SlideShowSettings.ShowDelay = 0;
        state.SlideShowSettings.ShowStep = 100;
        if (c.dialog == Dialog::Effects)
            show->ApplyShowSettings();

        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        const int before = show->playback().CurrentIndex();
        c.dialog == Dialog::Options ? show->Menu_Options_Clickx() : show->Menu_Select_Clickx();
        EXPECT_TRUE(opened);
        EXPECT_EQ(show->playback().Playing(), c.playing);
        // Cancel in Options still hands the settings to the control.
        EXPECT_EQ(show->XShow->TransitionStep(), 100);

        const bool moved = QTest::qWaitFor([&] { return show->playback().CurrentIndex() != before; }, 1000);
        EXPECT_EQ(moved, c.playing);
        show->close();
        settle();
    }
}

TEST_F(ShowWindowTest, PointerHidesWhenRestingAndComesBackWhenMoved)
{
    QPointer<ShowWindow> show = start();
    auto hidden = [&] { return show->XShow->cursor().shape() == Qt::BlankCursor; };
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(QTest::qWaitFor(hidden, 5000));

    const QPoint moved = show->XShow->mapToGlobal(QPoint(40, 30)) + QPoint(7, 5);
    QMouseEvent move(
        QEvent::MouseMove, QPointF(47, 35), QPointF(moved), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(show->XShow, &move);
    EXPECT_FALSE(hidden());
    // A move reported at the same place, as a cursor change may cause, keeps it shown
    // and does not count as a new movement either.
    QApplication::sendEvent(show->XShow, &move);
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(QTest::qWaitFor(hidden, 5000));
}
