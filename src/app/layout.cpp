/*
 * Works out where the tree, preview, list and both splitters sit, in twips, from the tree's
 * rectangle. Each function edits the caller's Panes in place: designed gives the start, formResize
 * re-derives every other pane from PicBrowse, and the splitter moves resize PicBrowse first. The
 * other panes then follow it. Through setWidth and setHeight, any negative result leaves that size
 * as it was.
 */
#include "app/layout.h"

namespace Layout
{

namespace
{

// A control refuses a negative size and keeps the one it had.
void setWidth(Rect& r, int width)
{
    if (width >= 0)
        r.Width = width;
}

void setHeight(Rect& r, int height)
{
    if (height >= 0)
        r.Height = height;
}

} // namespace

Panes designed()
{
    Panes p;
    p.PicBrowse = { 0, 855, 3165, 3240 };
    p.SplitbarY = { 15, 4155, 3180, 165 };
    p.PicPreview = { 15, 4350, 3195, 1350 };
    p.SplitbarX = { 3795, 810, 210, 3720 };
    p.ListView1 = { 4350, 810, 4260, 3750 };
    return p;
}

Size atLeastMinimum(Size outer)
{
    if (outer.H < MinHeight)
        outer.H = MinHeight;
    if (outer.W < MinWidth)
        outer.W = MinWidth;
    return outer;
}

void formResize(Panes& p, int W, int H)
{
    // A splitter dragged low leaves too little room once the window shrinks:
    // start the tree again at its usual height.
    if (H - p.SplitbarY.Top < PreviewMinReserve)
        setHeight(p.PicBrowse, ResetTreeHeight);

    // With the designed panes and W=8000, H=6000, the list starts at Left 3225 and Top 855, and
    // gets Width 4685 and Height 4145.
    p.ListView1.Top = p.PicBrowse.Top;
    p.ListView1.Left = p.PicBrowse.right() + Gap;
    setWidth(p.ListView1, W - p.ListView1.Left - 90);
    setHeight(p.ListView1, H - p.ListView1.Top - BottomReserve);

    // The preview sits a Gap below the tree and spans the tree's width.
    p.PicPreview.Top = p.PicBrowse.bottom() + Gap;
    setWidth(p.PicPreview, p.PicBrowse.Width);
    p.PicPreview.Left = p.PicBrowse.Left;
    setHeight(p.PicPreview, H - p.PicPreview.Top - BottomReserve);

    p.SplitbarX.Top = p.PicBrowse.Top;
    setHeight(p.SplitbarX, p.ListView1.Height);
    // The horizontal splitter fills exactly the gap between the tree's bottom and the preview's
    // top.
    p.SplitbarY.Top = p.PicBrowse.bottom();
    setHeight(p.SplitbarY, p.PicPreview.Top - p.SplitbarY.Top);
    setWidth(p.SplitbarY, p.PicBrowse.Width);
    placeSplitbarX(p);
}

void placeSplitbarX(Panes& p)
{
    p.SplitbarX.Left = p.PicBrowse.right();
    setWidth(p.SplitbarX, p.ListView1.Left - p.SplitbarX.Left);
}

void placeSplitbarY(Panes& p)
{
    p.SplitbarY.Top = p.PicBrowse.bottom();
    setHeight(p.SplitbarY, p.PicPreview.Top - p.SplitbarY.Top);
}

bool splitbarXMove(Panes& p, bool leftButtonOnly, int x, int W)
{
    if (!leftButtonOnly)
        return false;
    // From the designed Left 3795, x=100 gives pointer 3895, inside the bounds. The list moves to
    // 3925 and the tree widens to 3235.
    const int pointer = p.SplitbarX.Left + x;
    if (pointer < SplitXMin || pointer > SplitXMax)
        return false;
    // The pointer stays in the middle of the 60 twips between tree and list.
    p.ListView1.Left = pointer + Gap / 2;
    setWidth(p.PicBrowse, p.PicBrowse.Width + x - Gap / 2);
    setWidth(p.PicPreview, p.PicBrowse.Width);
    setWidth(p.ListView1, W - p.ListView1.Left - 130);
    setWidth(p.SplitbarY, p.PicBrowse.Width);
    placeSplitbarX(p);
    return true;
}

bool splitbarYMove(Panes& p, bool leftButtonOnly, int y, int H)
{
    if (!leftButtonOnly)
        return false;
    const int pointer = p.SplitbarY.Top + y;
    if (pointer < SplitYMin)
        return false;
    // For example, with H=6000 any pointer below 4500 is refused.
    if (H - pointer < PreviewMinReserve)
        return false;
    setHeight(p.PicBrowse, p.PicBrowse.Height + y - Gap / 2);
    p.PicPreview.Top = pointer + Gap / 2;
    setHeight(p.PicPreview, H - p.PicPreview.Top - BottomReserve);
    placeSplitbarY(p);
    return true;
}

} // namespace Layout
