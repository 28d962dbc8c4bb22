/*
 * Tests the pane arithmetic of Layout, in twips: the designed panes, formResize to a window size,
 * atLeastMinimum, and the vertical and horizontal splitter moves. expectInvariants lists the
 * geometry that every step must leave. right() and bottom() are Left+Width and Top+Height: the
 * designed tree {0, 855, 3165, 3240} puts the list at 3165+60 = 3225.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

using namespace Layout;

namespace
{

// The invariants every layout step and splitter move leaves behind.
void expectInvariants(const Panes& p, int H)
{
    // The list sits beside the tree, 60 twips to its right; the preview sits under the tree, 60
    // below it and of the same width; both end 1000 above the window's bottom.
    EXPECT_EQ(p.ListView1.Top, p.PicBrowse.Top);
    EXPECT_EQ(p.ListView1.Left, p.PicBrowse.right() + 60);
    EXPECT_EQ(p.PicPreview.Left, p.PicBrowse.Left);
    EXPECT_EQ(p.PicPreview.Width, p.PicBrowse.Width);
    EXPECT_EQ(p.PicPreview.Top, p.PicBrowse.bottom() + 60);
    EXPECT_EQ(p.ListView1.bottom(), H - 1000);
    EXPECT_EQ(p.PicPreview.bottom(), H - 1000);
    // The vertical bar fills the 60-twip gap from the tree's right edge, as tall as the list; the
    // horizontal bar starts at the tree's bottom, 60 high and as wide as the tree.
    EXPECT_EQ(p.SplitbarX, (Rect { p.PicBrowse.right(), p.PicBrowse.Top, 60, p.ListView1.Height }));
    EXPECT_EQ(p.SplitbarY.Top, p.PicBrowse.bottom());
    EXPECT_EQ(p.SplitbarY.Height, 60);
    EXPECT_EQ(p.SplitbarY.Width, p.PicBrowse.Width);
}

// Each test starts from the designed panes after one resize.
Panes laidOut(int W, int H)
{
    Panes p = designed();
    formResize(p, W, H);
    return p;
}

} // namespace

TEST(Layout, FirstResizeKeepsTheDesignedTreeAndPlacesTheRest)
{
    const int W = 19200, H = 12000;
    const Panes p = laidOut(W, H);
    // The tree keeps its designed rectangle. The preview starts at 855+3240+60 = 4155, and the
    // list ends 90 twips short of the window's right edge.
    EXPECT_EQ(p.PicBrowse, (Rect { 0, 855, 3165, 3240 }));
    EXPECT_EQ(p.ListView1, (Rect { 3225, 855, W - 3225 - 90, H - 855 - 1000 }));
    EXPECT_EQ(p.PicPreview, (Rect { 0, 4155, 3165, H - 4155 - 1000 }));
    expectInvariants(p, H);
}

TEST(Layout, MinimumSizeRaisesEachDirectionOnItsOwn)
{
    struct Case {
        Size in, out;
    };
    // Each dimension is raised to 8000 x 6000 independently of the other, including a zero size.
    const Case cases[] = {
        { { 7000, 5000 }, { 8000, 6000 } },
        { { 9000, 5999 }, { 9000, 6000 } },
        { { 7999, 7000 }, { 8000, 7000 } },
        { { 8000, 6000 }, { 8000, 6000 } },
        { { 20000, 13000 }, { 20000, 13000 } },
        { { 0, 0 }, { 8000, 6000 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(atLeastMinimum(c.in), c.out) << c.in.W << "x" << c.in.H;
}

TEST(Layout, VerticalSplitterKeepsItsBoundsAndCentresThePointer)
{
    const int W = 16000, H = 10000;
    struct Case {
        int pointer;
        bool leftOnly;
        bool moves;
    };
    // With W = 16000, only pointers from 2000 to 7000 move the bar, and only when leftOnly holds;
    // a refused move must leave every pane unchanged.
    const Case cases[] = {
        { 1999, true, false },
        { 2000, true, true },
        { 4500, true, true },
        { 7000, true, true },
        { 7001, true, false },
        { 4500, false, false },
    };
    for (const Case& c : cases) {
        Panes p = laidOut(W, H);
        const Panes before = p;
        // The move takes the pointer as an offset from the bar's left edge. It centres the 60-twip
        // bar on the pointer: the tree is pointer-30 wide and the list starts at pointer+30.
        const int x = c.pointer - p.SplitbarX.Left;
        EXPECT_EQ(splitbarXMove(p, c.leftOnly, x, W), c.moves) << c.pointer;
        if (!c.moves) {
            EXPECT_EQ(p, before) << c.pointer;
            continue;
        }
        EXPECT_EQ(p.PicBrowse.Width, c.pointer - 30);
        EXPECT_EQ(p.ListView1.Left, c.pointer + 30);
        EXPECT_EQ(p.SplitbarX.Left, c.pointer - 30);
        EXPECT_EQ(p.ListView1.right(), W - 130);
        expectInvariants(p, H);
    }
}

TEST(Layout, ListEndsFortyTwipsFurtherLeftAfterASplitterDragThanAfterAResize)
{
    const int W = 16000, H = 10000;
    Panes p = laidOut(W, H);
    const int afterResize = p.ListView1.right();
    // An offset of 0 puts the pointer at 3165: the tree becomes 3135 wide and the list ends at
    // W-130 = 15870, against W-90 = 15910 after a resize; the next resize restores 15910.
    ASSERT_TRUE(splitbarXMove(p, true, 0, W)); // pointer at the splitter's own edge
    EXPECT_EQ(afterResize - p.ListView1.right(), 40);
    formResize(p, W, H);
    EXPECT_EQ(p.ListView1.right(), afterResize);
}

TEST(Layout, HorizontalSplitterKeepsItsBounds)
{
    const int W = 16000, H = 10000;
    struct Case {
        int pointer;
        bool leftOnly;
        bool moves;
    };
    // With H = 10000, the bar moves for pointers from 3000 to H-1500 = 8500. At 8500 the preview
    // starts at 8530 and ends at 9000, leaving the 470 checked below.
    const Case cases[] = {
        { 2999, true, false },
        { 3000, true, true },
        { 6000, true, true },
        { H - 1500, true, true },
        { H - 1499, true, false },
        { 6000, false, false },
    };
    for (const Case& c : cases) {
        Panes p = laidOut(W, H);
        const Panes before = p;
        const int y = c.pointer - p.SplitbarY.Top;
        EXPECT_EQ(splitbarYMove(p, c.leftOnly, y, H), c.moves) << c.pointer;
        if (!c.moves) {
            EXPECT_EQ(p, before) << c.pointer;
            continue;
        }
        EXPECT_EQ(p.PicBrowse.bottom(), c.pointer - 30);
        EXPECT_EQ(p.PicPreview.Top, c.pointer + 30);
        EXPECT_GE(p.PicPreview.Height, 470);
        expectInvariants(p, H);
    }
}

TEST(Layout, ShrinkingBelowALowSplitterResetsTheTreeHeight)
{
    // Pointer 10000, within the bound of 12000-1500, puts the tree's bottom and the bar's top at
    // 10000-30 = 9970.
    Panes p = laidOut(16000, 12000);
    ASSERT_TRUE(splitbarYMove(p, true, 10000 - p.SplitbarY.Top, 12000));
    const int treeHeight = p.PicBrowse.Height;

    ASSERT_EQ(p.SplitbarY.Top, 9970);

    // 11470-9970 leaves 1500 below the bar, so the tree keeps its height; one twip less makes
    // formResize reset it.
    formResize(p, 16000, 11470); // 1500 left below the splitter: kept
    EXPECT_EQ(p.PicBrowse.Height, treeHeight);
    formResize(p, 16000, 11469); // 1499 left: the tree starts again at 3450
    EXPECT_EQ(p.PicBrowse.Height, 3450);
    expectInvariants(p, 11469);
}

TEST(Layout, ASizeThatWouldGoNegativeKeepsThePreviousOne)
{
    Panes p = laidOut(16000, 10000);
    const Panes before = p;
    // A 3000-wide window would give the list 3000-3225-90 < 0 twips of width, and a 1000-high one
    // would give 1000-855-1000 < 0 of height, so the earlier sizes are kept.
    formResize(p, 3000, 1000); // below any real window: list and preview would be negative
    EXPECT_EQ(p.ListView1.Width, before.ListView1.Width);
    EXPECT_EQ(p.ListView1.Height, before.ListView1.Height);
    EXPECT_EQ(p.PicPreview.Height, before.PicPreview.Height);
    EXPECT_GE(p.PicBrowse.Height, 0);
}
