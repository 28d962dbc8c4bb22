#include "picture/formatcheck.h"

#include "picture/bytereader.h"
#include "picture/heifdecoder.h"
#include "picture/orientation.h"

#include <QIODevice>

#include <climits>
#include <cstring>

namespace FormatCheck
{
namespace
{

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

int little16(const char* bytes)
{
    return uchar(bytes[1]) << 8 | uchar(bytes[0]);
}

// EXIF is small; a chunk claiming more is not read.
constexpr quint32 MaxExifBytes = 1 << 20;

// How a walk over a file's chunks ended, the first EXIF chunk's TIFF data
// and the orientation it gives (1 when there is none), and the picture's
// size from its header chunk.
struct Chunks {
    Walk walk = Walk::Whole;
    int orientation = 1;
    QByteArray tiff;
    QSize size;
};

// What the walks do: judge the whole file, or read its header only (the
// size and the EXIF block) and stop there.
enum class Reach { WholeFile, HeaderOnly };

// Keeps an EXIF chunk's data as TIFF data (some writers start it with
// "Exif\0\0") and its orientation.
void takeExif(Chunks& found, QByteArray exif)
{
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        exif.remove(0, 6);
    found.orientation = Orientation::fromTiff(exif);
    found.tiff = std::move(exif);
}

// Chunk by chunk (length, type, data, checksum) to the end chunk. The
// first eXIf chunk before the pixels gives the orientation (EXIF comes
// before them when it is read at all); the header chunk gives the size.
Chunks pngWalk(ByteReader& in, Reach reach = Reach::WholeFile)
{
    Chunks found;
    if (!in.skip(8)) {
        found.walk = Walk::Cut;
        return found;
    }
    bool seeking = true; // for the eXIf chunk
    for (int chunks = 0;; ++chunks) {
        if (!seeking && reach == Reach::HeaderOnly)
            return found;
        char head[8];
        if (!in.read(head, 8)) {
            found.walk = Walk::Cut;
            return found;
        }
        const quint32 length = big32(head);
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            found.walk = in.skip(qint64(length) + 4) ? Walk::Whole : Walk::Cut;
            return found;
        }
        if (chunks >= MaxChunks) {
            found.walk = Walk::Flood;
            return found;
        }
        qint64 rest = qint64(length) + 4;
        if (chunks == 0 && std::memcmp(head + 4, "IHDR", 4) == 0 && length >= 8) {
            char size[8];
            if (!in.read(size, 8)) {
                found.walk = Walk::Cut;
                return found;
            }
            found.size = QSize(int(std::min<quint32>(big32(size), INT_MAX)),
                int(std::min<quint32>(big32(size + 4), INT_MAX)));
            rest -= 8;
        } else if (seeking && std::memcmp(head + 4, "eXIf", 4) == 0) {
            seeking = false;
            if (length <= MaxExifBytes) {
                takeExif(found, in.read(length));
                rest = 4;
            }
        } else if (std::memcmp(head + 4, "IDAT", 4) == 0) {
            seeking = false;
        }
        if (!in.skip(rest)) {
            found.walk = Walk::Cut;
            return found;
        }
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

// The canvas of an extended WebP (VP8X), or the frame of a simple lossy
// (VP8) or lossless (VP8L) one, from the first ten bytes of its chunk.
QSize webpSize(const char* type, const uchar* p)
{
    const auto little24 = [](const uchar* b) { return int(b[0] | b[1] << 8 | b[2] << 16); };
    if (std::memcmp(type, "VP8X", 4) == 0)
        return QSize(little24(p + 4) + 1, little24(p + 7) + 1);
    if (std::memcmp(type, "VP8 ", 4) == 0 && p[3] == 0x9d && p[4] == 0x01 && p[5] == 0x2a)
        return QSize((p[6] | p[7] << 8) & 0x3fff, (p[8] | p[9] << 8) & 0x3fff);
    if (std::memcmp(type, "VP8L", 4) == 0 && p[0] == 0x2f) {
        const quint32 bits = quint32(p[1]) | quint32(p[2]) << 8 | quint32(p[3]) << 16 | quint32(p[4]) << 24;
        return QSize(int(bits & 0x3fff) + 1, int((bits >> 14) & 0x3fff) + 1);
    }
    return {};
}

// The whole RIFF must be in the file; its chunks are counted. The first
// EXIF chunk gives the orientation, wherever it is; the first picture or
// canvas chunk the size.
Chunks webpWalk(ByteReader& in, Reach reach = Reach::WholeFile)
{
    Chunks found;
    char riff[12];
    if (!in.read(riff, 12)) {
        found.walk = Walk::Cut;
        return found;
    }
    const qint64 end = 8 + qint64(little32(riff + 4));
    bool judging = in.size() >= end && reach == Reach::WholeFile; // the chunks inside the RIFF are counted
    if (in.size() < end)
        found.walk = Walk::Cut;
    bool seeking = true; // for the EXIF chunk
    for (int chunks = 0;; ++chunks) {
        judging = judging && in.pos() + 8 <= end;
        if (!judging && !seeking)
            break;
        if (chunks >= MaxChunks) {
            if (judging)
                found.walk = Walk::Flood;
            break;
        }
        char head[8];
        if (!in.read(head, 8))
            break;
        const quint32 length = little32(head + 4);
        qint64 rest = qint64(length) + (length & 1); // chunks are padded to even sizes
        if (seeking && std::memcmp(head, "EXIF", 4) == 0) {
            seeking = false;
            if (length <= MaxExifBytes) {
                takeExif(found, in.read(length));
                rest = length & 1;
            }
        } else if (!found.size.isValid() && length >= 10
            && (std::memcmp(head, "VP8", 3) == 0 && (head[3] == 'X' || head[3] == ' ' || head[3] == 'L'))) {
            uchar first[10];
            if (!in.read(reinterpret_cast<char*>(first), 10))
                break;
            found.size = webpSize(head, first);
            rest -= 10;
        }
        if (!in.skip(rest))
            break;
    }
    return found;
}

constexpr qint64 MaxSide = 1 << 24;

// Uncompressed rows are padded to four bytes; a compressed BMP states its
// pixel data's size.
bool bmpComplete(QIODevice& device)
{
    const QByteArray header = device.read(54);
    if (header.size() < 26)
        return false;
    const qint64 pixelsAt = little32(header.constData() + 10);
    const quint32 infoSize = little32(header.constData() + 14);
    if (infoSize < 40 || header.size() < 54)
        return device.size() > pixelsAt; // the old small header: something after it
    const qint64 width = qint32(little32(header.constData() + 18));
    const qint64 height = qAbs(qint64(qint32(little32(header.constData() + 22))));
    const int bits = little16(header.constData() + 28);
    const quint32 compression = little32(header.constData() + 30);
    const quint32 stated = little32(header.constData() + 34);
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

} // namespace

PictureFormat detect(const QByteArray& head)
{
    if (head.startsWith(QByteArray("\xff\xd8", 2)))
        return PictureFormat::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (head.startsWith("BM") && head.size() >= 18) {
        // The sizes its information header has ever had.
        const quint32 infoSize = little32(head.constData() + 14);
        for (const quint32 known : { 12u, 40u, 52u, 56u, 64u, 108u, 124u })
            if (infoSize == known)
                return PictureFormat::Bmp;
    }
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return PictureFormat::Webp;
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return PictureFormat::Tiff;
    if (HeifDecoder::recognises(head))
        return PictureFormat::Heif;
    return PictureFormat::Unknown;
}

Judgement judge(QIODevice& device, PictureFormat format)
{
    const QString incomplete = QStringLiteral("The picture is incomplete");
    const auto verdict = [&](Walk walk) {
        return walk == Walk::Whole ? QString()
            : walk == Walk::Flood ? QStringLiteral("The picture has too many chunks (over %1)").arg(MaxChunks)
                                  : incomplete;
    };
    Judgement found;
    device.seek(0);
    switch (format) {
    case PictureFormat::Jpeg:
        found.jpeg = JpegCheck::inspect(device);
        found.orientation = Orientation::fromTiff(found.jpeg->head.exif);
        break;
    case PictureFormat::Png:
    case PictureFormat::Webp: {
        ByteReader in(device);
        const Chunks chunks = format == PictureFormat::Png ? pngWalk(in) : webpWalk(in);
        found.fault = verdict(chunks.walk);
        found.orientation = chunks.orientation;
        break;
    }
    case PictureFormat::Gif: {
        ByteReader in(device);
        found.fault = gifComplete(in) ? QString() : incomplete;
        break;
    }
    case PictureFormat::Bmp:
        found.fault = bmpComplete(device) ? QString() : incomplete;
        break;
    case PictureFormat::Tiff:
        found.fault = tiffComplete(device) ? QString() : incomplete;
        break;
    default:
        break;
    }
    device.seek(0);
    return found;
}

Header header(QIODevice& device, PictureFormat format)
{
    Header found;
    if (format != PictureFormat::Png && format != PictureFormat::Webp)
        return found;
    device.seek(0);
    ByteReader in(device);
    Chunks chunks
        = format == PictureFormat::Png ? pngWalk(in, Reach::HeaderOnly) : webpWalk(in, Reach::HeaderOnly);
    found.tiff = std::move(chunks.tiff);
    found.size = chunks.size;
    device.seek(0);
    return found;
}

} // namespace FormatCheck
