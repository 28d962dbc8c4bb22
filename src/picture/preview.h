#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

// The preview: the place of the picture in the pane, and the picture held
// between repaints (PicLoad), decoded no larger than the screen.
namespace Preview
{

// Where to draw a picture of `picture` pixels (its full, upright size) in a
// pane whose inside area is `paneInside`, in the inside area's coordinates:
// shrunk to fit with its aspect kept when it is larger in either direction,
// never enlarged, centred.
QRectF PreviewFit(const QSizeF& picture, const QSizeF& paneInside);

struct PreviewPicture {
    QImage image; // upright, at most maxSize (aspect kept)
    QSize fullSize; // the picture's own pixel size, upright
    QString error; // why it could not be loaded; empty on success
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Loads the file `tag` (a PathCodec path) for the preview: EXIF orientation
// applied, decoded scaled so that no more than `maxSize` is ever held. A
// damaged, truncated, empty or absurdly large file gives an error, quickly.
// An invalid `maxSize` loads the picture at its full size.
PreviewPicture loadPreviewPicture(const QString& tag, QSize maxSize);

// The largest picture, in pixels, that will be decoded at all.
constexpr qint64 kMaxPixels = qint64(256) * 1024 * 1024;
// The same for a progressive JPEG, whose decoding needs about three bytes a
// pixel at any scale.
constexpr qint64 kMaxProgressivePixels = qint64(100) * 1000 * 1000;

// Status panel 3: "1,234,567 bytes, 2003/11/05 01:56:37, 640x480"; without
// the dimensions when `pixelSize` is not valid (the picture did not load).
QString DetailsText(const QString& sizeText, const QString& modifiedText, const QSize& pixelSize);

} // namespace Preview
