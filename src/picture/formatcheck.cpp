#include "picture/formatcheck.h"

#include "picture/heifdecoder.h"

#include <QIODevice>

namespace FormatCheck
{
namespace
{

quint32 big32(const QByteArray& bytes, int at)
{
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16
        | quint32(uchar(bytes[at + 2])) << 8 | uchar(bytes[at + 3]);
}

quint32 little32(const QByteArray& bytes, int at)
{
    return quint32(uchar(bytes[at + 3])) << 24 | quint32(uchar(bytes[at + 2])) << 16
        | quint32(uchar(bytes[at + 1])) << 8 | uchar(bytes[at]);
}

int little16(const QByteArray& bytes, int at)
{
    return uchar(bytes[at + 1]) << 8 | uchar(bytes[at]);
}

// Chunk by chunk (length, type, data, checksum) to the end chunk; a handful
// of seeks for any PNG.
bool pngComplete(QIODevice& device)
{
    qint64 at = 8;
    const qint64 size = device.size();
    while (at + 12 <= size) {
        if (!device.seek(at))
            return false;
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            return false;
        if (chunk.mid(4, 4) == "IEND")
            return true;
        at += 12 + qint64(big32(chunk, 0));
    }
    return false;
}

// Skips a run of data sub-blocks (a length byte, then that many bytes, up
// to an empty one); false when the file ends first.
bool skipSubBlocks(QIODevice& device)
{
    char length = 0;
    while (device.getChar(&length)) {
        if (length == 0)
            return true;
        if (!device.seek(device.pos() + uchar(length)))
            return false;
    }
    return false;
}

// Only the first picture is shown: it must end within the file.
bool gifComplete(QIODevice& device)
{
    const QByteArray screen = device.read(13);
    if (screen.size() < 13)
        return false;
    const auto tableBytes = [](uchar flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    if (!device.seek(13 + tableBytes(uchar(screen[10]))))
        return false;
    char block = 0;
    while (device.getChar(&block)) {
        if (uchar(block) == 0x21) { // an extension: its label, then sub-blocks
            char label = 0;
            if (!device.getChar(&label) || !skipSubBlocks(device))
                return false;
        } else if (uchar(block) == 0x2c) { // the picture
            const QByteArray descriptor = device.read(9);
            if (descriptor.size() < 9 || !device.seek(device.pos() + tableBytes(uchar(descriptor[8])) + 1))
                return false;
            return skipSubBlocks(device);
        } else {
            return false; // the end, or something else, before any picture
        }
    }
    return false;
}

bool webpComplete(QIODevice& device)
{
    const QByteArray riff = device.read(12);
    return riff.size() == 12 && device.size() >= 8 + qint64(little32(riff, 4));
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
    // A size no decoder takes is refused by its size, not here.
    if (width > MaxSide || height > MaxSide)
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

// The orientation tag of the first directory of an EXIF block (a TIFF
// structure, after "Exif\0\0" in some writers' hands).
int exifOrientation(QByteArray exif)
{
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        exif.remove(0, 6);
    if (exif.size() < 8 || !(exif.startsWith("II") || exif.startsWith("MM")))
        return 1;
    const bool little = exif.startsWith("II");
    const auto number = [&](qint64 at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(uchar(exif[at + (little ? i : size - 1 - i)])) << (8 * i);
        return value;
    };
    const qint64 directory = number(4, 4);
    if (directory + 2 > exif.size())
        return 1;
    const qint64 entries = number(directory, 2);
    for (qint64 i = 0; i < entries && directory + 2 + 12 * (i + 1) <= exif.size(); ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (number(entry, 2) == 0x0112 && number(entry + 2, 2) == 3) { // orientation, SHORT
            const int value = int(number(entry + 8, 2));
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

// EXIF is small; a chunk claiming more is not read.
constexpr quint32 MaxExifBytes = 1 << 20;

int pngOrientation(QIODevice& device)
{
    qint64 at = 8;
    while (device.seek(at)) {
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            return 1;
        const quint32 length = big32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        if (type == "eXIf")
            return length <= MaxExifBytes ? exifOrientation(device.read(length)) : 1;
        if (type == "IDAT" || type == "IEND")
            return 1; // EXIF comes before the pixels when it is read at all
        at += 12 + qint64(length);
    }
    return 1;
}

int webpOrientation(QIODevice& device)
{
    qint64 at = 12;
    while (device.seek(at)) {
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            return 1;
        const quint32 length = little32(chunk, 4);
        if (chunk.startsWith("EXIF"))
            return length <= MaxExifBytes ? exifOrientation(device.read(length)) : 1;
        at += 8 + qint64(length) + (length & 1); // chunks are padded to even sizes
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

bool isComplete(QIODevice& device, Format format)
{
    bool complete = true;
    switch (format) {
    case Format::Png:
        complete = pngComplete(device);
        break;
    case Format::Gif:
        complete = gifComplete(device);
        break;
    case Format::Webp:
        complete = webpComplete(device);
        break;
    case Format::Bmp:
        complete = bmpComplete(device);
        break;
    case Format::Tiff:
        complete = tiffComplete(device);
        break;
    default:
        break;
    }
    device.seek(0);
    return complete;
}

int orientation(QIODevice& device, Format format)
{
    int value = 1;
    if (format == Format::Png)
        value = pngOrientation(device);
    else if (format == Format::Webp)
        value = webpOrientation(device);
    device.seek(0);
    return value;
}

} // namespace FormatCheck
