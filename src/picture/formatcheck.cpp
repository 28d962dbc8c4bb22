#include "picture/formatcheck.h"

#include "picture/bytereader.h"
#include "picture/exifthumbnail.h"
#include "picture/heifdecoder.h"
#include "picture/orientation.h"

#include <QIODevice>

#include <cstring>

namespace FormatCheck
{
namespace
{

quint32 little32(const QByteArray& bytes, int at)
{
    return quint32(uchar(bytes[at + 3])) << 24 | quint32(uchar(bytes[at + 2])) << 16
        | quint32(uchar(bytes[at + 1])) << 8 | uchar(bytes[at]);
}

int little16(const QByteArray& bytes, int at)
{
    return uchar(bytes[at + 1]) << 8 | uchar(bytes[at]);
}

// How a walk over a file's chunks ended.
enum class Walk { Whole, Cut, Flood };

quint32 big32(const char* bytes)
{
    return quint32(uchar(bytes[0])) << 24 | quint32(uchar(bytes[1])) << 16 | quint32(uchar(bytes[2])) << 8
        | uchar(bytes[3]);
}

quint32 little32(const char* bytes)
{
    return quint32(uchar(bytes[3])) << 24 | quint32(uchar(bytes[2])) << 16 | quint32(uchar(bytes[1])) << 8
        | uchar(bytes[0]);
}

// Chunk by chunk (length, type, data, checksum) to the end chunk.
Walk pngWalk(ByteReader& in)
{
    if (!in.skip(8))
        return Walk::Cut;
    for (int chunks = 0;; ++chunks) {
        char head[8];
        if (!in.read(head, 8))
            return Walk::Cut;
        const quint32 length = big32(head);
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return in.skip(qint64(length) + 4) ? Walk::Whole : Walk::Cut;
        if (chunks >= MaxChunks)
            return Walk::Flood;
        if (!in.skip(qint64(length) + 4))
            return Walk::Cut;
    }
}

// Skips a run of data sub-blocks (a length byte, then that many bytes, up
// to an empty one); false when the file ends first. A big GIF holds
// millions of them; at a few nanoseconds each in the buffer, no count is
// needed to keep this quick.
bool skipSubBlocks(ByteReader& in)
{
    for (;;) {
        const int length = in.get();
        if (length <= 0)
            return length == 0;
        if (!in.skip(length))
            return false;
    }
}

// Only the first picture is shown: it must end within the file.
bool gifComplete(ByteReader& in)
{
    char screen[13];
    if (!in.read(screen, 13))
        return false;
    const auto tableBytes = [](uchar flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    if (!in.skip(tableBytes(uchar(screen[10]))))
        return false;
    for (;;) {
        const int block = in.get();
        if (block == 0x21) { // an extension: its label, then sub-blocks
            if (in.get() < 0 || !skipSubBlocks(in))
                return false;
        } else if (block == 0x2c) { // the picture
            char descriptor[9];
            if (!in.read(descriptor, 9) || !in.skip(tableBytes(uchar(descriptor[8])) + 1))
                return false;
            return skipSubBlocks(in);
        } else {
            return false; // the end, or something else, before any picture
        }
    }
}

// The whole RIFF must be in the file; its chunks are counted.
Walk webpWalk(ByteReader& in)
{
    char riff[12];
    if (!in.read(riff, 12))
        return Walk::Cut;
    const qint64 end = 8 + qint64(little32(riff + 4));
    if (in.size() < end)
        return Walk::Cut;
    for (int chunks = 0; in.pos() + 8 <= end; ++chunks) {
        if (chunks >= MaxChunks)
            return Walk::Flood;
        char head[8];
        if (!in.read(head, 8))
            break;
        const quint32 length = little32(head + 4);
        if (!in.skip(qint64(length) + (length & 1))) // chunks are padded to even sizes
            break;
    }
    return Walk::Whole;
}

constexpr qint64 MaxSide = 1 << 24;

// Uncompressed rows are padded to four bytes; a compressed BMP states its
// pixel data's size.
bool bmpComplete(QIODevice& device)
{
    const QByteArray header = device.read(54);
    if (header.size() < 26)
        return false;
    const qint64 pixelsAt = little32(header, 10);
    const quint32 infoSize = little32(header, 14);
    if (infoSize < 40 || header.size() < 54)
        return device.size() > pixelsAt; // the old small header: something after it
    const qint64 width = qint32(little32(header, 18));
    const qint64 height = qAbs(qint64(qint32(little32(header, 22))));
    const int bits = little16(header, 28);
    const quint32 compression = little32(header, 30);
    const quint32 stated = little32(header, 34);
    // A size or depth no decoder takes (a width below 1 too) is refused by
    // the decoder, not here; nor can it overflow the sum below.
    if (width < 1 || width > MaxSide || height > MaxSide || bits < 1 || bits > 64)
        return true;
    qint64 pixelBytes = 0;
    if (compression == 0 || compression == 3 || compression == 6)
        pixelBytes = (width * bits + 31) / 32 * 4 * height;
    else
        pixelBytes = stated;
    return device.size() >= pixelsAt + pixelBytes;
}

// The first directory (where the size and the strips are listed) must be
// in the file; writers often put it at the end.
bool tiffComplete(QIODevice& device)
{
    const QByteArray header = device.read(8);
    if (header.size() < 8)
        return false;
    const bool little = header.startsWith("II");
    const auto number = [little](const QByteArray& bytes, int at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(uchar(bytes[at + (little ? i : size - 1 - i)])) << (8 * i);
        return value;
    };
    const qint64 directory = number(header, 4, 4);
    if (!device.seek(directory))
        return false;
    const QByteArray count = device.read(2);
    return count.size() == 2 && directory + 2 + 12 * qint64(number(count, 0, 2)) + 4 <= device.size();
}

// An EXIF block, after "Exif\0\0" in some writers' hands.
int exifOrientation(QByteArray exif)
{
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        exif.remove(0, 6);
    return Orientation::fromTiff(exif);
}

// EXIF is small; a chunk claiming more is not read.
constexpr quint32 MaxExifBytes = 1 << 20;

int pngOrientation(ByteReader& in)
{
    if (!in.skip(8))
        return 1;
    for (int chunks = 0; chunks < MaxChunks; ++chunks) {
        char head[8];
        if (!in.read(head, 8))
            return 1;
        const quint32 length = big32(head);
        const QByteArray type(head + 4, 4);
        if (type == "eXIf")
            return length <= MaxExifBytes ? exifOrientation(in.read(length)) : 1;
        if (type == "IDAT" || type == "IEND")
            return 1; // EXIF comes before the pixels when it is read at all
        if (!in.skip(qint64(length) + 4))
            return 1;
    }
    return 1;
}

int webpOrientation(ByteReader& in)
{
    if (!in.skip(12))
        return 1;
    for (int chunks = 0; chunks < MaxChunks; ++chunks) {
        char head[8];
        if (!in.read(head, 8))
            return 1;
        const quint32 length = little32(head + 4);
        if (std::memcmp(head, "EXIF", 4) == 0)
            return length <= MaxExifBytes ? exifOrientation(in.read(length)) : 1;
        if (!in.skip(qint64(length) + (length & 1)))
            return 1;
    }
    return 1;
}

} // namespace

Format detect(const QByteArray& head)
{
    if (head.startsWith(QByteArray("\xff\xd8", 2)))
        return Format::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return Format::Gif;
    if (head.startsWith("BM") && head.size() >= 18) {
        // The sizes its information header has ever had.
        const quint32 infoSize = little32(head, 14);
        for (const quint32 known : { 12u, 40u, 52u, 56u, 64u, 108u, 124u })
            if (infoSize == known)
                return Format::Bmp;
    }
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return Format::Webp;
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return Format::Tiff;
    if (HeifDecoder::recognises(head))
        return Format::Heif;
    return Format::Unknown;
}

QString fault(QIODevice& device, Format format)
{
    const QString incomplete = QStringLiteral("The picture is incomplete");
    const QString flood = QStringLiteral("The picture has too many chunks (over %1)").arg(MaxChunks);
    const auto verdict = [&](Walk walk) {
        return walk == Walk::Whole ? QString() : walk == Walk::Flood ? flood : incomplete;
    };
    QString found;
    device.seek(0);
    {
        ByteReader in(device);
        switch (format) {
        case Format::Png:
            found = verdict(pngWalk(in));
            break;
        case Format::Gif:
            found = gifComplete(in) ? QString() : incomplete;
            break;
        case Format::Webp:
            found = verdict(webpWalk(in));
            break;
        case Format::Bmp:
            found = bmpComplete(device) ? QString() : incomplete;
            break;
        case Format::Tiff:
            found = tiffComplete(device) ? QString() : incomplete;
            break;
        default:
            break;
        }
    }
    device.seek(0);
    return found;
}

bool isComplete(QIODevice& device, Format format)
{
    return fault(device, format).isEmpty();
}

int orientation(QIODevice& device, Format format)
{
    int value = 1;
    device.seek(0);
    if (format == Format::Jpeg) {
        value = ExifThumbnail::find(device).orientation;
    } else if (format == Format::Png || format == Format::Webp) {
        ByteReader in(device);
        value = format == Format::Png ? pngOrientation(in) : webpOrientation(in);
    }
    device.seek(0);
    return value;
}

} // namespace FormatCheck
