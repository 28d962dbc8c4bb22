// JpegCheck's marker walk over a file held in memory.
#include "fuzzsupport.h"

#include "picture/jpegcheck.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegCheck::Shape shape;
    {
        fuzzsupport::CpuLimit limit("JpegCheck::inspect");
        shape = JpegCheck::inspect(buffer);
    }
    fuzzsupport::require(buffer.pos() == 0, "JpegCheck::inspect leaves the device at its start");
    // The codec walks the device its caller judged: a second walk must see the same.
    const JpegCheck::Shape again = JpegCheck::inspect(buffer);
    fuzzsupport::require(again.complete == shape.complete && again.frame == shape.frame
            && again.coefficientBytes == shape.coefficientBytes,
        "JpegCheck::inspect gives one verdict for one file");
    fuzzsupport::require(!shape.segmentFlood || !shape.complete, "a segment flood is never complete");
    fuzzsupport::require(!shape.scanFlood || !shape.complete, "a scan flood is never complete");
    fuzzsupport::require(shape.coefficientBytes >= 0, "JpegCheck::inspect counts no negative memory");
    return 0;
}
