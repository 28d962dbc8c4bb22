// FormatCheck: the format told from the first bytes, then every format's
// walk (what is wrong with the file) and orientation reader over the same
// bytes, whatever the format detected (each must take anything).
#include "fuzzsupport.h"

#include "picture/formatcheck.h"

#include <QBuffer>

using FormatCheck::Format;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    {
        fuzzsupport::CpuLimit limit("FormatCheck::detect");
        // PictureFile shows it the first 64 bytes.
        FormatCheck::detect(bytes.left(64));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    for (const Format format : { Format::Unknown, Format::Jpeg, Format::Png, Format::Gif, Format::Bmp,
             Format::Webp, Format::Tiff, Format::Heif }) {
        {
            fuzzsupport::CpuLimit limit("FormatCheck::fault");
            FormatCheck::fault(buffer, format);
        }
        fuzzsupport::require(buffer.pos() == 0, "FormatCheck::fault leaves the device at its start");
        int orientation = 0;
        {
            fuzzsupport::CpuLimit limit("FormatCheck::orientation");
            orientation = FormatCheck::orientation(buffer, format);
        }
        fuzzsupport::require(buffer.pos() == 0, "FormatCheck::orientation leaves the device at its start");
        fuzzsupport::require(orientation >= 1 && orientation <= 8, "FormatCheck::orientation is 1 to 8");
    }
    return 0;
}
