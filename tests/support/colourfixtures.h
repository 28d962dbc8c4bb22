#pragma once

#include <QByteArray>
#include <QImage>

namespace testsupport
{

// ICC profiles made by Little CMS from the published primaries, white
// point and tone curves of each colour space.
QByteArray displayP3Profile();
QByteArray adobeRgbProfile();
QByteArray proPhotoProfile();
// A CMYK profile through a table, as real CMYK profiles have: the plain
// formula (1 - ink, times 1 - black), darkened by a power of 1.6 so that
// a decoder ignoring the profile shows.
QByteArray cmykProfile();

// The same JPEG with `icc` in APP2 "ICC_PROFILE" segments of at most
// `chunk` bytes each, right after the start marker; written in reverse
// order when `reversed`, as they are joined by their numbers.
QByteArray withIccProfile(
    const QByteArray& jpeg, const QByteArray& icc, int chunk = 65519, bool reversed = false);

// A solid CMYK JPEG of Adobe's inverted form (what Photoshop writes),
// each byte 255 minus the ink.
QByteArray cmykJpegBytes(QSize size, int c, int m, int y, int k);

} // namespace testsupport
