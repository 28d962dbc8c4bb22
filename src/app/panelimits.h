#pragma once

// The main window's panes as designed, in twips (1440 to the inch), and the
// bounds its splitters keep. The window converts them at the screen's
// logical dpi; everything else is left to its layouts.
namespace PaneLimits
{

constexpr int MinWindowWidth = 8000; // outer size, frame included
constexpr int MinWindowHeight = 6000;
constexpr int StripHeight = 825;
constexpr int StripButtonTop = 30;
constexpr int StripButtonLeft = 165; // then every 795 twips
constexpr int StripButtonStep = 795;
constexpr int Gap = 60; // the splitters' width, between tree, list and preview
constexpr int Margin = 30; // below the strip, right of the list, above the status bar
constexpr int PanesTop = StripHeight + Margin;
constexpr int TreeWidth = 3165;
constexpr int TreeHeight = 3240;
constexpr int ResetTreeHeight = 3450;
constexpr int ListWidth = 4260;
constexpr int PreviewHeight = 1350;
// The middle of the vertical splitter, from the client area's left edge.
constexpr int SplitXMin = 2000;
constexpr int SplitXMax = 7000;
// The middle of the horizontal splitter, from the client area's top edge.
constexpr int SplitYMin = 3000;
// The window's height below the horizontal splitter never goes under 1500;
// 1000 of it are status bar and frame, half the gap lies above the preview.
constexpr int PreviewMinHeight = 1500 - 1000 - Gap / 2;

struct Range {
    int min = 0;
    int max = 0;
    bool operator==(const Range&) const = default;
};

// In pixels at the given logical dpi.
int gap(double dpi);
// The folder pane's widths that keep the vertical splitter within its bounds.
Range treeWidth(double dpiX);
// The folder pane's least height that keeps the horizontal splitter low enough.
int treeMinHeight(double dpiY);
int previewMinHeight(double dpiY);

} // namespace PaneLimits
