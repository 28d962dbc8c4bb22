/*
 * Sizes a picture decoded for a screen and picks how many pictures to decode ahead.
 */
#include "transition/aheadhints.h"

namespace AheadHints
{

qint64 pictureBytes(QSize screen)
{
    // Negative dimensions count as zero, at four bytes per pixel.
    return qint64(qMax(0, screen.width())) * qMax(0, screen.height()) * 4;
}

int picturesAhead(bool decodesOutlastStanding, QSize screen)
{
    if (!decodesOutlastStanding)
        return 1;
    return 3 * pictureBytes(screen) <= HeldPictureBytes ? 2 : 1;
}

} // namespace AheadHints
