#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// Pictures of every type the program reads, made by code: the tests and the
// benchmark share them.
namespace testsupport
{

// Smooth gradients with fine texture and noise over them, as a photograph
// has, so an encoder and a decoder have real detail to work on.
QImage photographic(int w, int h, unsigned seed = 5);

// The picture in a format Qt writes ("PNG", "WEBP", "BMP", "TIFF");
// `orientation` (1..8) is stored as EXIF where the format keeps it (a PNG's
// eXIf chunk, a WebP's EXIF chunk, a TIFF's own tag).
QByteArray encodedBytes(const QImage& image, const char* format, int orientation = 1);

// One entry of an EXIF directory with one value: a SHORT (type 3) or a
// LONG (type 4).
struct ExifEntry {
    quint16 tag;
    quint16 type;
    quint32 value;
};
// EXIF data (a little-endian TIFF structure, without the "Exif" header)
// whose first directory holds `entries` as given, in that order; with a
// `thumbnail` (JPEG bytes), a second directory holding it as the camera's.
QByteArray exifTiff(const std::vector<ExifEntry>& entries, const QByteArray& thumbnail = {});

// One text value (ASCII) of an EXIF directory, without its closing NUL.
struct ExifText {
    quint16 tag;
    QByteArray text;
};
// EXIF data (a little-endian TIFF structure, without the "Exif" header)
// whose first directory holds the orientation and the link to an EXIF
// directory holding `texts` (DateTimeOriginal 0x9003, DateTimeDigitized
// 0x9004, SubSecTimeOriginal 0x9291, OffsetTimeOriginal 0x9011, ...).
QByteArray exifDateTiff(const std::vector<ExifText>& texts, int orientation = 1);

// The picture as "JPEG", "PNG" or "WEBP" with `tiff` as its EXIF block (a
// JPEG's APP1, a PNG's eXIf chunk, a WebP's EXIF chunk).
QByteArray encodedWithExif(const QImage& image, const char* format, const QByteArray& tiff);

// A GIF of the picture in 216 colours (a 6 x 6 x 6 cube; pure red, green,
// blue, black and white stay exact).
QByteArray gifBytes(const QImage& image);

enum class HeifCodec { Hevc, Av1 };
// A HEIC (HEVC) or AVIF (AV1) of the picture through libheif's encoders;
// `orientation` (1..8, as EXIF counts) is stored as the file's own turn and
// mirror. Colour is sampled 4:2:0, as phones store it. Empty when the
// encoder is missing.
QByteArray heifBytes(
    const QImage& image, HeifCodec codec = HeifCodec::Hevc, int orientation = 1, int quality = 85);

// A small real HEIC whose header claims w x h: its boxes and its grid's
// size say so, while the picture coded stays small.
QByteArray heifClaiming(int w, int h);

} // namespace testsupport
