#pragma once

#include "picture/picturedecoder.h"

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

// A class of its own, so that the window can name it ahead.
struct PreviewPicture : PictureDecoder::Decoded {
};

// Loads the file `tag` (a PathCodec path) for the preview, decoded scaled
// so that no more than `maxSize` is ever held; the same rules as the show.
PreviewPicture loadPreviewPicture(
    const QString& tag, QSize maxSize, const DecodeBudget::Abandoned& abandoned = {});

} // namespace Preview
