/*
 * Makes JPEG inputs for tests. QImages are encoded either through Qt's writer or through libjpeg
 * directly, with chosen quality, sampling, restart interval, tables and scan layout. EXIF APP1
 * blocks can be spliced in after the start marker. The EXIF builders write a TIFF structure, by
 * hand for orientation alone or through TiffWriter in either byte order for a thumbnail IFD, and
 * pass it to withExifBlock, which wraps and inserts it.
 */
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>

#include <jpeglib.h>

namespace testsupport
{
namespace
{

// `tiff` as the EXIF block (APP1) right after the start marker.
QByteArray withExifBlock(const QByteArray& jpeg, const QByteArray& tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The length counts itself but not the marker: a 26-byte orientation TIFF makes a 32-byte
    // payload and a length of 34.
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    // The original segments, including any APP1 already present, follow the new block.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

QImage halves(QSize size, QRgb left, QRgb right)
{
    QImage image(size, QImage::Format_RGB32);
    // The image is filled with right first, then width / 2 columns are painted left. An odd width
    // therefore gives right the middle column: width 5 has two left and three right columns.
    image.fill(right);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + size.width() / 2, left);
    }
    return image;
}

QByteArray jpegBytes(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QByteArray progressiveJpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

QByteArray libjpegBytes(const QImage& image, const JpegEncoding& how)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    // RGB888 rows are packed at 3 bytes a pixel and grey rows at 1. This matches input_components
    // and in_color_space below, so rows can be handed to libjpeg as they are.
    const QImage source = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr error {};
    cinfo.err = jpeg_std_error(&error);
    error.emit_message = [](j_common_ptr, int) {}; // a caution about 16-bit tables may be the point
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows out, writing the final byte count into size. The bytes are
    // copied into a QByteArray before out is freed.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(source.width());
    cinfo.image_height = JDIMENSION(source.height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first. Quality,
    // coding and sampling are set after it so they override its defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, how.quality, how.baseline ? TRUE : FALSE);
    cinfo.optimize_coding = how.optimize ? TRUE : FALSE;
    if (!grey) {
        // Only the luma factors change and chroma keeps 1 x 1, so 2 x 2 yields 4:2:0. A grey
        // picture has one component and is left alone.
        cinfo.comp_info[0].h_samp_factor = how.lumaH;
        cinfo.comp_info[0].v_samp_factor = how.lumaV;
    }
    cinfo.restart_interval = unsigned(how.restartInterval);
    // Three entries suffice because the picture has at most three components.
    jpeg_scan_info scans[3];
    if (how.scanPerComponent) {
        for (int c = 0; c < cinfo.num_components; ++c)
            scans[c] = { 1, { c, 0, 0, 0 }, 0, 63, 0, 0 };
        cinfo.scan_info = scans;
        cinfo.num_scans = cinfo.num_components;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

QByteArray sampledJpegBytes(const QImage& image, int lumaH, int lumaV, int restartInterval)
{
    // The other settings keep their defaults: quality 90, baseline tables, standard Huffman
    // coding.
    return libjpegBytes(image, { .lumaH = lumaH, .lumaV = lumaV, .restartInterval = restartInterval });
}

QByteArray exifOrientationTiff(int orientation)
{
    // 26 bytes in all: a header naming the IFD at offset 8, an entry count, one 12-byte entry and
    // a zero next link.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2); // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // 0x0112, SHORT, count 1
    // The SHORT value takes the first two bytes of the four-byte value field, little-endian,
    // padded with zeros.
    tiff += char(orientation & 0xff);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray(4, '\0'); // no next IFD
    return tiff;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    return withExifBlock(jpeg, exifOrientationTiff(orientation));
}

namespace
{

// Writes TIFF integers in the byte order fixed at construction: big-endian when m_motorola,
// little-endian otherwise.
class TiffWriter
{
public:
    explicit TiffWriter(bool motorola)
        : m_motorola(motorola)
    {
    }
    void u16(QByteArray& to, quint32 v) const
    {
        const char hi = char(v >> 8 & 0xff), lo = char(v & 0xff);
        to += m_motorola ? hi : lo;
        to += m_motorola ? lo : hi;
    }
    void u32(QByteArray& to, quint32 v) const
    {
        // A 32-bit value is written as two 16-bit halves, with the high half first in big-endian
        // order.
        u16(to, m_motorola ? v >> 16 : v & 0xffff);
        u16(to, m_motorola ? v & 0xffff : v >> 16);
    }
    // type 3 (SHORT) or 4 (LONG), one value
    void entry(QByteArray& to, quint32 tag, quint32 type, quint32 value) const
    {
        u16(to, tag);
        u16(to, type);
        u32(to, 1);
        // Each entry is 12 bytes: tag, type, count 1, then a four-byte field. A SHORT fills the
        // first half of that field and is padded with zero.
        if (type == 3) {
            u16(to, value);
            u16(to, 0);
        } else {
            u32(to, value);
        }
    }

private:
    bool m_motorola;
};

} // namespace

QByteArray withExifThumbnail(
    const QByteArray& jpeg, const QByteArray& thumbnail, int orientation, bool motorola)
{
    const TiffWriter w(motorola);
    QByteArray tiff(motorola ? "MM" : "II");
    w.u16(tiff, 42);
    w.u32(tiff, 8);
    const int firstEntries = orientation > 0 ? 1 : 0;
    // Offsets count from the start of the TIFF header. IFD0 at 8 takes 2 bytes plus 12 per entry
    // plus a 4-byte link, so IFD1 starts at 14, or at 26 with an orientation entry.
    const quint32 second = 8 + 2 + 12 * firstEntries + 4;
    w.u16(tiff, quint32(firstEntries));
    if (orientation > 0)
        w.entry(tiff, 0x0112, 3, quint32(orientation));
    w.u32(tiff, second);
    // IFD1 has three entries, so the thumbnail starts 42 bytes after it: at 56 without
    // orientation, 68 with.
    const quint32 data = second + 2 + 12 * 3 + 4;
    w.u16(tiff, 3);
    // Compression 6, the value EXIF gives a JPEG thumbnail, followed by the thumbnail's offset and
    // its byte length.
    w.entry(tiff, 0x0103, 3, 6);
    w.entry(tiff, 0x0201, 4, data);
    w.entry(tiff, 0x0202, 4, quint32(thumbnail.size()));
    // The zero link ends the IFD chain after IFD1.
    w.u32(tiff, 0);
    tiff += thumbnail;
    return withExifBlock(jpeg, tiff);
}

} // namespace testsupport
