/*
 * Generates image bytes in code: a synthetic photograph, Qt-written files carrying an EXIF
 * orientation, little-endian EXIF TIFF blocks built by hand, a GIF written byte by byte, and HEIC
 * or AVIF through libheif. Formats other than PNG and WebP get their orientation through the
 * writer's transformation. For PNG and WebP the EXIF block is spliced into the encoded bytes by
 * pngWithExif and webpWithExif. heifClaiming encodes through heifBytes and patches the size fields
 * in that output, so a small picture claims a large one.
 */
#include "support/formatfixtures.h"

#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace testsupport
{

// Deterministic for a given seed: std::mt19937 gives the same sequence everywhere, so the same
// arguments give the same pixels.
QImage photographic(int w, int h, unsigned seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            // Noise spans -24..23. It is added in full to red and blue and halved for green, and
            // every channel is clamped to 0..255 before packing.
            const int noise = int(random() % 48) - 24;
            const int detail = int(40 * std::sin(x * 0.07) * std::cos(y * 0.05));
            const int r = int(200 * fx) + detail + noise;
            const int g = int(180 * fy) + noise / 2 + int(30 * std::sin((x + y) * 0.01));
            const int b = int(120 + 100 * std::sin(fx * 6 + fy * 3)) - detail / 2 + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

namespace
{

void appendLittle16(QByteArray& bytes, int value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

void appendLittle32(QByteArray& bytes, quint32 value)
{
    appendLittle16(bytes, int(value & 0xffff));
    appendLittle16(bytes, int(value >> 16));
}

void appendBig32(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xff);
}

// The reflected CRC-32 with polynomial 0xedb88320, started and finished by inverting all bits, as
// PNG uses after each chunk.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// An eXIf chunk right after the header chunk.
QByteArray pngWithExif(const QByteArray& png, const QByteArray& exif)
{
    QByteArray chunk;
    appendBig32(chunk, quint32(exif.size()));
    // The CRC covers the type and the data but not the length.
    const QByteArray typed = "eXIf" + exif;
    chunk += typed;
    appendBig32(chunk, crc32(typed));
    // The 8-byte signature, then the header chunk: 4 length, 4 type, 13 data and 4 CRC bytes, 33
    // in all. The input must begin with IHDR.
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    return png.left(afterHeader) + chunk + png.mid(afterHeader);
}

// The extended form: a VP8X chunk that announces EXIF, the picture's own
// chunk, then the EXIF chunk.
QByteArray webpWithExif(const QByteArray& webp, const QSize& size, const QByteArray& exif)
{
    // Expects a simple-form WebP: everything after its 12-byte RIFF header is kept as the
    // picture's chunk, and a new RIFF header is written around the result.
    QByteArray body("WEBP");
    body += "VP8X";
    appendLittle32(body, 10);
    body += QByteArray("\x08\0\0\0", 4); // EXIF present
    // Canvas width and height minus one, each as 24 bits little-endian. Example: 640 x 480 gives
    // 639 and 479.
    for (const int extent : { size.width() - 1, size.height() - 1 }) {
        body += char(extent & 0xff);
        body += char((extent >> 8) & 0xff);
        body += char((extent >> 16) & 0xff);
    }
    body += webp.mid(12);
    body += "EXIF";
    appendLittle32(body, quint32(exif.size()));
    body += exif;
    // RIFF chunks have even lengths, so an odd payload gets one pad byte that the size field does
    // not count.
    if (exif.size() % 2)
        body += '\0';
    QByteArray riff("RIFF");
    // The RIFF size counts everything after the size field itself, starting with the form type.
    appendLittle32(riff, quint32(body.size()));
    return riff + body;
}

} // namespace

QByteArray encodedBytes(const QImage& image, const char* format, int orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const QByteArray name = QByteArray(format).toUpper();
    const bool exifByHand = name == "PNG" || name == "WEBP";
    if (!exifByHand) {
        // The writer takes the turn that shows the picture upright and
        // stores its EXIF number.
        static const QImageIOHandler::Transformations turns[] = { QImageIOHandler::TransformationNone,
            QImageIOHandler::TransformationNone, QImageIOHandler::TransformationMirror,
            QImageIOHandler::TransformationRotate180, QImageIOHandler::TransformationFlip,
            QImageIOHandler::TransformationFlipAndRotate90, QImageIOHandler::TransformationRotate90,
            QImageIOHandler::TransformationMirrorAndRotate90, QImageIOHandler::TransformationRotate270 };
        // The table is indexed by the EXIF value and entry 0 is never reached. Values outside 1..8
        // are clamped, so 0 acts as 1 and 9 as 8. Example: 6 selects Rotate90.
        writer.setTransformation(turns[std::clamp(orientation, 1, 8)]);
    }
    writer.write(image);
    // Orientation 1 needs no EXIF, so PNG and WebP come back exactly as the writer produced them.
    if (!exifByHand || orientation == 1)
        return bytes;
    const QByteArray exif = exifOrientationTiff(orientation);
    return name == "PNG" ? pngWithExif(bytes, exif) : webpWithExif(bytes, image.size(), exif);
}

QByteArray exifTiff(const std::vector<ExifEntry>& entries, const QByteArray& thumbnail)
{
    const auto little16
        = [](QByteArray& bytes, quint32 value) { appendLittle16(bytes, int(value & 0xffff)); };
    const auto entry = [&](QByteArray& bytes, const ExifEntry& e) {
        little16(bytes, e.tag);
        little16(bytes, e.type);
        appendLittle32(bytes, 1);
        appendLittle32(bytes, e.type == 3 ? e.value & 0xffff : e.value); // a SHORT sits in the first two
    };
    // The TIFF header: II for little-endian, 42, and the first directory at offset 8.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    little16(tiff, quint32(entries.size()));
    for (const ExifEntry& e : entries)
        entry(tiff, e);
    if (thumbnail.isEmpty()) {
        appendLittle32(tiff, 0);
        return tiff;
    }
    // The second directory starts right after the 4-byte link to it. Example: two entries end at 8
    // + 2 + 24 = 34, so the directory sits at 38.
    const quint32 second = quint32(tiff.size()) + 4;
    appendLittle32(tiff, second);
    // Its three entries and its zero link take 2 + 36 + 4 bytes, so in that example the thumbnail
    // follows at 80.
    const quint32 data = second + 2 + 3 * 12 + 4;
    little16(tiff, 3);
    entry(tiff, { 0x0103, 3, 6 }); // compressed as JPEG
    entry(tiff, { 0x0201, 4, data });
    entry(tiff, { 0x0202, 4, quint32(thumbnail.size()) });
    appendLittle32(tiff, 0);
    return tiff + thumbnail;
}

QByteArray exifDateTiff(const std::vector<ExifText>& texts, int orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        appendLittle16(tiff, tag);
        appendLittle16(tiff, type);
        appendLittle32(tiff, count);
        appendLittle32(tiff, value);
    };
    // Header, count, two 12-byte entries and the zero link: 8 + 2 + 24 + 4 = 38, where the EXIF
    // directory begins.
    const quint32 exifDirectory = 8 + 2 + 2 * 12 + 4;
    appendLittle16(tiff, 2);
    entry(0x0112, 3, 1, quint32(orientation));
    entry(0x8769, 4, 1, exifDirectory);
    appendLittle32(tiff, 0);
    // Long strings follow the EXIF directory and its zero link. Example: with two texts they start
    // at 38 + 2 + 24 + 4 = 68, and each later one is offset by the bytes already queued.
    quint32 data = exifDirectory + 2 + quint32(texts.size()) * 12 + 4;
    QByteArray values;
    appendLittle16(tiff, int(texts.size()));
    for (const ExifText& text : texts) {
        const QByteArray value = text.text + '\0';
        // The count includes the NUL, so ab takes 3 bytes. A value of up to four bytes sits in the
        // entry itself, padded with NULs, and a longer one is given an offset into the value area.
        if (value.size() <= 4) {
            QByteArray inline4 = value.leftJustified(4, '\0');
            appendLittle16(tiff, text.tag);
            appendLittle16(tiff, 2);
            appendLittle32(tiff, quint32(value.size()));
            tiff += inline4;
        } else {
            entry(text.tag, 2, quint32(value.size()), data + quint32(values.size()));
            values += value;
        }
    }
    appendLittle32(tiff, 0);
    return tiff + values;
}

QByteArray encodedWithExif(const QImage& image, const char* format, const QByteArray& tiff)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    const QByteArray name = QByteArray(format).toUpper();
    if (name == "PNG")
        return pngWithExif(bytes, tiff);
    if (name == "WEBP")
        return webpWithExif(bytes, image.size(), tiff);
    // Any other format is treated as JPEG: an APP1 segment with the Exif header and two NULs goes
    // right after the two-byte start marker.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker.
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    return bytes.left(2) + app1 + payload + bytes.mid(2);
}

namespace
{

// LZW codes of nine bits, the table cleared before it would need ten: no
// compression, but every decoder reads it.
QByteArray lzwUncompressed(const std::vector<uchar>& indices)
{
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    // Codes are packed least significant bit first, as GIF requires. Whole bytes are flushed and
    // the leftover bits stay in bits.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            packed += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    const int clear = 256, end = 257;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // With 8-bit roots, codes stay 9 bits until the table reaches 512 entries. After a clear,
        // the first literal adds nothing and each later one adds an entry from 258. 250 literals
        // therefore leave the next free code at 507, still within 9 bits.
        if (i % 250 == 0)
            put(clear);
        put(indices[i]);
    }
    put(end);
    if (count > 0)
        packed += char(bits & 0xff);
    QByteArray blocks;
    // GIF data sub-blocks: a length byte of up to 255, then that many bytes. A zero-length block
    // ends the data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks += char(block.size());
        blocks += block;
    }
    return blocks + '\0';
}

} // namespace

QByteArray gifBytes(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Rounds each channel to six levels: 0 stays 0, 255 becomes 5, and 128 gives (640 + 127) / 255
    // = 3.
    const auto level = [](int value) { return (value * 5 + 127) / 255; };
    std::vector<uchar> indices;
    indices.reserve(std::size_t(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            indices.push_back(
                uchar(level(qRed(line[x])) * 36 + level(qGreen(line[x])) * 6 + level(qBlue(line[x]))));
    }
    QByteArray gif("GIF89a");
    appendLittle16(gif, image.width());
    appendLittle16(gif, image.height());
    gif += QByteArray("\xf7\x00\x00", 3); // a table of 256 colours follows
    for (int i = 0; i < 256; ++i) {
        // The index is red x 36 + green x 6 + blue, so it runs from 0 to 215. Entries 216..255
        // repeat entry 215, and level x 51 spans 0..255.
        const int index = std::min(i, 215);
        gif += char(index / 36 * 51);
        gif += char(index / 6 % 6 * 51);
        gif += char(index % 6 * 51);
    }
    gif += QByteArray("\x2c\x00\x00\x00\x00", 5); // the picture, at 0,0
    appendLittle16(gif, image.width());
    appendLittle16(gif, image.height());
    gif += '\0'; // no table of its own, not interlaced
    // The LZW minimum code size. lzwUncompressed is built for eight, with clear at 256 and end at
    // 257.
    gif += char(8); // codes start at eight bits
    gif += lzwUncompressed(indices);
    gif += ';';
    return gif;
}

namespace
{

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderFree {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct OptionsFree {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

// The libheif writer callback: it appends each piece of output to the QByteArray passed as
// userdata and reports success.
heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return { heif_error_Ok, heif_suberror_Unspecified, "" };
}

} // namespace

QByteArray heifBytes(const QImage& source, HeifCodec codec, int orientation, int quality)
{
    const heif_compression_format format
        = codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1;
    // Returns an empty array when no encoder exists for the format, and also when any later
    // libheif step fails.
    if (!heif_have_encoder_for_format(format))
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    heif_image* raw = nullptr;
    if (heif_image_create(
            image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw)
            .code
        != heif_error_Ok)
        return {};
    // Each libheif object is held with one of the deleters above, so it is released on every
    // return path.
    const std::unique_ptr<heif_image, ImageFree> picture(raw);
    heif_image_add_plane(picture.get(), heif_channel_interleaved, image.width(), image.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
    // Copies three bytes per pixel for each row. The plane's stride may be wider than a row, so
    // each row is placed by stride.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width() * 3, plane + qsizetype(y) * stride);

    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), format, &rawEncoder).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_encoder, EncoderFree> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    const std::unique_ptr<heif_encoding_options, OptionsFree> options(heif_encoding_options_alloc());
    options->image_orientation = heif_orientation(std::clamp(orientation, 1, 8));
    if (heif_context_encode_image(context.get(), picture.get(), encoder.get(), options.get(), nullptr).code
        != heif_error_Ok)
        return {};
    QByteArray bytes;
    // Writer API version 1, with appendTo collecting the output into bytes.
    heif_writer writer { 1, appendTo };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

QByteArray heifClaiming(int w, int h)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray bytes = heifBytes(small);
    // Every spatial extent box: a full box header, then width and height.
    qsizetype ispe = bytes.indexOf("ispe");
    // With no ispe box the result is empty. This covers the empty result heifBytes gives when no
    // HEVC encoder exists.
    if (ispe < 0)
        return {};
    for (; ispe >= 0; ispe = bytes.indexOf("ispe", ispe + 4)) {
        for (int i = 0; i < 4; ++i) {
            // After the box type come 4 bytes of version and flags, then width at +8 and height at
            // +12, both 32-bit big-endian.
            bytes[ispe + 8 + i] = char(w >> (24 - 8 * i));
            bytes[ispe + 12 + i] = char(h >> (24 - 8 * i));
        }
    }
    // libheif writes the picture as a grid of one tile, whose size its
    // data states too (in 16 bits: version, flags, rows, columns, then the
    // width and the height).
    const qsizetype grid = bytes.indexOf("idat");
    // After the idat type come the version (+4) and the flags (+5). Flag bit 0 clear means 16-bit
    // sizes, so width sits at +8 and height at +10. The patch is skipped when the sizes are 32-bit
    // or when w or h would not fit in 16 bits.
    if (grid >= 0 && w <= 0xffff && h <= 0xffff && !(bytes[grid + 5] & 1)) {
        bytes[grid + 8] = char(w >> 8);
        bytes[grid + 9] = char(w);
        bytes[grid + 10] = char(h >> 8);
        bytes[grid + 11] = char(h);
    }
    return bytes;
}

} // namespace testsupport
