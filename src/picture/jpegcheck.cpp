#include "picture/jpegcheck.h"

#include "picture/bytereader.h"
#include "picture/iccprofile.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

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

// Gathers a Head from the segments a walk passes before the first scan.
class HeadGatherer
{
public:
    // How many of the segment's `body` bytes the walk should read and hand
    // to take() before it skips the rest; 0 to skip them all.
    qint64 wants(int code, qint64 body, bool frameSeen) const
    {
        if (code == 0xE1 && !frameSeen && !m_exifSeen)
            return body;
        if (code == 0xE2 && body > 14 && m_consistent)
            return body;
        // Only the transform: a flood of these copies nothing.
        if (code == 0xEE && body >= 12)
            return 12;
        return 0;
    }

    void take(int code, const QByteArray& body)
    {
        if (code == 0xE1) {
            if (body.startsWith(QByteArray("Exif\0\0", 6))) {
                m_exifSeen = true;
                m_head.exif = body.mid(6);
            }
        } else if (code == 0xE2) {
            takeProfilePiece(body);
        } else if (std::memcmp(body.constData(), "Adobe", 5) == 0) {
            m_head.adobeTransform = uchar(body[11]);
        }
    }

    void frame(QSize size) { m_head.frame = size; }

    Head finish()
    {
        if (m_consistent && m_pieceCount != 0 && m_total <= IccProfile::MaxBytes) {
            QByteArray icc;
            icc.reserve(m_total);
            for (int sequence = 1; sequence <= m_pieceCount; ++sequence) {
                // A missing piece leaves no profile to read.
                if (m_pieces[std::size_t(sequence)].isNull())
                    return m_head;
                icc += m_pieces[std::size_t(sequence)];
            }
            if (IccProfile::plausible(icc))
                m_head.icc = std::move(icc);
        }
        return m_head;
    }

private:
    void takeProfilePiece(const QByteArray& body)
    {
        static constexpr char marker[] = "ICC_PROFILE"; // with its zero: 12 bytes
        if (std::memcmp(body.constData(), marker, sizeof marker) != 0 || !m_consistent)
            return;
        const int sequence = uchar(body[12]), count = uchar(body[13]);
        if (sequence == 0 || sequence > count || (m_pieceCount != 0 && count != m_pieceCount)
            || !m_pieces[std::size_t(sequence)].isNull()) {
            m_consistent = false;
            m_pieces = {};
            return;
        }
        m_pieceCount = count;
        m_pieces[std::size_t(sequence)] = body.mid(14);
        m_total += body.size() - 14;
    }

    Head m_head;
    bool m_exifSeen = false;
    std::array<QByteArray, 256> m_pieces;
    int m_pieceCount = 0;
    qsizetype m_total = 0;
    bool m_consistent = true;
};

bool walk(ByteReader& in, Shape& shape, HeadGatherer& head)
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
            head.frame(shape.frame);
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
        } else if (const qint64 wanted = shape.scans == 0 ? head.wants(code, length - 2, frameSeen) : 0) {
            const QByteArray body = in.read(wanted);
            if (body.size() != wanted)
                return false;
            head.take(code, body);
            read = 2 + int(wanted);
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
    HeadGatherer head;
    shape.complete = walk(in, shape, head);
    shape.head = head.finish();
    device.seek(0);
    return shape;
}

Head readHead(QIODevice& device)
{
    HeadGatherer head;
    if (!device.seek(0))
        return head.finish();
    {
        ByteReader in(device);
        if (in.get() == 0xFF && in.get() == 0xD8) {
            bool frameSeen = false;
            for (int segments = 0; segments < MaxSegments; ++segments) {
                const qint64 left = MaxBytesBeforeScan - in.pos();
                if (left <= 0 || in.get() != 0xFF)
                    break;
                const int code = in.skipRun(0xFF, left); // fill bytes before the code
                if (code < 0 || code == 0xD9 || code == 0xDA)
                    break; // the first scan, or the end: nothing of the head comes later
                if (code == 0x01 || (code >= 0xD0 && code <= 0xD8))
                    continue; // markers without a length
                const int length = readWord(in);
                if (length < 2)
                    break;
                if (isFrameHeader(code) && !frameSeen) {
                    frameSeen = true;
                    uchar frame[5];
                    if (length < 7 || !in.read(reinterpret_cast<char*>(frame), 5))
                        break;
                    head.frame(QSize(frame[3] << 8 | frame[4], frame[1] << 8 | frame[2]));
                    if (!in.skip(length - 7))
                        break;
                } else {
                    const qint64 wanted = head.wants(code, length - 2, frameSeen);
                    const QByteArray body = in.read(wanted);
                    if (body.size() != wanted)
                        break;
                    if (wanted > 0)
                        head.take(code, body);
                    if (!in.skip(length - 2 - wanted))
                        break; // a segment running past the end
                }
            }
        }
    }
    device.seek(0);
    return head.finish();
}

} // namespace JpegCheck
