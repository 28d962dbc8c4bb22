#include "picture/preview.h"

#include "picture/jpegcheck.h"
#include "base/pathcodec.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

namespace Preview
{

QRectF PreviewFit(const QSizeF& picture, const QSizeF& pane)
{
    const double pw = picture.width(), ph = picture.height();
    const double vw = pane.width(), vh = pane.height();
    if (pw <= 0 || ph <= 0 || vw <= 0 || vh <= 0)
        return {};
    if (vh < ph || vw < pw) {
        const double rh = vh / ph;
        const double rw = vw / pw;
        if (rw > rh) {
            // The height is the tighter limit: fill it, centre across.
            const double w = rh * pw;
            return { (vw - w) / 2, 0, w, vh };
        }
        const double h = rw * ph;
        return { 0, (vh - h) / 2, vw, h };
    }
    return { (vw - pw) / 2, (vh - ph) / 2, pw, ph };
}

namespace
{

// Qt refuses to decode an image above its allocation limit (128 MB by
// default), which a 48-megapixel camera picture passes. We decode scaled to
// the screen, so the buffers stay small; the limit only has to admit the
// few full-size intermediates the decoder may still need.
void raiseAllocationLimit()
{
    static const bool once = [] {
        if (QImageReader::allocationLimit() < 1024)
            QImageReader::setAllocationLimit(1024);
        return true;
    }();
    (void)once;
}

bool swapsAxes(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

PreviewPicture loadPreviewPicture(const QString& tag, QSize maxSize)
{
    raiseAllocationLimit();
    PreviewPicture result;
    QFile file;
    if (!PathCodec::openForReading(file, tag)) {
        result.error = file.errorString();
        return result;
    }
    // Only a plain file is a picture: a link to a device or a pipe named
    // like a picture would never end.
    struct stat st;
    if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("Not a picture file");
        return result;
    }
    qint64 maxPixels = kMaxPixels;
    if (file.peek(2) == QByteArray("\xff\xd8", 2)) {
        const JpegCheck::Shape shape = JpegCheck::inspect(file);
        if (!shape.complete) {
            result.error = QStringLiteral("The picture is incomplete");
            return result;
        }
        if (shape.progressive)
            maxPixels = kMaxProgressivePixels;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        result.error = reader.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("Not a picture");
        return result;
    }
    if (qint64(stored.width()) * stored.height() > maxPixels) {
        result.error
            = QStringLiteral("The picture is too large (%1x%2)").arg(stored.width()).arg(stored.height());
        return result;
    }
    const bool swap = swapsAxes(reader.transformation());
    const QSize upright = swap ? stored.transposed() : stored;
    result.fullSize = upright;

    if (maxSize.isValid() && !maxSize.isEmpty()
        && (upright.width() > maxSize.width() || upright.height() > maxSize.height())) {
        QSize target = upright.scaled(maxSize, Qt::KeepAspectRatio);
        target = target.expandedTo(QSize(1, 1));
        // The reader scales before it turns the picture upright.
        reader.setScaledSize(swap ? target.transposed() : target);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error = reader.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("The picture could not be read");
        result.fullSize = {};
        return result;
    }
    result.image = std::move(image);
    return result;
}

QString DetailsText(const QString& sizeText, const QString& modifiedText, const QSize& pixelSize)
{
    QString text = sizeText + QStringLiteral(" bytes, ") + modifiedText;
    if (pixelSize.isValid())
        text += QStringLiteral(", %1x%2").arg(pixelSize.width()).arg(pixelSize.height());
    return text;
}

} // namespace Preview
