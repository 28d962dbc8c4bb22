// JpegCheck's marker walk over a file held in memory.
#include "fuzzsupport.h"

#include "picture/jpegcheck.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool complete = false;
    {
        fuzzsupport::CpuLimit limit("JpegCheck::isComplete");
        complete = JpegCheck::isComplete(buffer);
    }
    fuzzsupport::require(buffer.pos() == 0, "JpegCheck::isComplete leaves the device at its start");
    JpegCheck::Shape shape;
    {
        fuzzsupport::CpuLimit limit("JpegCheck::inspect");
        shape = JpegCheck::inspect(buffer);
    }
    fuzzsupport::require(shape.complete == complete, "JpegCheck::inspect and isComplete agree");
    fuzzsupport::require(!shape.segmentFlood || !shape.complete, "a segment flood is never complete");
    fuzzsupport::require(!shape.scanFlood || !shape.complete, "a scan flood is never complete");
    fuzzsupport::require(shape.coefficientBytes >= 0, "JpegCheck::inspect counts no negative memory");
    return 0;
}
