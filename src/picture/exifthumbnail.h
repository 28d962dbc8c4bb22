#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

class QIODevice;

// The small picture a camera stores inside a JPEG's EXIF block (the JPEG
// of IFD1), which the preview shows while the picture itself decodes.
// Only the segments before the frame are read: a few kilobytes.
namespace ExifThumbnail
{

struct Found {
    QByteArray jpeg; // the thumbnail's JPEG bytes; empty when there is none
    int orientation = 1; // of the picture, by Orientation::fromTiff
    QSize frame; // the picture's own size as stored; invalid before a frame
};

// The thumbnail of the JPEG on `device`, from JpegCheck::readHead's walk
// (bounded; the device is left at its start); a damaged EXIF block gives
// none.
Found find(QIODevice& device);

// The same as find(), from an EXIF block's TIFF data (after "Exif\0\0").
Found fromTiff(const QByteArray& tiff);

// The thumbnail decoded and turned upright, cut to the picture's shape
// (a camera may pad a 3:2 picture's thumbnail to 4:3 with bars). Null when
// there is none or it does not decode.
QImage decodeUpright(const Found& found);

} // namespace ExifThumbnail
