#pragma once

#include <QByteArray>
#include <QImage>

namespace testsupport
{

// The picture as JPEG file bytes.
QByteArray jpegBytes(const QImage& image, int quality = 90);

// The same JPEG with an APP1 block holding only the EXIF orientation tag
// (1..8), put right after the start marker, as cameras do.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

} // namespace testsupport
