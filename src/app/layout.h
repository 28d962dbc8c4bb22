#pragma once

// The main window's layout arithmetic, in twips. The window converts to
// pixels only when it places its controls.
//
// W and H are the window's outer width and height; every other place is
// counted from the top left of the client area.
namespace Layout
{

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int right() const { return Left + Width; }
    int bottom() const { return Top + Height; }
    bool operator==(const Rect&) const = default;
};

// The places of the panes and splitters that move with the window.
struct Panes {
    Rect PicBrowse;
    Rect SplitbarY;
    Rect PicPreview;
    Rect SplitbarX;
    Rect ListView1;
    bool operator==(const Panes&) const = default;
};

constexpr int MinWidth = 8000;
constexpr int MinHeight = 6000;
constexpr int Gap = 60; // between the tree and the list, and the tree and the preview
constexpr int BottomReserve = 1000; // below the list and the preview, up to H
constexpr int ResetTreeHeight = 3450;
constexpr int SplitXMin = 2000;
constexpr int SplitXMax = 7000;
constexpr int SplitYMin = 3000;
constexpr int PreviewMinReserve = 1500; // H minus the horizontal splitter never below this

// The places as the window was designed, before its first layout step.
Panes designed();

struct Size {
    int W = 0;
    int H = 0;
    bool operator==(const Size&) const = default;
};

// The window's outer size raised, in each direction on its own, to at least
// MinWidth x MinHeight.
Size atLeastMinimum(Size outer);

// Form_Resize, from its fourth step on, for an outer size that already
// respects the minimum.
void formResize(Panes& p, int W, int H);

void placeSplitbarX(Panes& p);
void placeSplitbarY(Panes& p);

// A drag of the vertical splitter with the pointer x twips right of its left
// edge (negative to its left). False when the move is refused and nothing
// changed: a button other than the left one alone, or a place outside the
// bounds.
bool splitbarXMove(Panes& p, bool leftButtonOnly, int x, int W);

// Likewise for the horizontal splitter, y twips below its top edge.
bool splitbarYMove(Panes& p, bool leftButtonOnly, int y, int H);

} // namespace Layout
