#include "app/panelimits.h"

#include "app/twips.h"

namespace PaneLimits
{

int gap(double dpi)
{
    return Twips::toPixels(Gap, dpi);
}

Range treeWidth(double dpiX)
{
    // The splitter's middle lies half its width right of the folder pane.
    const int half = gap(dpiX) / 2;
    return { Twips::toPixels(SplitXMin, dpiX) - half, Twips::toPixels(SplitXMax, dpiX) - half };
}

int treeMinHeight(double dpiY)
{
    return Twips::toPixels(SplitYMin, dpiY) - Twips::toPixels(PanesTop, dpiY) - gap(dpiY) / 2;
}

int previewMinHeight(double dpiY)
{
    return Twips::toPixels(PreviewMinHeight, dpiY);
}

} // namespace PaneLimits
