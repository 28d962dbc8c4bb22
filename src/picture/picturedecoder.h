#pragma once

#include "base/placement.h"
#include "picture/colourconversion.h"
#include "picture/decodebudget.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reading pictures from disk at the size they will be shown, for the
// preview and the show alike (see PictureFile for what is refused). Safe to
// call from a worker thread.
namespace PictureDecoder
{

struct Decoded {
    QImage image; // upright
    QSize fullSize; // the picture's own size, upright; invalid when not read
    QString error; // why it could not be read; empty on success
    // The picture's colour space when not sRGB ("Display P3"); empty for sRGB.
    QString colourSpace;
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Each decode waits for its share of DecodeBudget and gives up while
// waiting when `abandoned` is set.

// Decodes the picture no larger than `bounds` (aspect kept, never
// enlarged); an invalid `bounds` asks for its full size. In the screen's
// colours, or in `colours` when given.
Decoded decodeToFit(const QString& path, QSize bounds, const DecodeBudget::Abandoned& abandoned = {},
    std::shared_ptr<const ColourConversion::Target> colours = {});

// Decodes the picture at the size it takes in `area` (never larger than the
// picture itself).
Decoded decode(const QString& path, QSize area, const Scene::Placement& placement,
    const DecodeBudget::Abandoned& abandoned = {});

// Decodes only the part of a background picture that shows in `area` with
// `style`, at the size it is drawn (see Scene::backgroundCut).
Decoded decodeBackground(
    const QString& path, QSize area, int style, const DecodeBudget::Abandoned& abandoned = {});

// Decodes `part` of the upright picture no larger than `size` (never
// enlarged): a closer look reads only what it shows. Formats that turn the
// picture themselves are read whole at that scale and cut.
Decoded decodePart(
    const QString& path, const QRect& part, QSize size, const DecodeBudget::Abandoned& abandoned = {});

} // namespace PictureDecoder
