#pragma once

#include "picture/jpegcheck.h"
#include "picture/picturetypes.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

// Telling a picture's format from its first bytes, whatever its name, and
// whether the file holds all of it. A decoder fed a file cut short either
// fails with a vague message or, worse, paints the missing part and
// succeeds; these checks walk the chunk and block headers.
namespace FormatCheck
{

// From the file's first 12 bytes or more; each type of PictureTypes has
// its signature here.
PictureFormat detect(const QByteArray& head);

// More chunks than this in a PNG or a WebP is no writer's doing (a PNG
// written a row per chunk stays far below it at any size we decode): a
// file padded with millions of empty chunks is refused, not walked.
constexpr int MaxChunks = 100000;

struct Judgement {
    // Why the file cannot be shown: "The picture is incomplete" when it
    // ends before the picture does as far as the format tells (PNG through
    // its end chunk, the first picture of a GIF, a WebP's whole RIFF, a
    // BMP's pixels, a TIFF's first directory), "The picture has too many
    // chunks (over 100000)" past MaxChunks; empty when it is whole, or when
    // the format has no such check here (its decoder finds out).
    QString fault;
    // The EXIF orientation (1..8; 1 when there is none) that a JPEG's EXIF
    // block, a PNG's eXIf chunk or a WebP's EXIF chunk records, read by
    // Orientation::fromTiff, the rule the camera's thumbnail follows too:
    // these formats are turned by us, never by Qt's reader, which takes
    // another rule or none. Nullopt for the other formats: their readers
    // apply their own.
    std::optional<int> orientation;
    // A JPEG's walk over every segment and scan (its faults are the JPEG
    // codec's to judge), handed down so that nothing walks it again.
    std::optional<JpegCheck::Shape> jpeg;
};

// The fault and the orientation of the file on `device`, from one walk
// over its chunks and blocks, read in large strides, so a file of millions
// of tiny ones is judged in milliseconds. The device is left at its start.
Judgement judge(QIODevice& device, PictureFormat format);

// What the list reads of a PNG or a WebP without judging it: its first
// EXIF block's TIFF data (after "Exif\0\0"; empty when there is none), by
// the walks judge() takes, and its size from its header chunk. The walk
// stops once the EXIF block can no longer come (a PNG's pixels); a WebP's
// comes after its picture, which is passed by a seek. Empty for the other
// formats. The device is left at its start.
struct Header {
    QByteArray tiff;
    QSize size;
};
Header header(QIODevice& device, PictureFormat format);

} // namespace FormatCheck
