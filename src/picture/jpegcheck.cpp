#include "picture/jpegcheck.h"

#include "picture/bytereader.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace JpegCheck
{

namespace
{

// A big-endian 16-bit value; -1 at the end of the data.
int readWord(ByteReader& in)
{
    const int hi = in.get(), lo = in.get();
    return hi < 0 || lo < 0 ? -1 : (hi << 8) | lo;
}

qint64 roundUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Each component of the frame: its id and its blocks.
struct FrameComponent {
    int id = -1;
    qint64 blocks = 0;
};

// Reads the components of a frame header (after the size) and works out the
// coefficients' memory as the decoder lays them out; the bytes read.
int readComponents(ByteReader& in, Shape& shape, std::array<FrameComponent, 4>& components)
{
    const int count = in.get();
    if (count < 1 || count > 4)
        return -1;
    int sampling[4][2] = {};
    int maxH = 1, maxV = 1;
    for (int i = 0; i < count; ++i) {
        const int id = in.get(), hv = in.get(), table = in.get();
        if (id < 0 || hv < 0 || table < 0)
            return -1;
        components[std::size_t(i)].id = id;
        sampling[i][0] = std::max(1, hv >> 4);
        sampling[i][1] = std::max(1, hv & 15);
        maxH = std::max(maxH, sampling[i][0]);
        maxV = std::max(maxV, sampling[i][1]);
    }
    const qint64 width = shape.frame.width(), height = shape.frame.height();
    for (int i = 0; i < count; ++i) {
        const auto [h, v] = sampling[i];
        const qint64 blocksWide = roundUp((width * h + maxH * 8 - 1) / (maxH * 8), h);
        const qint64 blocksHigh = roundUp((height * v + maxV * 8 - 1) / (maxV * 8), v);
        components[std::size_t(i)].blocks = blocksWide * blocksHigh;
        shape.coefficientBytes += blocksWide * blocksHigh * 64 * 2;
    }
    return 1 + 3 * count;
}

bool walk(ByteReader& in, Shape& shape)
{
    int segments = 0;
    int frameComponents = 0;
    std::array<FrameComponent, 4> components;
    bool frameSeen = false;
    if (in.get() != 0xFF || in.get() != 0xD8)
        return false;
    for (;;) {
        // The next marker: 0xFF, any fill bytes, the code. Stray bytes
        // between segments are passed over, as decoders do.
        if (!in.findFF())
            return false;
        in.get();
        int code = in.get();
        while (code == 0xFF)
            code = in.get();
        if (code < 0)
            return false;
        const bool restart = code >= 0xD0 && code <= 0xD7;
        if (code == 0x00 || code == 0x01 || restart)
            continue; // a stuffed zero or restart inside a scan; no length follows
        if (code == 0xD9)
            return true; // end of image
        if (code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE)
            shape.progressive = shape.multipleScans = true;
        const bool frame = isFrameHeader(code) && !frameSeen;
        if (++segments > MaxSegments) {
            shape.segmentFlood = true;
            return false;
        }
        const int length = readWord(in);
        if (length < 2)
            return false;
        int read = 2;
        if (frame) {
            // Precision, then height and width.
            frameSeen = true;
            if (length < 7 || in.get() < 0)
                return false;
            const int height = readWord(in), width = readWord(in);
            if (height < 0 || width < 0)
                return false;
            shape.frame = QSize(width, height);
            const int componentBytes = readComponents(in, shape, components);
            if (componentBytes < 0)
                return false;
            frameComponents = (componentBytes - 1) / 3;
            read = 7 + componentBytes;
            if (length < read)
                return false;
        } else if (code == 0xDA) {
            // A first scan of fewer components than the frame has makes
            // the decoder gather the whole frame, as a progressive one does.
            const int inScan = in.get();
            if (inScan < 0)
                return false;
            read = 3;
            if (++shape.scans == 1 && inScan < frameComponents)
                shape.multipleScans = true;
            if (shape.scans > MaxScans) {
                shape.scanFlood = true;
                return false;
            }
            // The scan goes over every block of its components.
            for (int i = 0; i < inScan && read + 2 <= length; ++i, read += 2) {
                const int id = in.get();
                if (id < 0 || in.get() < 0)
                    return false;
                for (const FrameComponent& c : components)
                    if (c.id == id)
                        shape.scanBlocks += c.blocks;
            }
        }
        if (length < read || !in.skip(length - read))
            return false;
        // After a scan header (0xDA) comes entropy-coded data, which the
        // search for 0xFF walks through: inside it 0xFF is followed only by
        // a stuffed zero or a restart code, passed over above.
    }
}

} // namespace

bool isFrameHeader(int code)
{
    // 0xC0..0xCF, except the Huffman table (C4), the reserved JPG (C8) and
    // the arithmetic conditioning (CC) segments.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool Shape::tooManyScans() const
{
    return scanFlood || (multipleScans && scanBlocks > MaxScanBlocks);
}

Shape inspect(QIODevice& device)
{
    Shape shape;
    if (!device.seek(0))
        return shape;
    ByteReader in(device);
    shape.complete = walk(in, shape);
    device.seek(0);
    return shape;
}

} // namespace JpegCheck
