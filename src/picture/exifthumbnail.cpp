#include "picture/exifthumbnail.h"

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

Found find(QIODevice& device)
{
    const JpegCheck::Head head = JpegCheck::readHead(device);
    Found found = fromTiff(head.exif);
    found.frame = head.frame;
    return found;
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
