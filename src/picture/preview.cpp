#include "picture/preview.h"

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

PreviewPicture loadPreviewPicture(const QString& tag, QSize maxSize, const DecodeBudget::Abandoned& abandoned)
{
    return { PictureDecoder::decodeToFit(tag, maxSize, abandoned) };
}

} // namespace Preview
