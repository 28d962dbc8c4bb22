/*
 * Checks the main window's pane layout: the twips-derived bounds at three dpi values, the starting
 * geometry of tree, list, preview and button strip, how window resizes are shared out, and where
 * the two splitters stop when dragged. The fixture builds a MainWindow over a test app folder,
 * shows it at a fixed size and finds the panes by object name. Helpers turn twips into pixels at
 * the window's logical dpi and map widgets into central-widget coordinates. Each drag is sent as
 * QTest mouse events on a splitter handle, and pending events are processed before any geometry is
 * read.
 */
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/panelimits.h"
#include "app/twips.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace PaneLimits;

// The last pixels taken off each expected value are 2 at 96 dpi, 3 at 144 and 1 at 72; for
// example, at 144 dpi the tree's least height is 300 - 86 - 3 = 211.
TEST(PaneLimits, BoundsFollowTheTwipsAtEveryDpi)
{
    struct Case {
        double dpi;
        Range treeWidth;
        int treeMinHeight;
        int previewMinHeight;
    };
    // 96 dpi: 15 twips a pixel, a 4-pixel gap.
    const Case cases[] = {
        { 96, { 133 - 2, 467 - 2 }, 200 - 57 - 2, 31 },
        { 144, { 200 - 3, 700 - 3 }, 300 - 86 - 3, 47 },
        { 72, { 100 - 1, 350 - 1 }, 150 - 43 - 1, 24 },
    };
    // The dpi is streamed into each failure message, so a mismatch names its case.
    for (const Case& c : cases) {
        EXPECT_EQ(treeWidth(c.dpi), c.treeWidth) << c.dpi;
        EXPECT_EQ(treeMinHeight(c.dpi), c.treeMinHeight) << c.dpi;
        EXPECT_EQ(previewMinHeight(c.dpi), c.previewMinHeight) << c.dpi;
    }
}

namespace
{

class PanesTest : public ::testing::Test
{
protected:
    testsupport::AppFolderFixture app;
    AppState state;
    std::unique_ptr<MainWindow> window;
    QWidget* client = nullptr;
    QWidget* tree = nullptr;
    QWidget* preview = nullptr;
    QWidget* list = nullptr;
    QSplitter* across = nullptr; // folders and preview | pictures
    QSplitter* down = nullptr; // folders / preview

    void SetUp() override
    {
        state.appFolder = app.path();
        // The same folder path with its last character dropped.
        state.treeStartFolder = app.path().chopped(1);
        window = std::make_unique<MainWindow>(state);
        // A fixed starting size keeps the layout the tests expect the same on every run.
        window->resize(1000, 700);
        window->show();
        // Geometry is only meaningful once the window is exposed, and an ASSERT here ends the test
        // before any pane is looked up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        client = window->centralWidget();
        tree = window->treeHost();
        preview = window->findChild<QWidget*>(QStringLiteral("previewPane"));
        list = window->findChild<QTreeView*>(QStringLiteral("pictureView"));
        across = window->findChild<QSplitter*>(QStringLiteral("listSplitter"));
        down = window->findChild<QSplitter*>(QStringLiteral("previewSplitter"));
        ASSERT_TRUE(tree && preview && list && across && down);
    }

    // Widths use the horizontal logical dpi and heights (pxY) the vertical one, matching how the
    // layout converts its twips.
    int px(double twips) const { return Twips::toPixels(twips, window->logicalDpiX()); }
    int pxY(double twips) const { return Twips::toPixels(twips, window->logicalDpiY()); }
    // The widget's own size placed at its origin mapped into the central widget, so rectangles
    // from different parents compare directly.
    QRect inClient(const QWidget* w) const { return QRect(w->mapTo(client, QPoint(0, 0)), w->size()); }

    // Drags a splitter's handle with `button` so that its middle would come
    // to `to` in the client area. A quick drag ends before its last move is
    // seen: the button comes up there without a move to it.
    enum class Drag { Steady, Quick };
    void drag(QSplitter* splitter, Qt::MouseButton button, QPoint to, Drag kind = Drag::Steady)
    {
        // handle(1) is the handle between the splitter's first and second widgets.
        QWidget* handle = splitter->handle(1);
        // Pressing at the handle's centre means the release point is where the handle's middle
        // should end up.
        const QPoint from = handle->rect().center();
        const QPoint target = client->mapToGlobal(to);
        QTest::mousePress(handle, button, {}, from);
        if (kind == Drag::Steady)
            QTest::mouseMove(handle, handle->mapFromGlobal(target));
        // The handle may have moved under the pointer meanwhile.
        QTest::mouseRelease(handle, button, {}, handle->mapFromGlobal(target));
        // Lets the splitter apply its move before callers read geometry.
        QApplication::processEvents();
    }

    int splitterX() const { return inClient(across->handle(1)).center().x(); }
    int splitterY() const { return inClient(down->handle(1)).center().y(); }
};

} // namespace

TEST_F(PanesTest, StartsAsDesignedAndFillsTheClientArea)
{
    const int gap = px(Gap);
    EXPECT_EQ(inClient(tree), QRect(0, pxY(PanesTop), px(TreeWidth), pxY(TreeHeight)));
    // QRect::right() is the last column (left + width - 1), so +1 gives the first column after the
    // tree, and the list starts one gap further on.
    EXPECT_EQ(inClient(list).left(), inClient(tree).right() + 1 + gap);
    EXPECT_EQ(inClient(list).top(), inClient(tree).top());
    EXPECT_EQ(inClient(preview).left(), 0);
    EXPECT_EQ(inClient(preview).width(), tree->width());
    EXPECT_EQ(inClient(preview).top(), inClient(tree).bottom() + 1 + gap);
    // List and preview end two pixels above the status bar, the list two
    // pixels left of the window's edge.
    EXPECT_EQ(inClient(list).bottom(), client->height() - 3);
    EXPECT_EQ(inClient(preview).bottom(), client->height() - 3);
    EXPECT_EQ(inClient(list).right(), client->width() - 3);

    const QWidget* strip = window->findChild<QWidget*>(QStringLiteral("buttonStrip"));
    EXPECT_EQ(inClient(strip), QRect(0, 0, client->width(), pxY(StripHeight)));
    const char* buttons[] = { "startShowButton", "effectsButton", "optionsButton", "exitButton" };
    // Button i sits StripButtonStep twips further right than button i - 1.
    for (int i = 0; i < 4; ++i) {
        const QWidget* button = window->findChild<QWidget*>(QString::fromLatin1(buttons[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->pos(), QPoint(px(StripButtonLeft + i * StripButtonStep), pxY(StripButtonTop))) << i;
    }
}

TEST_F(PanesTest, TheWindowsSizeGoesToTheListAndThePreview)
{
    const QSize treeBefore = tree->size();
    // 300x200 is meant to be below the minimum, so the frame checks test the clamp while the tree
    // keeps its size at every step.
    for (const QSize size : { QSize(1400, 900), QSize(300, 200), QSize(1100, 760) }) {
        window->resize(size);
        QApplication::processEvents();
        EXPECT_GE(window->frameGeometry().width(), px(MinWindowWidth));
        EXPECT_GE(window->frameGeometry().height(), pxY(MinWindowHeight));
        EXPECT_EQ(tree->size(), treeBefore) << size.width();
        EXPECT_EQ(inClient(list).right(), client->width() - 3);
        EXPECT_EQ(inClient(preview).bottom(), client->height() - 3);
    }
}

TEST_F(PanesTest, TheVerticalSplitterStopsAtItsBounds)
{
    struct Case {
        int pointer; // twips from the client's left edge
        int expected;
    };
    // Each drag starts where the previous case left the handle; pointers outside [SplitXMin,
    // SplitXMax] are expected to clamp to the nearer bound.
    const Case cases[] = {
        { 1000, SplitXMin },
        { SplitXMin, SplitXMin },
        { 4500, 4500 },
        { SplitXMax, SplitXMax },
        { 9000, SplitXMax },
        { 3000, 3000 },
    };
    for (const Drag kind : { Drag::Steady, Drag::Quick }) {
        for (const Case& c : cases) {
            drag(across, Qt::LeftButton, QPoint(px(c.pointer), splitterY()), kind);
            // A one-pixel tolerance covers rounding between the twips bound and the handle's
            // centre.
            EXPECT_NEAR(splitterX(), px(c.expected), 1) << c.pointer << (kind == Drag::Quick ? " quick" : "");
            EXPECT_EQ(preview->width(), tree->width());
            EXPECT_EQ(inClient(list).right(), client->width() - 3);
        }
    }
}

TEST_F(PanesTest, TheHorizontalSplitterStopsAtItsBounds)
{
    // Taken before any drag: moving the splitter must never move the preview's lower edge.
    const int bottom = inClient(preview).bottom() + 1;
    struct Case {
        int pointer; // twips from the client's top edge
        int expected;
    };
    const Case cases[] = {
        { 1000, SplitYMin }, { SplitYMin, SplitYMin }, { 4500, 4500 },
        { 60000, -1 }, // as low as the preview's least height allows
    };
    for (const Drag kind : { Drag::Steady, Drag::Quick }) {
        for (const Case& c : cases) {
            drag(down, Qt::LeftButton, QPoint(splitterX(), pxY(c.pointer)), kind);
            // A negative expected value marks the case checked by the preview's least height
            // instead of by a position.
            if (c.expected > 0)
                EXPECT_NEAR(splitterY(), pxY(c.expected), 1) << c.pointer;
            else
                EXPECT_EQ(preview->height(), previewMinHeight(window->logicalDpiY()));
            EXPECT_EQ(inClient(preview).bottom() + 1, bottom);
        }
    }
}

TEST_F(PanesTest, OnlyALeftButtonDragMovesASplitter)
{
    const int x = splitterX(), y = splitterY();
    // Right-button drags on both splitters must leave both handles where they were.
    drag(across, Qt::RightButton, QPoint(x + 60, y));
    drag(down, Qt::RightButton, QPoint(x, y + 60));
    EXPECT_EQ(splitterX(), x);
    EXPECT_EQ(splitterY(), y);
    drag(across, Qt::LeftButton, QPoint(x + 60, y));
    EXPECT_EQ(splitterX(), x + 60);
}

TEST_F(PanesTest, ShrinkingBelowALowSplitterStartsTheTreeAgain)
{
    // Low, with 20 pixels to spare above the preview's least height.
    const int spare = preview->height() - previewMinHeight(window->logicalDpiY()) - 20;
    drag(down, Qt::LeftButton, QPoint(splitterX(), splitterY() + spare));
    const int lowTree = tree->height();
    // The tree must start taller than the reset height, or the reset below could not be seen.
    ASSERT_GT(lowTree, pxY(ResetTreeHeight));

    window->resize(window->width(), window->height() - 10); // the preview still has room
    QApplication::processEvents();
    EXPECT_EQ(tree->height(), lowTree);

    // Together with the earlier 10 pixels, this is 50 pixels, more than the 20 to spare, so the
    // tree drops back to ResetTreeHeight.
    window->resize(window->width(), window->height() - 40); // now it has not
    QApplication::processEvents();
    EXPECT_EQ(tree->height(), pxY(ResetTreeHeight));
    EXPECT_EQ(inClient(preview).bottom(), client->height() - 3);
}
