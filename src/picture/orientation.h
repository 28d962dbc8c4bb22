#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

// EXIF orientation, for every format and for camera thumbnails alike.
namespace Orientation
{

// The EXIF orientation (1..8) of an EXIF block's TIFF data (after
// "Exif\0\0"), by the one rule every format and the camera's thumbnail
// share, so the two never disagree: the first orientation entry of the
// first directory counts, and only as the SHORT the EXIF standard writes,
// with a value of 1..8. Anything else (no entry, another type, a value out
// of range, a directory running past the data) is 1.
int fromTiff(const QByteArray& tiff);

// Qt's turn for an EXIF orientation (1..8); none for anything else.
QImageIOHandler::Transformations fromExif(int orientation);

// The stored picture turned upright (the mirror or flip first, then a
// quarter turn clockwise), the way Qt's reader turns it.
QImage upright(QImage stored, QImageIOHandler::Transformations transformation);

} // namespace Orientation
