#pragma once

#include <QByteArray>
#include <QImage>

namespace testsupport
{

// A picture whose left half is `left` and right half `right`: what it
// comes out as shows whether, and which way, it was turned.
QImage halves(QSize size, QRgb left, QRgb right);

// The picture as JPEG file bytes.
QByteArray jpegBytes(const QImage& image, int quality = 90);
// The picture as a progressive JPEG.
QByteArray progressiveJpegBytes(const QImage& image);
// How libjpeg itself writes a picture, with what Qt's writer does not offer.
struct JpegEncoding {
    int quality = 90;
    // Baseline tables hold values up to 255; without, coarse ones take 16 bits.
    bool baseline = true;
    // Huffman tables made for the picture (an empty block then takes two bits).
    bool optimize = false;
    int lumaH = 2, lumaV = 2; // times the chroma; a grey picture has no chroma
    int restartInterval = 0; // MCUs; 0: none
    // Each component in a sequential scan of its own.
    bool scanPerComponent = false;
};
// One grey component for a Format_Grayscale8 picture, YCbCr otherwise.
QByteArray libjpegBytes(const QImage& image, const JpegEncoding& encoding);

// The picture as a baseline JPEG written by libjpeg itself: the luma
// sampled `lumaH` x `lumaV` times the chroma (2 x 2 is 4:2:0, 1 x 1 4:4:4),
// one grey component for a Format_Grayscale8 picture, a restart marker
// every `restartInterval` MCUs when not 0.
QByteArray sampledJpegBytes(const QImage& image, int lumaH, int lumaV, int restartInterval = 0);

// EXIF data (a little-endian TIFF structure, without the "Exif" header)
// holding only the orientation tag (1..8), as any format carries it.
QByteArray exifOrientationTiff(int orientation);

// The same JPEG with an APP1 block holding only the EXIF orientation tag
// (1..8), put right after the start marker, as cameras do.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// The same JPEG with an APP1 block as a camera writes it: IFD0 with the
// orientation (none when 0), linked to IFD1 with `thumbnail` (JPEG bytes)
// as its interchange format. Big-endian ("MM") when `motorola`.
QByteArray withExifThumbnail(
    const QByteArray& jpeg, const QByteArray& thumbnail, int orientation = 0, bool motorola = false);

} // namespace testsupport
