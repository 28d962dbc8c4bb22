// The other formats through Qt's image readers, told from the content.
// They decode the whole picture and scale it afterwards.
#include "picture/formatcheck.h"
#include "picture/picturecodec.h"
#include "picture/picturefile.h"

#include <QColorSpace>
#include <QImageReader>

namespace
{

class QtReaderCodec final : public PictureCodec
{
public:
    QtReaderCodec(QIODevice& device, bool turnedByCaller)
        : m_turnedByCaller(turnedByCaller)
    {
        m_reader.setDecideFormatFromContent(true);
        m_reader.setDevice(&device);
        // The EXIF turn of a PNG or a WebP is ours (the rule the camera's
        // thumbnail follows); Qt's reader turns only the other formats.
        m_reader.setAutoTransform(!turnedByCaller);
    }

    QString readHeader() override
    {
        m_size = m_reader.size();
        if (!m_size.isValid() || m_size.isEmpty()) {
            m_size = {};
            return readerError(QStringLiteral("Not a picture"));
        }
        return {};
    }

    QSize storedSize() const override { return m_size; }

    QImageIOHandler::Transformations ownTurn() const override
    {
        return m_turnedByCaller ? QImageIOHandler::Transformations() : m_reader.transformation();
    }

    DecodePlan plan(QSize, QSize target, bool) const override
    {
        // The whole picture, then the scaled copy.
        const qint64 handedBack = area(target) * PictureFile::BytesPerPixel;
        return { area(m_size) * PictureFile::BytesPerPixel + (target != m_size ? handedBack : 0), 0 };
    }

    QImage read(
        const DecodePlan&, QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned&) override
    {
        if (!clip.isNull())
            m_reader.setClipRect(clip);
        if (scaledSize.isValid() && !scaledSize.isEmpty())
            m_reader.setScaledSize(scaledSize);
        QImage image;
        if (!m_reader.read(&image) || image.isNull()) {
            m_error = readerError(QStringLiteral("The picture could not be read"));
            return {};
        }
        // Qt's readers take the profile from PNG (iCCP; sRGB, gAMA and
        // cHRM without one), WebP (ICCP) and TIFF, and tag the picture.
        if (image.colorSpace().isValid())
            m_colourProfile = image.colorSpace().iccProfile();
        return image;
    }

private:
    QString readerError(const QString& fallback) const
    {
        // Qt says "Unknown error" for most headers it cannot make sense of.
        const QImageReader::ImageReaderError error = m_reader.error();
        if (error == QImageReader::UnknownError || error == QImageReader::UnsupportedFormatError
            || m_reader.errorString().isEmpty())
            return fallback;
        return m_reader.errorString();
    }

    QImageReader m_reader;
    QSize m_size;
    bool m_turnedByCaller;
};

} // namespace

std::unique_ptr<PictureCodec> openQtReaderCodec(QIODevice& device, const FormatCheck::Judgement& judged)
{
    return std::make_unique<QtReaderCodec>(device, judged.orientation.has_value());
}
