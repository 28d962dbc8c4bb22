#pragma once

#include <QByteArray>
#include <QImage>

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

// A small real HEIC whose header claims w x h.
QByteArray heifClaiming(int w, int h);

} // namespace testsupport
