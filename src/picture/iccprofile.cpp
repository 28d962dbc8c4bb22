#include "picture/iccprofile.h"

#include "picture/bytereader.h"

#include <QIODevice>

#include <array>
#include <cstring>

namespace IccProfile
{

namespace
{

quint32 bigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const uchar*>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

constexpr qsizetype HeaderBytes = 128;
constexpr int MaxSegments = 4096; // as JpegCheck refuses more
constexpr char IccMarker[] = "ICC_PROFILE"; // with its terminating zero: 12 bytes

} // namespace

bool plausible(QByteArray& icc)
{
    if (icc.size() < HeaderBytes + 4 || icc.size() > MaxBytes)
        return false;
    const quint32 declared = bigEndian32(icc.constData());
    if (declared < HeaderBytes + 4 || declared > quint32(icc.size()))
        return false;
    // A profile with padding after it is still whole.
    icc.truncate(qsizetype(declared));
    if (std::memcmp(icc.constData() + 36, "acsp", 4) != 0)
        return false;
    const quint32 tags = bigEndian32(icc.constData() + HeaderBytes);
    return tags <= (declared - HeaderBytes - 4) / 12;
}

JpegColour fromJpeg(QIODevice& device)
{
    JpegColour colour;
    if (!device.seek(0))
        return colour;
    std::array<QByteArray, 256> chunks;
    int chunkCount = 0;
    qsizetype total = 0;
    bool consistent = true;
    {
        ByteReader in(device);
        if (in.get() != 0xFF || in.get() != 0xD8) {
            device.seek(0);
            return colour;
        }
        for (int segment = 0; segment < MaxSegments; ++segment) {
            int marker = in.get();
            if (marker != 0xFF)
                break;
            marker = in.skipRun(0xFF, 64);
            // The first scan, the end, or a marker without a length: the
            // profile comes before all of these.
            if (marker < 0 || marker == 0xDA || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD8)
                || marker == 0x01)
                break;
            const int high = in.get(), low = in.get();
            if (high < 0 || low < 0)
                break;
            const int length = high << 8 | low;
            if (length < 2)
                break;
            const qint64 body = length - 2;
            if (marker == 0xE2 && body > 14) {
                const QByteArray bytes = in.read(body);
                if (bytes.size() != body)
                    break;
                if (std::memcmp(bytes.constData(), IccMarker, sizeof IccMarker) != 0)
                    continue;
                const int sequence = uchar(bytes[12]), count = uchar(bytes[13]);
                if (sequence == 0 || sequence > count || (chunkCount != 0 && count != chunkCount)
                    || !chunks[std::size_t(sequence)].isNull()) {
                    consistent = false;
                    continue;
                }
                chunkCount = count;
                chunks[std::size_t(sequence)] = bytes.mid(14);
                total += body - 14;
            } else if (marker == 0xEE && body >= 12) {
                const QByteArray bytes = in.read(body);
                if (bytes.size() != body)
                    break;
                if (std::memcmp(bytes.constData(), "Adobe", 5) == 0)
                    colour.adobeTransform = uchar(bytes[11]);
            } else if (!in.skip(body)) {
                break;
            }
        }
    }
    device.seek(0);
    if (!consistent || chunkCount == 0 || total > MaxBytes)
        return colour;
    QByteArray icc;
    icc.reserve(total);
    for (int sequence = 1; sequence <= chunkCount; ++sequence) {
        // A missing piece leaves no profile to read.
        if (chunks[std::size_t(sequence)].isNull())
            return colour;
        icc += chunks[std::size_t(sequence)];
    }
    if (plausible(icc))
        colour.icc = std::move(icc);
    return colour;
}

} // namespace IccProfile
