/*
 * Builds inputs for the picture tests: small JPEGs with known patterns, a per-channel difference
 * measure, a JPEG whose frame header gives a false size, and a temporary folder filled through
 * byte paths. Each folder helper joins the directory's encoded path with a byte name and creates
 * the entry with the POSIX call. It then turns the path back into a QString through PathCodec, so
 * a name that is not UTF-8 stays exact.
 */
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
    // For an odd width the blue half is one column wider: at w = 5, columns 0 and 1 are red and
    // columns 2 to 4 are blue.
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return testsupport::jpegBytes(image, quality);
}

QByteArray progressiveJpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return testsupport::progressiveJpegBytes(image);
}

double meanDifference(const QImage& a, const QImage& b)
{
    // Two null images have equal sizes, so testing only a for null covers both.
    if (a.size() != b.size() || a.isNull())
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // The summed absolute differences are divided by three channels times the pixel count: in a 2
    // x 1 image with one red value off by 30, the result is 30 / 6 = 5.
    return double(sum) / (3.0 * a.width() * a.height());
}

QByteArray claimingSize(QByteArray bytes, int w, int h)
{
    // The baseline marker is tried first and the progressive one second; the first match of either
    // is the one used.
    qsizetype sof = bytes.indexOf("\xff\xc0");
    if (sof < 0)
        sof = bytes.indexOf("\xff\xc2");
    EXPECT_GT(sof, 0);
    // The frame header after the marker holds a two-byte length and a precision byte, then height
    // and width big-endian: h = 4800 (0x12C0) writes 0x12 and 0xC0.
    bytes[sof + 5] = char(h >> 8);
    bytes[sof + 6] = char(h & 0xff);
    bytes[sof + 7] = char(w >> 8);
    bytes[sof + 8] = char(w & 0xff);
    return bytes;
}

QString PictureFolder::write(const QByteArray& name, const QByteArray& content)
{
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    // O_TRUNC lets a second write under the same name replace the content.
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
    // Errors are dropped so that removal never throws out of the fixture.
    std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
}

} // namespace picturefixtures
