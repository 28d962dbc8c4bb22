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
// `count` fill bytes (0xFF) before the first marker after the start marker.
QByteArray withFillBytes(const QByteArray& jpeg, qint64 count);
// `count` empty tEXt chunks after the PNG's header chunk (12 bytes each).
QByteArray withPngChunkFlood(const QByteArray& png, int count);
// A comment extension of `count` one-byte sub-blocks before the GIF's
// first picture (2 bytes each).
QByteArray withGifSubBlockFlood(const QByteArray& gif, int count);
// `count` empty chunks after the WebP's own, within its RIFF (8 bytes each).
QByteArray withWebpChunkFlood(const QByteArray& webp, int count);

} // namespace testsupport
