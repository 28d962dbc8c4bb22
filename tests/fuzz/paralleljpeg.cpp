// The two-thread JPEG reader and its marker parser. The first byte chooses
// the decode: bits 0-1 the scale numerator (1 to 4), bit 2 a second thread;
// the rest is the JPEG.
#include "fuzzsupport.h"

#include "picture/decodebudget.h"
#include "picture/jpegscan.h"
#include "picture/paralleljpeg.h"
#include "picture/picturefile.h"

#include <memory>

namespace
{

// What PictureFile lets through to this decoder: a stored size within
// MaxPixels and the picture handed back with the second thread's share
// within the decode budget. Anything larger never reaches it.
bool withinBudget(const JpegScan::Frame& frame, int scale)
{
    const QSize stored(frame.width, frame.height);
    if (qint64(stored.width()) * stored.height() > PictureFile::MaxPixels)
        return false;
    const qint64 out = qint64((stored.width() * qint64(scale) + 7) / 8)
        * ((stored.height() * qint64(scale) + 7) / 8) * PictureFile::BytesPerPixel;
    return out + ParallelJpeg::workingBytes(stored, scale) <= DecodeBudget::Bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int scale = 1 + (data[0] & 3);
    const bool secondThread = (data[0] & 4) != 0;
    const uint8_t* jpeg = data + 1;
    const std::size_t length = size - 1;

    // Its Huffman tables are too big for the stack, as in the decoder.
    const auto frame = std::make_unique<JpegScan::Frame>();
    bool parsed = false;
    {
        fuzzsupport::CpuLimit limit("JpegScan::parse");
        parsed = JpegScan::parse(jpeg, length, *frame);
    }
    if (!parsed || !withinBudget(*frame, scale))
        return 0;

    ParallelJpeg::Result result;
    {
        fuzzsupport::CpuLimit limit(
            secondThread ? "ParallelJpeg::decode, two threads" : "ParallelJpeg::decode");
        result = ParallelJpeg::decode(jpeg, length, scale, {}, secondThread);
    }
    if (result.outcome == ParallelJpeg::Outcome::Done) {
        // As libjpeg sizes a decode shrunk by scale/8.
        const QSize expected(
            int((qint64(frame->width) * scale + 7) / 8), int((qint64(frame->height) * scale + 7) / 8));
        fuzzsupport::require(result.image.size() == expected && result.image.format() == QImage::Format_RGB32,
            "ParallelJpeg::decode hands back a picture of the size libjpeg gives");
    } else {
        fuzzsupport::require(
            result.image.isNull(), "ParallelJpeg::decode hands back no picture when not done");
    }
    return 0;
}
