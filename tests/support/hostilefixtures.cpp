/*
 * Builds small image files whose headers or structures claim far more than their bytes hold. Two
 * functions make whole PNG and GIF files. The rest take an existing file's bytes and splice
 * repeated, empty or self-referring structures in at a fixed offset, copying everything else
 * unchanged. Those offsets assume the input begins with its format's signature and, for PNG, that
 * IHDR is the first chunk. The functions keep no state and may be called in any order.
 */
#include "support/hostilefixtures.h"

#include <QBuffer>
#include <QImage>

namespace testsupport
{

QByteArray pngClaiming(int w, int h)
{
    // Only sizes up to 64 are encoded for real. Larger claims encode an 8-pixel side, so
    // pngClaiming(100000, 100000) stays a few hundred bytes while its header says otherwise.
    QImage image(w <= 64 ? w : 8, h <= 64 ? h : 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // ihdr is where the chunk type starts. The width follows at +4 and the height at +8, each
    // big-endian, so 100000 is written as 00 01 86 A0.
    const qsizetype ihdr = bytes.indexOf("IHDR");
    for (int i = 0; i < 4; ++i) {
        bytes[ihdr + 4 + i] = char(w >> (24 - 8 * i));
        bytes[ihdr + 8 + i] = char(h >> (24 - 8 * i));
    }
    // PNG's CRC-32 is taken over the chunk type and the 13 data bytes, ihdr..ihdr+16. The result
    // goes at ihdr+17, straight after the data, so the altered header still passes its checksum.
    quint32 crc = 0xffffffff;
    for (qsizetype i = ihdr; i < ihdr + 17; ++i) {
        crc ^= uchar(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        bytes[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

namespace
{

void appendLittle16(QByteArray& bytes, int value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

} // namespace

QByteArray gifClaiming(int w, int h)
{
    QByteArray gif("GIF89a");
    // These are little-endian 16-bit fields, so only the low 16 bits of w and h survive.
    appendLittle16(gif, w);
    appendLittle16(gif, h);
    gif += QByteArray("\x80\x00\x00", 3); // a two-colour table follows
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += QByteArray("\x2c\x00\x00\x00\x00", 5); // the picture, at 0,0
    appendLittle16(gif, w);
    appendLittle16(gif, h);
    gif += QByteArray("\x00\x02\x02\x44\x01\x00\x3b", 7); // one pixel's data, the end
    return gif;
}

QByteArray withExifLoop(const QByteArray& jpeg, int orientation)
{
    // A two-entry IFD at offset 8 whose sub-IFD pointer and next link both name offset 8. That
    // makes 38 bytes: an 8-byte header, a 2-byte count, two 12-byte entries and a 4-byte link.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x02\0", 2); // two entries
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // orientation, SHORT, 1
    tiff += char(orientation & 0xff);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray("\x69\x87\x04\0\x01\0\0\0\x08\0\0\0", 12); // EXIF IFD at 8: itself
    tiff += QByteArray("\x08\0\0\0", 4); // the next IFD at 8: itself again
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes: 44 bytes of payload give a length of 46.
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

QByteArray withCommentFlood(const QByteArray& jpeg, int count)
{
    QByteArray comments;
    // Each segment is 4 bytes: the FF FE marker and a length of 2, which covers the length field
    // alone, so there is no body.
    comments.reserve(qsizetype(count) * 4);
    for (int i = 0; i < count; ++i)
        comments += QByteArray("\xff\xfe\x00\x02", 4);
    return jpeg.left(2) + comments + jpeg.mid(2);
}

QByteArray withFillBytes(const QByteArray& jpeg, qint64 count)
{
    // mid(2) begins with the next marker's 0xFF, so the inserted bytes land between SOI and that
    // marker.
    return jpeg.left(2) + QByteArray(qsizetype(count), '\xff') + jpeg.mid(2);
}

namespace
{

void appendBig32(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xff);
}

} // namespace

QByteArray withPngChunkFlood(const QByteArray& png, int count)
{
    // Alike, so one checksum does for all: that of the type alone.
    QByteArray chunk;
    appendBig32(chunk, 0);
    chunk += "tEXt";
    appendBig32(chunk, 0x9642c585);
    // 33 bytes: the 8-byte signature, IHDR's length and type (8), its 13 data bytes and its 4-byte
    // CRC.
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    return png.left(afterHeader) + chunk.repeated(count) + png.mid(afterHeader);
}

QByteArray withGifSubBlockFlood(const QByteArray& gif, int count)
{
    const uchar flags = uchar(gif[10]);
    // 13 is the 6-byte signature plus the 7-byte screen descriptor. Flag bit 0x80 marks a global
    // colour table of 3 << (n + 1) bytes. With gifClaiming's flags 0x80 that is 6 bytes, so the
    // comment goes in at offset 19.
    const qsizetype afterTable = 13 + (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
    // Each sub-block is a length byte of 1 and one data byte; the final zero byte ends the
    // extension.
    const QByteArray comment = QByteArray("\x21\xfe", 2) + QByteArray("\x01x", 2).repeated(count) + '\0';
    return gif.left(afterTable) + comment + gif.mid(afterTable);
}

QByteArray withWebpChunkFlood(const QByteArray& webp, int count)
{
    QByteArray flooded = webp + QByteArray("JUNK\0\0\0\0", 8).repeated(count);
    // The RIFF size at offset 4 is the file size minus the 8-byte tag and size field, written
    // little-endian. A 100-byte file with three chunks becomes 124 bytes and states 116.
    const quint32 riff = quint32(flooded.size() - 8);
    for (int i = 0; i < 4; ++i)
        flooded[4 + i] = char((riff >> (8 * i)) & 0xff);
    return flooded;
}

} // namespace testsupport
