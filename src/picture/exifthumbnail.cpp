#include "picture/exifthumbnail.h"

#include "picture/bytereader.h"
#include "picture/jpegcheck.h"
#include "picture/jpegdecoder.h"
#include "picture/orientation.h"

#include <QIODevice>

#include <cmath>
#include <optional>

namespace ExifThumbnail
{
namespace
{

// Camera thumbnails are 160 x 120 to 640 x 480; anything claiming more is
// not decoded.
constexpr qint64 MaxThumbnailPixels = 1024 * 1024;

using Orientation::Tiff;

// The entries of the directory at `at`, or -1 when it does not fit.
int entryCount(const Tiff& tiff, qint64 at)
{
    if (!tiff.fits(at, 2))
        return -1;
    const int count = int(tiff.u16(at));
    return tiff.fits(at + 2, qint64(count) * 12 + 4) ? count : -1;
}

// Cameras write a few kilobytes before the frame, a large XMP block or
// colour profile a few hundred more; a file that takes longer to reach its
// frame holds no thumbnail worth waiting for.
constexpr qint64 MaxBytesBeforeFrame = 16 * 1024 * 1024;

} // namespace

Found fromTiff(const QByteArray& data)
{
    Found found;
    const Tiff tiff(data);
    if (!tiff.valid())
        return found;
    // The picture's turn by the rule its decode follows too.
    found.orientation = Orientation::fromTiff(data);
    const qint64 first = tiff.u32(4);
    const int firstCount = entryCount(tiff, first);
    if (firstCount < 0)
        return found;
    // The next directory holds the thumbnail; one leading back is a loop.
    const qint64 second = tiff.u32(first + 2 + qint64(firstCount) * 12);
    if (second == 0 || second == first)
        return found;
    const int secondCount = entryCount(tiff, second);
    std::optional<quint32> offset, length;
    bool jpegCompressed = true;
    for (int i = 0; i < secondCount; ++i) {
        const qint64 entry = second + 2 + qint64(i) * 12;
        switch (tiff.u16(entry)) {
        case 0x0103: // compression: 6 is JPEG, 1 is raw pixels we do not read
            jpegCompressed = tiff.value(entry) == 6u;
            break;
        case 0x0201:
            offset = tiff.value(entry);
            break;
        case 0x0202:
            length = tiff.value(entry);
            break;
        }
    }
    if (!jpegCompressed || !offset || !length || !tiff.fits(*offset, *length))
        return found;
    const QByteArray jpeg = data.mid(*offset, *length);
    if (jpeg.startsWith("\xff\xd8"))
        found.jpeg = jpeg;
    return found;
}

namespace
{

// Walks the segments from the start marker to the frame header, handing
// the first EXIF block's TIFF data to `exif`, which says whether to walk
// on. The frame's size as stored; invalid when the walk ends before it.
template <typename OnExif> QSize walk(QIODevice& device, OnExif exif)
{
    ByteReader in(device);
    const qint64 start = in.pos();
    if (in.get() != 0xff || in.get() != 0xd8)
        return {};
    bool exifSeen = false;
    for (int segments = 0; segments < JpegCheck::MaxSegments; ++segments) {
        const qint64 left = MaxBytesBeforeFrame - (in.pos() - start);
        if (left <= 0 || in.get() != 0xff)
            return {};
        const int marker = in.skipRun(0xff, left); // fill bytes before the marker
        if (marker < 0)
            return {};
        if (marker == 0xd9 || marker == 0xda)
            return {}; // no frame before the scan: not a picture we show
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        const int high = in.get(), low = in.get();
        if (low < 0)
            return {};
        const int length = high << 8 | low;
        if (length < 2)
            return {};
        if (JpegCheck::isFrameHeader(marker)) {
            uchar frame[5];
            if (length >= 7 && in.read(reinterpret_cast<char*>(frame), 5))
                return QSize(frame[3] << 8 | frame[4], frame[1] << 8 | frame[2]);
            return {};
        }
        if (marker == 0xe1 && !exifSeen) {
            const QByteArray payload = in.read(length - 2);
            if (payload.size() != length - 2)
                return {};
            if (payload.startsWith(QByteArray("Exif\0\0", 6))) {
                exifSeen = true;
                if (!exif(payload.mid(6)))
                    return {};
            }
        } else if (!in.skip(length - 2)) {
            return {}; // a segment running past the end
        }
    }
    return {};
}

} // namespace

Found find(QIODevice& device)
{
    Found found;
    found.frame = walk(device, [&found](const QByteArray& tiff) {
        found = fromTiff(tiff);
        return true;
    });
    return found;
}

Header header(QIODevice& device)
{
    Header found;
    found.frame = walk(device, [&found](const QByteArray& tiff) {
        found.tiff = tiff;
        return true;
    });
    return found;
}

int orientation(QIODevice& device)
{
    // What find() gives: fromTiff takes the orientation by the same rule.
    int value = 1;
    walk(device, [&value](const QByteArray& tiff) {
        value = Orientation::fromTiff(tiff);
        return false;
    });
    return value;
}

QImage decodeUpright(const Found& found)
{
    if (found.jpeg.isEmpty() || !found.frame.isValid() || found.frame.isEmpty())
        return {};
    JpegDecoder::Request request;
    request.maxPixels = MaxThumbnailPixels;
    JpegDecoder::Result decoded = JpegDecoder::decode(found.jpeg, request);
    if (decoded.image.isNull())
        return {};
    const QImageIOHandler::Transformations turn = Orientation::fromExif(found.orientation);
    QImage upright = Orientation::upright(std::move(decoded.image), turn);
    const QSize picture
        = turn.testFlag(QImageIOHandler::TransformationRotate90) ? found.frame.transposed() : found.frame;
    // Cut the bars a camera adds to fit another shape, centred.
    const double shape = double(picture.width()) / picture.height();
    const QSize own = upright.size();
    if (std::abs(double(own.width()) / own.height() - shape) > 0.01 * shape) {
        if (double(own.width()) / own.height() > shape) {
            const int width = std::max(1, int(std::lround(own.height() * shape)));
            upright = upright.copy((own.width() - width) / 2, 0, width, own.height());
        } else {
            const int height = std::max(1, int(std::lround(own.width() / shape)));
            upright = upright.copy(0, (own.height() - height) / 2, own.width(), height);
        }
    }
    return upright;
}

} // namespace ExifThumbnail
