#pragma once

#include "picture/placement.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reading pictures from disk at the size they will be shown. Everything here
// is safe to call from a worker thread.
namespace PictureDecoder {

// Pictures claiming more pixels than this are refused from their header
// alone: a hostile file (65535 x 65535) must fail at once, not when memory
// runs out. JPEG pictures decode at a fraction of their size, so a camera's
// 48 megapixels are far below the bound; other formats are read whole
// before they shrink, and get a tighter one.
constexpr qint64 MaxPixels = 400LL * 1000 * 1000;
constexpr qint64 MaxPixelsUnscaled = 64LL * 1000 * 1000;
// The reader's own allocation limit, in MB, met by what it hands back (the
// scaled picture): at most the screen, so this only stops a runaway.
constexpr int AllocationLimitMB = 256;

struct Header {
    bool ok = false;
    QSize size; // as shown, after the EXIF orientation
    QString error;
};

// Opens the file and reads its header only: quick enough for the UI thread.
Header probe(const QString& path);

struct Decoded {
    QImage image;
    QString error;
};

// Decodes the picture at the size it takes in `area` (never larger than the
// picture itself), with its EXIF orientation applied.
Decoded decode(const QString& path, QSize area, const Scene::Placement& placement);

// Decodes only the part of a background picture that shows in `area` with
// `style`, at the size it is drawn (see Scene::backgroundCut).
Decoded decodeBackground(const QString& path, QSize area, int style);

} // namespace PictureDecoder
