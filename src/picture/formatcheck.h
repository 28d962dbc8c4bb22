#pragma once

#include <QByteArray>

class QIODevice;

// Telling a picture's format from its first bytes, whatever its name, and
// whether the file holds all of it. A decoder fed a file cut short either
// fails with a vague message or, worse, paints the missing part and
// succeeds; these checks read only a few bytes here and there.
namespace FormatCheck
{

enum class Format { Unknown, Jpeg, Png, Gif, Bmp, Webp, Tiff, Heif };

// From the file's first 12 bytes or more.
Format detect(const QByteArray& head);

// True when the file on `device` holds the whole picture as far as the
// format tells (PNG through its end chunk, the first picture of a GIF, a
// WebP's whole RIFF, a BMP's pixels, a TIFF's first directory), or when the
// format has no such check here (its decoder finds out). The device is left at its start.
bool isComplete(QIODevice& device, Format format);

// The EXIF orientation (1..8; 1 when there is none) that a PNG's eXIf chunk
// or a WebP's EXIF chunk records; Qt's readers of those formats pass it by.
// Other formats give 1 here: their readers apply their own. The device is
// left at its start.
int orientation(QIODevice& device, Format format);

} // namespace FormatCheck
