// The list's header reader: the facts of a file of any format (its date
// taken from EXIF, its size, its turn), and the same bytes read as the TIFF
// data of an EXIF block.
#include "fuzzsupport.h"

#include "picture/picturefacts.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PictureFacts::Facts facts;
    {
        fuzzsupport::CpuLimit limit("PictureFacts::read");
        facts = PictureFacts::read(buffer);
    }
    fuzzsupport::require(facts.orientation >= 1 && facts.orientation <= 8, "the orientation is 1 to 8");
    fuzzsupport::require(
        facts.taken.source != PictureFacts::DateSource::FileDate, "a header gives no file date");
    PictureFacts::TakenDate taken;
    {
        fuzzsupport::CpuLimit limit("PictureFacts::takenFromTiff");
        taken = PictureFacts::takenFromTiff(bytes);
    }
    fuzzsupport::require(!taken.known() || taken.fromPicture(), "a date comes from the picture");
    return 0;
}
