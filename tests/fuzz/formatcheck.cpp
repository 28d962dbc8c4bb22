// FormatCheck: the format told from the first bytes, then every format's
// walk (what is wrong with the file and its orientation) over the same
// bytes, whatever the format detected (each must take anything).
#include "fuzzsupport.h"

#include "picture/formatcheck.h"

#include <QBuffer>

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
    for (const PictureFormat format :
        { PictureFormat::Unknown, PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Gif,
            PictureFormat::Bmp, PictureFormat::Webp, PictureFormat::Tiff, PictureFormat::Heif }) {
        FormatCheck::Judgement judged;
        {
            fuzzsupport::CpuLimit limit("FormatCheck::judge");
            judged = FormatCheck::judge(buffer, format);
        }
        fuzzsupport::require(buffer.pos() == 0, "FormatCheck::judge leaves the device at its start");
        const int orientation = judged.orientation.value_or(1);
        fuzzsupport::require(
            orientation >= 1 && orientation <= 8, "FormatCheck::judge's orientation is 1 to 8");
    }
    return 0;
}
