// The show on two screens of Qt's offscreen platform (twoscreens.json:
// LEFT 800 x 600, RIGHT 640 x 480 beside it).
#include "settings/settings.h"
#include "show/showhost.h"
#include "show/showpictures.h"
#include "show/showwindow.h"
#include "transition/transitionview.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace
{

struct HostLog {
    QWidget window; // the main window, on LEFT
    QStringList paths;
    Preferences preferences;
    std::vector<int> selections;
};

class FakeHost : public ShowHost
{
public:
    explicit FakeHost(HostLog& log)
        : m_log(log)
    {
    }
    int pictureCount() const override { return int(m_log.paths.size()); }
    int selectedIndex() const override { return 0; }
    QString picturePath(int index) const override { return m_log.paths.value(index); }
    QWidget* window() const override { return &m_log.window; }
    void selectPicture(int index) override { m_log.selections.push_back(index); }
    void openEffectsDialog(QWidget*) override { }
    void openOptionsDialog(QWidget*) override { }
    Preferences preferences() const override { return m_log.preferences; }

private:
    HostLog& m_log;
};

class ShowScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2)
            << "run with QT_QPA_PLATFORM=offscreen:configfile=twoscreens.json";
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 1; i <= 3; ++i) {
            QImage image(1600, 1200, QImage::Format_RGB32); // larger than either screen
            image.fill(QColor::fromHsv(i * 70, 200, 200));
            const QString path = m_dir.filePath(QStringLiteral("%1.jpg").arg(i));
            ASSERT_TRUE(image.save(path, "JPEG"));
            log.paths << path;
        }
        settings.Delay = 1000; // nothing moves on by itself
        settings.Stretch = true; // each picture fills its screen
        settings.Proportional = false;
    }
    void TearDown() override { delete m_show.data(); }

    ShowWindow* start(const char* screen)
    {
        log.preferences.showScreen = QString::fromLatin1(screen);
        m_show = new ShowWindow(settings, std::make_unique<FakeHost>(log), [] { return 0.0; });
        EXPECT_TRUE(m_show->startShow());
        settle();
        return m_show;
    }
    static void settle()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every window shows the picture at `index`, decoded for its screen.
    bool allShow(int index) const
    {
        if (!m_show)
            return false;
        for (const ShowWindow* window : m_show->screenWindows()) {
            const PictureSupply::Entry* shown = window->pictures().shownPicture();
            if (!shown || shown->request.path != log.paths.value(index)
                || shown->image.size() != window->screen()->size())
                return false;
        }
        return true;
    }

    SlideShowSettings settings;
    HostLog log;
    QPointer<ShowWindow> m_show;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ShowScreensTest, OneScreenByNameOrTheMainWindowsWhenItIsGone)
{
    const struct {
        const char* wanted;
        const char* covered;
    } cases[] = { { "RIGHT", "RIGHT" }, { "main", "LEFT" }, { "HDMI-9", "LEFT" } };
    for (const auto& c : cases) {
        ShowWindow* show = start(c.wanted);
        ASSERT_EQ(show->screenWindows().size(), 1) << c.wanted;
        EXPECT_EQ(show->screen()->name(), QString::fromLatin1(c.covered));
        EXPECT_EQ(show->geometry(), show->screen()->geometry());
        show->close();
        settle();
    }
}

TEST_F(ShowScreensTest, EveryScreenShowsOneShowAtItsOwnSize)
{
    ShowWindow* show = start("all");
    const QList<ShowWindow*> windows = show->screenWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0], show); // the main window's screen leads
    QStringList covered;
    for (const ShowWindow* window : windows) {
        covered << window->screen()->name();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry(), window->screen()->geometry());
        EXPECT_EQ(window->transitionView()->size(), window->screen()->size());
        // One supply: what both screens hold counts against one budget.
        EXPECT_EQ(&window->pictures().supply(), &show->pictures().supply());
    }
    EXPECT_EQ(covered, QStringList({ "LEFT", "RIGHT" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return allShow(0); }, 5000));

    // The right screen's window takes the keys for the one show, and its
    // toolbar opens there.
    ShowWindow* right = windows[1];
    QTest::keyClick(right, Qt::Key_Right);
    EXPECT_EQ(show->playback().currentIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return allShow(1); }, 5000));
    QTest::keyClick(right, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(show->playback().isPlaying());
    QTest::keyClick(right, Qt::Key_PageDown);
    EXPECT_EQ(show->playback().currentIndex(), 2);
    emit right->transitionView()->clicked();
    settle();
    EXPECT_TRUE(right->toolbarShown());
    EXPECT_FALSE(show->toolbarShown());
    emit right->transitionView()->clicked();
    settle();
    EXPECT_FALSE(right->toolbarShown());

    // Esc on either screen ends the whole show.
    QPointer<ShowWindow> rightAlive = right;
    QTest::keyClick(right->transitionView(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(m_show);
    EXPECT_FALSE(rightAlive);
    EXPECT_EQ(log.selections, std::vector<int>({ 2 }));
}

// A screen unplugged closes its window while the other goes on; the window
// that leads, on the main window's screen, leads on unseen. The last screen
// gone ends the show.
TEST_F(ShowScreensTest, AScreenThatGoesTakesItsWindowAndTheLastEndsTheShow)
{
    for (const int firstGone : { 1, 0 }) {
        SCOPED_TRACE(firstGone);
        log.selections.clear();
        ShowWindow* show = start("all");
        const QList<ShowWindow*> windows = show->screenWindows();
        ASSERT_EQ(windows.size(), 2);
        QPointer<ShowWindow> stays = windows[1 - firstGone];
        QPointer<ShowWindow> goes = windows[firstGone];
        EXPECT_TRUE(QTest::qWaitFor([&] { return allShow(0); }, 5000));
        // As Qt tells of a screen unplugged.
        emit qApp->screenRemoved(goes->screen());
        settle();
        ASSERT_TRUE(m_show);
        ASSERT_TRUE(stays);
        EXPECT_EQ(show->screenWindows(), QList<ShowWindow*>({ stays.data() }));
        EXPECT_FALSE(goes && goes->isVisible());
        EXPECT_FALSE(log.window.isVisible());
        // The show goes on on the other screen, from its keys.
        QTest::keyClick(stays, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return allShow(1); }, 5000));
        EXPECT_TRUE(log.selections.empty());

        emit qApp->screenRemoved(stays->screen());
        settle();
        EXPECT_FALSE(m_show);
        EXPECT_FALSE(stays);
        EXPECT_TRUE(log.window.isVisible());
        EXPECT_EQ(log.selections, std::vector<int>({ 1 }));
        log.window.hide();
    }
}
