// The EXIF readers: the segments of a JPEG up to its frame, the same bytes
// read as the TIFF data of an EXIF block, and each thumbnail found decoded
// and turned upright.
#include "fuzzsupport.h"

#include "picture/exifthumbnail.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ExifThumbnail::Found found;
    {
        fuzzsupport::CpuLimit limit("ExifThumbnail::find");
        found = ExifThumbnail::find(buffer);
    }
    {
        fuzzsupport::CpuLimit limit("ExifThumbnail::decodeUpright");
        ExifThumbnail::decodeUpright(found);
    }
    ExifThumbnail::Found fromTiff;
    {
        fuzzsupport::CpuLimit limit("ExifThumbnail::fromTiff");
        fromTiff = ExifThumbnail::fromTiff(bytes);
    }
    fuzzsupport::require(fromTiff.orientation >= 1 && fromTiff.orientation <= 8, "the orientation is 1 to 8");
    // The picture's shape, which a frame header would give, cuts the bars.
    fromTiff.frame = found.frame.isValid() && !found.frame.isEmpty() ? found.frame : QSize(4000, 3000);
    {
        fuzzsupport::CpuLimit limit("ExifThumbnail::decodeUpright");
        ExifThumbnail::decodeUpright(fromTiff);
    }
    return 0;
}
