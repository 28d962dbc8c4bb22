#pragma once

#include <QSize>
#include <QtGlobal>

// How far the show decodes ahead. One picture ahead is enough while a decode
// takes less time than a picture stands on screen; when it takes longer (or
// nothing stands at all: Delay 0 with a cut), the picture after next is
// decoded too, so two decodes overlap and a change never waits for one.
namespace AheadHints
{

// Memory for the pictures the show holds at once: the one on screen, the
// next and the one after, each decoded at most at the screen's size in
// 32-bit pixels. Three pictures of screens up to 2560 x 1600 fit; a
// 3840 x 2160 screen holds the one on screen and the next (66 MB), which
// keeps a 4K show with its three full-screen frames within 250 MB.
constexpr qint64 HeldPictureBytes = 64LL * 1024 * 1024;

// The most bytes a picture decoded for `screen` takes.
qint64 pictureBytes(QSize screen);

// Pictures to decode ahead of the one on screen: 2 when decodes outlast the
// time a picture has (course and standing time) and three pictures for
// `screen` fit in HeldPictureBytes, else 1.
int picturesAhead(bool decodesOutlastStanding, QSize screen);

} // namespace AheadHints
