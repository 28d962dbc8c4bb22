/*
 * Rewrites libjpeg-made JPEG files into unusual but parseable variants, and draws the synthetic
 * pictures fed to them. headerSegments lists the marker segments from after SOI through the first
 * SOS header. The header rewrites find DHT, SOF or DQT segments in that list and patch them, or
 * rebuild them with segment, leaving the coded data untouched. The scan and comment tools instead
 * search back from the last EOI marker.
 */
#include "support/jpeghostile.h"

#include "support/jpegfixtures.h"

namespace testsupport
{
namespace
{

int be16(const QByteArray& bytes, qsizetype at)
{
    return uchar(bytes[at]) << 8 | uchar(bytes[at + 1]);
}

QByteArray segment(uchar marker, const QByteArray& body)
{
    QByteArray out("\xff", 1);
    out += char(marker);
    // The length counts its own two bytes plus the body, but not the marker: a 64-byte body is
    // stated as 66.
    const int length = int(body.size()) + 2;
    out += char(length >> 8);
    out += char(length & 0xff);
    return out + body;
}

// Where each segment before the first scan's data starts, and its marker.
struct Segment {
    qsizetype at;
    uchar marker;
    qsizetype size; // marker, length and body
};

QList<Segment> headerSegments(const QByteArray& jpeg)
{
    QList<Segment> segments;
    // The walk starts after SOI. It stops at a byte other than 0xFF, when fewer than four bytes
    // remain, or after recording the first SOS, whose size then covers only its header and not the
    // coded data after it.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xff) {
        const uchar marker = uchar(jpeg[i + 1]);
        const qsizetype size = 2 + be16(jpeg, i + 2);
        segments.append({ i, marker, size });
        if (marker == 0xda)
            break;
        i += size;
    }
    return segments;
}

} // namespace

QByteArray multiScanJpegBytes(const QImage& image)
{
    return libjpegBytes(image, { .lumaH = 1, .lumaV = 1, .scanPerComponent = true });
}

QByteArray withUnusedHuffmanTable(const QByteArray& jpeg)
{
    QByteArray body(1, char(0x13)); // AC, table 3
    body += char(255); // 255 codes of length 1
    // Codes of length 1 leave room for just two symbols, so 255 of them cannot form a real code.
    body += QByteArray(15, '\0');
    for (int symbol = 0; symbol < 255; ++symbol)
        body += char(symbol);
    // The last listed segment is the first SOS, so the table goes in just before the scan, after
    // every other header segment.
    const qsizetype scan = headerSegments(jpeg).last().at;
    return jpeg.left(scan) + segment(0xc4, body) + jpeg.mid(scan);
}

QByteArray withAllOnesHuffmanCode(const QByteArray& jpeg)
{
    for (const Segment& s : headerSegments(jpeg)) {
        if (s.marker != 0xc4)
            continue;
        // The segment's first table: its class and number, 16 counts, the
        // symbols. One more symbol at the longest length in use.
        const qsizetype counts = s.at + 5;
        // longest is the last length with a nonzero count, and total is the symbol count, which
        // marks where this table's symbols end.
        int longest = 0, total = 0;
        for (int length = 1; length <= 16; ++length) {
            const int n = uchar(jpeg[counts + length - 1]);
            total += n;
            if (n)
                longest = length;
        }
        QByteArray body = jpeg.mid(s.at + 4, 17 + total);
        // body[0] is the class and number byte, so body[length] is the count for that length. If
        // longest is 16, the count of 16-bit codes rises by one.
        body[longest] = char(uchar(body[longest]) + 1);
        body += char(0); // its symbol: never decoded
        // rest holds any further tables in the same segment, kept after the changed one; segment
        // restates the length, which grows by the one added symbol.
        QByteArray rest = jpeg.mid(s.at + 4 + 17 + total, s.size - 4 - 17 - total);
        return jpeg.left(s.at) + segment(0xc4, body + rest) + jpeg.mid(s.at + s.size);
    }
    // The file is returned unchanged when no DHT comes before the scan.
    return jpeg;
}

QByteArray withSampling(QByteArray jpeg, int index, int h, int v)
{
    for (const Segment& s : headerSegments(jpeg)) {
        if (s.marker == 0xc0 || s.marker == 0xc1 || s.marker == 0xc2)
            jpeg[s.at + 4 + 6 + 3 * index + 1] = char(h << 4 | v);
    }
    return jpeg;
}

QByteArray withQuantisation16(const QByteArray& jpeg, int value)
{
    QByteArray out = jpeg.left(2);
    qsizetype end = 2;
    for (const Segment& s : headerSegments(jpeg)) {
        end = s.at + s.size;
        if (s.marker != 0xdb) {
            out += jpeg.mid(s.at, s.size);
            continue;
        }
        QByteArray body;
        qsizetype at = s.at + 4;
        // A DQT segment may hold several tables. Each is skipped by its own precision, 65 or 129
        // bytes, and replaced by a 16-bit table with the same id and all 64 entries set to value.
        while (at < s.at + s.size) {
            const int precision = uchar(jpeg[at]) >> 4, id = uchar(jpeg[at]) & 15;
            body += char(0x10 | id);
            for (int k = 0; k < 64; ++k) {
                body += char(value >> 8);
                body += char(value & 0xff);
            }
            at += 1 + (precision ? 128 : 64);
        }
        // A segment holding one 8-bit table, length 67, becomes length 131.
        out += segment(0xdb, body);
    }
    // end is where the SOS header ends, so the coded data and everything after it follow
    // unchanged. If no segment is found, end stays 2 and the file comes back whole.
    return out + jpeg.mid(end);
}

QByteArray withLastScanRepeated(const QByteArray& jpeg, int count)
{
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xff\xd9", 2));
    // Searching back from EOI finds the last SOS. Byte stuffing keeps the pair FF DA out of coded
    // data.
    const qsizetype last = jpeg.lastIndexOf(QByteArray("\xff\xda", 2), end);
    if (end < 0 || last < 0)
        return jpeg;
    const QByteArray scan = jpeg.mid(last, end - last);
    // left(end) already holds one copy, so a count of 2 leaves the scan there three times.
    return jpeg.left(end) + scan.repeated(count) + jpeg.mid(end);
}

QByteArray withCommentFloodAtEnd(const QByteArray& jpeg, int count)
{
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xff\xd9", 2));
    // Empty 4-byte comment segments go between the last scan's data and EOI.
    return jpeg.left(end) + QByteArray("\xff\xfe\x00\x02", 4).repeated(count) + jpeg.mid(end);
}

QImage blockCheckerboard(int w, int h, bool grey)
{
    QImage image(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The squares are 4 pixels wide, black at the origin: (4,0) is white and (4,4) black,
            // so each 8 x 8 block holds a 2 x 2 checker.
            const uchar value = ((x / 4 + y / 4) & 1) ? 255 : 0;
            if (grey)
                line[x] = value;
            else
                reinterpret_cast<QRgb*>(line)[x] = qRgb(value, value, value);
        }
    }
    return image;
}

QImage colourTestCard(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb blue = qRgb(20, 40, 230), yellow = qRgb(255, 250, 0);
    const QRgb bars[] = { qRgb(230, 20, 20), qRgb(20, 200, 40), qRgb(220, 0, 220) };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb colour = blue;
            if (y % 53 < 6 || x % 71 < 6 || (x + 2 * y) % 97 < 6)
                colour = yellow;
            else if (y > h * 3 / 4)
                colour = bars[(x * 3 / w) % 3];
            line[x] = colour;
        }
    }
    return image;
}

} // namespace testsupport
