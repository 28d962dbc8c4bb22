#include "picture/picturefile.h"

#include "base/pathcodec.h"
#include "picture/formatcheck.h"
#include "picture/heifdecoder.h"
#include "picture/jpegcheck.h"
#include "picture/jpegdecoder.h"
#include "picture/orientation.h"

#include <sys/stat.h>

namespace
{

qint64 area(QSize size)
{
    return qint64(size.width()) * size.height();
}

bool isPlainFile(const struct stat& st)
{
    return S_ISREG(st.st_mode);
}

} // namespace

PictureFile::Inspection PictureFile::inspect(const QString& path)
{
    PictureFile file(path);
    return file.inspection();
}

PictureFile::PictureFile(const QString& path)
{
    if (open(path))
        judge();
}

PictureFile::~PictureFile() = default;

bool PictureFile::open(const QString& path)
{
    if (path.isEmpty()) {
        m_info.error = QStringLiteral("No file name");
        return false;
    }
    // Only a plain file is a picture: a pipe or a device named like one (or
    // a link to one) would never end, and a folder holds nothing to decode.
    // Judged before opening, so that opening them has no effect, and again
    // on what was opened, in case the name changed hands in between.
    const QByteArray name = PathCodec::encode(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !isPlainFile(st)) {
        m_info.error = QStringLiteral("Not a picture file");
        return false;
    }
    if (!PathCodec::openForReading(m_file, path)) {
        m_info.error = m_file.errorString();
        return false;
    }
    if (::fstat(m_file.handle(), &st) != 0 || !isPlainFile(st)) {
        m_info.error = QStringLiteral("Not a picture file");
        return false;
    }
    return true;
}

bool PictureFile::judge()
{
    // The content says what the file is; its name may say otherwise.
    const FormatCheck::Format format = FormatCheck::detect(m_file.peek(64));
    if (format == FormatCheck::Format::Heif)
        return judgeHeif();
    const FormatCheck::Judgement judgement = FormatCheck::judge(m_file, format);
    m_info.error = judgement.fault;
    if (!m_info.error.isEmpty())
        return false;
    m_orientation = judgement.orientation.value_or(1);
    // The marker walk comes before the reader sees the header: it is what
    // stops a flood of segments from stalling the decoder's header read.
    bool scanWorkTooLarge = false;
    if (format == FormatCheck::Format::Jpeg) {
        const JpegCheck::Shape shape = JpegCheck::inspect(m_file);
        if (shape.segmentFlood) {
            m_info.error = QStringLiteral("The picture's header has too many segments");
            return false;
        }
        // The walk stopped there, so the file reads as incomplete too.
        if (shape.scanFlood) {
            m_info.error = tooManyScans();
            return false;
        }
        if (!shape.complete) {
            // Qt's decoder would paint the missing part grey and succeed.
            m_info.error = QStringLiteral("The picture is incomplete");
            return false;
        }
        m_info.multipleScans = shape.multipleScans;
        m_coefficientBytes = shape.coefficientBytes;
        scanWorkTooLarge = shape.tooManyScans();
        // Qt's reader gives no reason for a frame past its own bound
        // (65500); the walk has its size already.
        if (area(shape.frame) > MaxPixels) {
            m_info.size = shape.frame;
            m_info.error = tooLarge();
            return false;
        }
    }
    m_reader.setDecideFormatFromContent(true);
    m_reader.setDevice(&m_file);
    // The EXIF turn of a JPEG, PNG or WebP is ours (the camera's thumbnail
    // follows the same rule); Qt's reader turns only the other formats.
    const bool ownTurn = judgement.orientation.has_value();
    m_reader.setAutoTransform(!ownTurn);
    m_storedSize = m_reader.size();
    if (!m_storedSize.isValid() || m_storedSize.isEmpty()) {
        m_info.error = readerError(QStringLiteral("Not a picture"));
        m_storedSize = {};
        return false;
    }
    m_info.format = m_reader.format();
    m_transposed = (ownTurn ? Orientation::fromExif(m_orientation) : m_reader.transformation())
                       .testFlag(QImageIOHandler::TransformationRotate90);
    m_info.size = m_transposed ? m_storedSize.transposed() : m_storedSize;

    // The least this picture can cost, decoded as small as it goes.
    if (area(m_storedSize) > MaxPixels || decodeBytes(QSize(1, 1)) > DecodeBudget::Bytes) {
        m_info.error = tooLarge();
        return false;
    }
    // Within the budget, but each of its scans goes over the whole frame.
    if (scanWorkTooLarge) {
        m_info.error = tooManyScans();
        return false;
    }
    return true;
}

bool PictureFile::judgeHeif()
{
    m_heif = std::make_unique<HeifDecoder>(m_file);
    if (!m_heif->ok()) {
        m_info.error = m_heif->errorString();
        return false;
    }
    m_info.format = m_heif->format();
    m_storedSize = m_info.size = m_heif->size(); // upright already
    if (area(m_storedSize) > MaxPixels || decodeBytes(QSize(1, 1)) > DecodeBudget::Bytes) {
        m_info.error = tooLarge();
        return false;
    }
    return true;
}

qint64 PictureFile::decodeBytes(QSize scaledSize, const QRect& clip) const
{
    const QSize region = clip.isNull() ? m_storedSize : clip.size();
    const QSize target = scaledSize.isValid() && !scaledSize.isEmpty() ? scaledSize : region;
    if (m_heif)
        return m_heif->decodeBytes(region, target);
    const qint64 handedBack = area(target) * BytesPerPixel;
    // Only the JPEG decoder shrinks while it reads; others read all of it
    // and scale afterwards.
    if (m_info.format != "jpeg")
        return area(m_storedSize) * BytesPerPixel + (target != m_storedSize ? handedBack : 0);
    // It shrinks by up to 8 on the way in and scales the rest afterwards;
    // count on no more than the power of two that still covers the target.
    int shrink = 1;
    while (shrink < 8 && region.width() / (shrink * 2) >= target.width()
        && region.height() / (shrink * 2) >= target.height())
        shrink *= 2;
    const QSize working((region.width() + shrink - 1) / shrink, (region.height() + shrink - 1) / shrink);
    qint64 bytes = area(working) * BytesPerPixel + (working != target ? handedBack : 0);
    if (m_info.multipleScans)
        bytes += m_coefficientBytes;
    return bytes;
}

qint64 PictureFile::twoThreadBytes(QSize scaledSize, const QRect& clip) const
{
    // Only a whole baseline JPEG is shared out.
    if (m_info.format != "jpeg" || m_info.multipleScans || !clip.isNull())
        return 0;
    return JpegDecoder::twoThreadBytes(m_storedSize, scaledSize, m_file.size());
}

QString PictureFile::readerError(const QString& fallback) const
{
    // Qt says "Unknown error" for most headers it cannot make sense of.
    const QImageReader::ImageReaderError error = m_reader.error();
    if (error == QImageReader::UnknownError || error == QImageReader::UnsupportedFormatError
        || m_reader.errorString().isEmpty())
        return fallback;
    return m_reader.errorString();
}

QString PictureFile::tooManyScans()
{
    return QStringLiteral("The picture has too many scans");
}

QString PictureFile::tooLarge() const
{
    return QStringLiteral("The picture is too large (%1x%2)")
        .arg(m_info.size.width())
        .arg(m_info.size.height());
}

QImage PictureFile::read(QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned& abandoned)
{
    if (!ok())
        return {};
    const qint64 bytes = decodeBytes(scaledSize, clip);
    if (bytes > DecodeBudget::Bytes) {
        m_info.error = tooLarge();
        return {};
    }
    // Two threads only when their memory fits too; one does the same work.
    const qint64 twoThreadExtra = m_heif ? 0 : twoThreadBytes(scaledSize, clip);
    const bool twoThreads = twoThreadExtra > 0 && bytes + twoThreadExtra <= DecodeBudget::Bytes;
    const DecodeBudget::Share share
        = DecodeBudget::take(bytes + (twoThreads ? twoThreadExtra : 0), abandoned);
    if (!share.granted()) {
        m_info.error = QStringLiteral("Cancelled");
        return {};
    }
    // Decoding runs below drawing, whatever the format.
    DecodeBudget::lowerThreadPriority();
    if (m_heif) {
        QImage image = m_heif->read(scaledSize, clip);
        if (image.isNull())
            m_info.error = m_heif->errorString();
        return image;
    }
    if (m_info.format == "jpeg")
        return readJpeg(scaledSize, clip, abandoned, twoThreads);
    if (!clip.isNull())
        m_reader.setClipRect(clip);
    if (scaledSize.isValid() && !scaledSize.isEmpty())
        m_reader.setScaledSize(scaledSize);
    QImage image;
    if (!m_reader.read(&image) || image.isNull()) {
        m_info.error = readerError(QStringLiteral("The picture could not be read"));
        return {};
    }
    if (m_orientation != 1)
        image = Orientation::upright(std::move(image), Orientation::fromExif(m_orientation));
    return image;
}

QImage PictureFile::readJpeg(
    QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned& abandoned, bool twoThreads)
{
    // Our decoder writes 32-bit pixels straight into the picture, shrinks
    // by any eighth and stops between rows when abandoned; Qt's reader
    // would decode to 24 bits and convert every row afterwards.
    m_file.seek(0);
    JpegDecoder::Request request { scaledSize, clip, abandoned };
    request.twoThreads = twoThreads;
    JpegDecoder::Result decoded = JpegDecoder::decode(m_file, request);
    if (decoded.image.isNull()) {
        m_info.error = decoded.error;
        return {};
    }
    return Orientation::upright(std::move(decoded.image), Orientation::fromExif(m_orientation));
}
