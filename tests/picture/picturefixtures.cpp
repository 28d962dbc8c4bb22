#include "picturefixtures.h"

#include "base/pathcodec.h"
#include "support/jpegfixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturefixtures
{

QByteArray jpeg(int w, int h, int quality)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return testsupport::jpegBytes(image, quality);
}

QByteArray progressiveJpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

QByteArray pngClaiming(int w, int h)
{
    QImage image(w <= 64 ? w : 8, h <= 64 ? h : 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qsizetype ihdr = bytes.indexOf("IHDR");
    for (int i = 0; i < 4; ++i) {
        bytes[ihdr + 4 + i] = char(w >> (24 - 8 * i));
        bytes[ihdr + 8 + i] = char(h >> (24 - 8 * i));
    }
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
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x02\0", 2); // two entries
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // orientation, SHORT, 1
    tiff += char(orientation & 0xff);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray("\x69\x87\x04\0\x01\0\0\0\x08\0\0\0", 12); // EXIF IFD at 8: itself
    tiff += QByteArray("\x08\0\0\0", 4); // the next IFD at 8: itself again
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

QByteArray claimingSize(QByteArray bytes, int w, int h)
{
    qsizetype sof = bytes.indexOf("\xff\xc0");
    if (sof < 0)
        sof = bytes.indexOf("\xff\xc2");
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = char(h >> 8);
    bytes[sof + 6] = char(h & 0xff);
    bytes[sof + 7] = char(w >> 8);
    bytes[sof + 8] = char(w & 0xff);
    return bytes;
}

QByteArray withCommentFlood(const QByteArray& jpeg, int count)
{
    QByteArray comments;
    comments.reserve(qsizetype(count) * 4);
    for (int i = 0; i < count; ++i)
        comments += QByteArray("\xff\xfe\x00\x02", 4);
    return jpeg.left(2) + comments + jpeg.mid(2);
}

QString PictureFolder::write(const QByteArray& name, const QByteArray& content)
{
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
    return PathCodec::decode(path);
}

QString PictureFolder::fifo(const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    EXPECT_EQ(::mkfifo(path.constData(), 0644), 0);
    return PathCodec::decode(path);
}

QString PictureFolder::folder(const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    EXPECT_EQ(::mkdir(path.constData(), 0755), 0);
    return PathCodec::decode(path);
}

QString PictureFolder::link(const QByteArray& name, const QString& target)
{
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    EXPECT_EQ(::symlink(PathCodec::encode(target).constData(), path.constData()), 0);
    return PathCodec::decode(path);
}

// QTemporaryDir cannot remove a name that is not UTF-8; the standard
// library works on the bytes.
void PictureFolder::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
}

} // namespace picturefixtures
