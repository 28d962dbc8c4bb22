#pragma once

#include <QtGlobal>
#include <cmath>

// Places and sizes are designed in twips (1440 to the inch); widgets take
// pixels. Convert only at the edge, at the screen's logical dpi.
namespace Twips
{

constexpr int PerInch = 1440;

inline int toPixels(double twips, double dpi)
{
    return int(std::lround(twips * dpi / PerInch));
}

inline double fromPixels(double pixels, double dpi)
{
    return pixels * PerInch / dpi;
}

} // namespace Twips
