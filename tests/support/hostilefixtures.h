#pragma once

#include <QByteArray>

// Small files that claim more than they hold, for the picture pipeline's
// tests and the hostile show benchmark.
namespace testsupport
{

// A small PNG whose header claims w x h (checksum made right again); a real
// w x h picture when both are at most 64.
QByteArray pngClaiming(int w, int h);
// A tiny GIF whose screen and picture claim w x h.
QByteArray gifClaiming(int w, int h);
// EXIF in which both the next-IFD link and the EXIF sub-IFD pointer lead
// back to the first IFD, which holds `orientation`.
QByteArray withExifLoop(const QByteArray& jpeg, int orientation);
// `count` empty comment segments right after the start marker.
QByteArray withCommentFlood(const QByteArray& jpeg, int count);

} // namespace testsupport
