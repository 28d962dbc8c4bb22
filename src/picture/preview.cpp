#include "picture/preview.h"

#include "base/pathcodec.h"
#include "picture/colourconversion.h"
#include "picture/exifthumbnail.h"
#include "picture/jpegcheck.h"
#include "picture/orientation.h"

#include <QFile>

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

PreviewPicture loadPreviewPicture(
    const QString& path, QSize maxSize, const DecodeBudget::Abandoned& abandoned)
{
    return { PictureDecoder::decodeToFit(path, maxSize, abandoned), false };
}

PreviewPicture loadThumbnail(const QString& path)
{
    PreviewPicture none;
    none.error = QStringLiteral("No thumbnail");
    // Only a plain file: reading a pipe named like a picture never ends.
    struct stat st;
    QFile file;
    if (::stat(PathCodec::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || !PathCodec::openForReading(file, path) || ::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
        return none;
    // One walk gives the thumbnail and the picture's colour profile.
    const JpegCheck::Head head = JpegCheck::readHead(file);
    ExifThumbnail::Found found = ExifThumbnail::fromTiff(head.exif);
    found.frame = head.frame;
    QImage upright = ExifThumbnail::decodeUpright(found);
    if (upright.isNull())
        return none;
    // The camera's thumbnail is in the colours of its picture.
    ColourConversion::toScreen(upright, head.icc);
    PreviewPicture thumbnail;
    thumbnail.image = upright;
    thumbnail.thumbnail = true;
    const bool transposed
        = Orientation::fromExif(found.orientation).testFlag(QImageIOHandler::TransformationRotate90);
    thumbnail.fullSize = transposed ? found.frame.transposed() : found.frame;
    return thumbnail;
}

} // namespace Preview
