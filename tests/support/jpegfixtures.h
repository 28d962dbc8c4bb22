#pragma once

#include <QByteArray>
#include <QImage>

namespace testsupport
{

// The picture as JPEG file bytes.
QByteArray jpegBytes(const QImage& image, int quality = 90);
// The picture as a progressive JPEG.
QByteArray progressiveJpegBytes(const QImage& image);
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
