#pragma once

#include "picture/decodebudget.h"
#include "picture/picturedecoder.h"

#include <QSize>
#include <QString>

class ThumbnailCache;

// Makes one thumbnail, cheapest way first: the shared cache's; the
// camera's own (upright, cut to the picture's shape) when it covers the
// cell; else the picture decoded at its flavour's size through the same
// rules as the show, which is then written to the cache (a failure
// recorded, so that the file is not tried again until it changes). Runs on
// a decode thread; the result fits `cell` (device pixels).
namespace ThumbnailMaker
{

enum class Source { None, Cache, Camera, Decode };

struct Made {
    PictureDecoder::Decoded decoded;
    Source source = Source::None;
};

Made make(const QString& path, QSize cell, const ThumbnailCache& cache,
    const DecodeBudget::Abandoned& abandoned = {});

// The same with the desktop's cache ($XDG_CACHE_HOME/thumbnails).
PictureDecoder::Decoded make(const QString& path, QSize cell, const DecodeBudget::Abandoned& abandoned);

} // namespace ThumbnailMaker
