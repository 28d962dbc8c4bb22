#include "picture/picturefile.h"

#include "base/pathcodec.h"
#include "picture/colourconversion.h"
#include "picture/formatcheck.h"
#include "picture/orientation.h"
#include "picture/picturecodec.h"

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
    m_info.format = FormatCheck::detect(m_file.peek(64));
    const FormatCheck::Judgement judgement = FormatCheck::judge(m_file, m_info.format);
    m_info.error = judgement.fault;
    if (!m_info.error.isEmpty())
        return false;
    // The EXIF turn of a JPEG, PNG or WebP is ours (the camera's thumbnail
    // follows the same rule); the codecs of the other formats turn them.
    const bool ownTurn = judgement.orientation.has_value();
    m_orientation = judgement.orientation.value_or(1);
    m_codec = PictureTypes::openCodec(m_info.format, m_file, judgement);
    m_info.error = m_codec->readHeader();
    if (!m_info.error.isEmpty())
        return false;
    m_storedSize = m_codec->storedSize();
    m_info.multipleScans = m_codec->multipleScans();
    m_transposed = (ownTurn ? Orientation::fromExif(m_orientation) : m_codec->ownTurn())
                       .testFlag(QImageIOHandler::TransformationRotate90);
    m_info.size = m_transposed ? m_storedSize.transposed() : m_storedSize;

    // The least this picture can cost, decoded as small as it goes.
    if (area(m_storedSize) > MaxPixels || decodeBytes(QSize(1, 1)) > DecodeBudget::Bytes) {
        m_info.error = PictureCodec::tooLarge(m_info.size);
        return false;
    }
    m_info.error = m_codec->workFault();
    return m_info.error.isEmpty();
}

QRect PictureFile::storedPart(const QRect& part) const
{
    if (!m_codec || m_codec->ownTurn() != QImageIOHandler::Transformations())
        return {};
    return Orientation::storedPart(part, m_storedSize, Orientation::fromExif(m_orientation));
}

QString PictureFile::colourSpace() const
{
    return m_codec ? ColourConversion::describe(m_codec->colourProfile()) : QString();
}

DecodePlan PictureFile::plan(QSize scaledSize, const QRect& clip) const
{
    if (!m_codec)
        return {};
    const QSize region = clip.isNull() ? m_storedSize : clip.size();
    const QSize target = scaledSize.isValid() && !scaledSize.isEmpty() ? scaledSize : region;
    return m_codec->plan(region, target, !clip.isNull());
}

QImage PictureFile::read(QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned& abandoned)
{
    if (!ok())
        return {};
    const DecodePlan planned = plan(scaledSize, clip);
    if (planned.bytes > DecodeBudget::Bytes) {
        m_info.error = PictureCodec::tooLarge(m_info.size);
        return {};
    }
    const DecodeBudget::Share share = DecodeBudget::take(planned.totalBytes(), abandoned);
    if (!share.granted()) {
        m_info.error = QStringLiteral("Cancelled");
        return {};
    }
    // Decoding runs below drawing, whatever the format.
    DecodeBudget::lowerThreadPriority();
    const std::shared_ptr<const ColourConversion::Target> target
        = m_colourTarget ? m_colourTarget : ColourConversion::target();
    m_codec->setColourTarget(target);
    QImage image = m_codec->read(planned, scaledSize, clip, abandoned);
    if (image.isNull()) {
        m_info.error = m_codec->errorString();
        return {};
    }
    // Converted at the size shown, before anything draws it.
    if (!m_codec->convertsColour())
        ColourConversion::toTarget(image, m_codec->colourProfile(), *target);
    if (m_orientation != 1)
        image = Orientation::upright(std::move(image), Orientation::fromExif(m_orientation));
    return image;
}
