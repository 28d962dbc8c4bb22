#include "picture/picturedecoder.h"

#include "base/pathcodec.h"

#include <QFile>
#include <QImageReader>

namespace PictureDecoder {
namespace {

    // An open reader whose header has been read and judged.
    struct OpenPicture {
        QFile file;
        QImageReader reader;
        QSize rawSize;     // as stored in the file
        QSize shownSize;   // after the EXIF orientation
        bool transposed = false;
        QString error;
    };

    bool open(OpenPicture& picture, const QString& path)
    {
        if (path.isEmpty()) {
            picture.error = QStringLiteral("No file name");
            return false;
        }
        if (!PathCodec::openForReading(picture.file, path)) {
            picture.error = picture.file.errorString();
            return false;
        }
        QImageReader& reader = picture.reader;
        reader.setDevice(&picture.file);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(AllocationLimitMB);
        picture.rawSize = reader.size();
        if (!picture.rawSize.isValid() || picture.rawSize.isEmpty()) {
            picture.error = reader.errorString();
            return false;
        }
        // Only the JPEG reader shrinks while it decodes (others claim to, but
        // read the whole picture first).
        const qint64 limit = reader.format() == "jpeg" ? MaxPixels : MaxPixelsUnscaled;
        if (qint64(picture.rawSize.width()) * picture.rawSize.height() > limit) {
            picture.error = QStringLiteral("The picture is too large");
            return false;
        }
        picture.transposed = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        picture.shownSize = picture.transposed ? picture.rawSize.transposed() : picture.rawSize;
        return true;
    }

    Decoded read(OpenPicture& picture)
    {
        Decoded result;
        if (!picture.reader.read(&result.image) || result.image.isNull()) {
            result.image = QImage();
            result.error = picture.reader.errorString();
        }
        return result;
    }

} // namespace

Header probe(const QString& path)
{
    OpenPicture picture;
    Header header;
    header.ok = open(picture, path);
    header.size = picture.shownSize;
    header.error = picture.error;
    return header;
}

Decoded decode(const QString& path, QSize area, const Scene::Placement& placement)
{
    OpenPicture picture;
    if (!open(picture, path))
        return { {}, picture.error };
    const QSize shown = Scene::pictureRect(picture.shownSize, area, placement).size();
    // Shrink while decoding (the JPEG reader then decodes at a fraction of
    // the size); a picture shown larger than it is gets scaled when drawn.
    if (!shown.isEmpty() && shown.width() < picture.shownSize.width()
        && shown.height() < picture.shownSize.height())
        picture.reader.setScaledSize(picture.transposed ? shown.transposed() : shown);
    return read(picture);
}

Decoded decodeBackground(const QString& path, QSize area, int style)
{
    OpenPicture picture;
    if (!open(picture, path))
        return { {}, picture.error };
    const Scene::BackgroundCut cut = Scene::backgroundCut(picture.shownSize, area, style);
    if (cut.source.isEmpty())
        return { {}, QStringLiteral("Nothing to show") };
    if (picture.transposed) {
        // Clip and scale apply before the orientation; the cut is small
        // anyway, so read the whole picture scaled and cut it afterwards.
        const QSize whole = cut.source.size() == picture.shownSize
            ? cut.drawn
            : picture.shownSize;
        if (whole.width() < picture.shownSize.width())
            picture.reader.setScaledSize(whole.transposed());
        Decoded result = read(picture);
        if (!result.image.isNull() && result.image.size() != cut.drawn)
            result.image = result.image.copy(Scene::backgroundCut(result.image.size(), area, style).source);
        return result;
    }
    if (cut.source != QRect(QPoint(0, 0), picture.shownSize))
        picture.reader.setClipRect(cut.source);
    if (cut.drawn != cut.source.size())
        picture.reader.setScaledSize(cut.drawn);
    return read(picture);
}

} // namespace PictureDecoder
