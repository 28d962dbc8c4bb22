#pragma once

#include <QImage>
#include <QImageIOHandler>

// EXIF orientation, for every format and for camera thumbnails alike.
namespace Orientation
{

// Qt's turn for an EXIF orientation (1..8); none for anything else.
QImageIOHandler::Transformations fromExif(int orientation);

// The stored picture turned upright (the mirror or flip first, then a
// quarter turn clockwise), the way Qt's reader turns it.
QImage upright(QImage stored, QImageIOHandler::Transformations transformation);

} // namespace Orientation
