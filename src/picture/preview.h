#pragma once

#include "picture/picturedecoder.h"

#include <QRectF>
#include <QSize>
#include <QString>

// The preview: the place of the picture in the pane, the picture held
// between repaints, decoded no larger than the pane, and the camera's own
// thumbnail shown meanwhile.
namespace Preview
{

// Where to draw a picture of `picture` pixels (its full, upright size) in a
// pane whose inside area is `paneInside`, in the inside area's coordinates:
// shrunk to fit with its aspect kept when it is larger in either direction,
// never enlarged, centred.
QRectF PreviewFit(const QSizeF& picture, const QSizeF& paneInside);

// A class of its own, so that the window can name it ahead.
struct PreviewPicture : PictureDecoder::Decoded {
    bool thumbnail = false; // the camera's thumbnail, shown until the picture is read
};

// Loads the file `path` (a PathCodec path) for the preview, decoded scaled
// so that no more than `maxSize` is ever held; the same rules as the show.
PreviewPicture loadPreviewPicture(
    const QString& path, QSize maxSize, const DecodeBudget::Abandoned& abandoned = {});

// The EXIF thumbnail of the JPEG `path`, upright and cut to the picture's
// shape, with the picture's upright size as fullSize; not ok() when the file
// has none, or a broken one. Reads only the segments before the frame.
PreviewPicture loadThumbnail(const QString& path);

} // namespace Preview
