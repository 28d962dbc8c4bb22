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

// Walks the segments from the start marker to the frame header, reading
// the device in large strides. Bounded in segments and bytes (16 MiB before
// the frame, fill bytes included); a damaged EXIF block gives no thumbnail.
Found find(QIODevice& device);

// The orientation alone, as find() gives it; the walk stops after the EXIF
// block and copies no thumbnail.
int orientation(QIODevice& device);

// The first EXIF block's TIFF data (after "Exif\0\0"; empty when there is
// none) and the frame's size as stored, from the same walk as find(),
// copying no thumbnail out: what the list's dates are read from.
struct Header {
    QByteArray tiff;
    QSize frame;
};
Header header(QIODevice& device);

// The same as find(), from an EXIF block's TIFF data (after "Exif\0\0").
Found fromTiff(const QByteArray& tiff);

// The thumbnail decoded and turned upright, cut to the picture's shape
// (a camera may pad a 3:2 picture's thumbnail to 4:3 with bars). Null when
// there is none or it does not decode.
QImage decodeUpright(const Found& found);

} // namespace ExifThumbnail
