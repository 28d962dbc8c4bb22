/*
 * Makes one thumbnail for a cell, trying the shared cache, then the camera's EXIF thumbnail, then
 * a full decode at the flavour's size, and reports which of them served. The file's time in
 * nanoseconds and its size are stamped before the work starts and compared after each path. A file
 * rewritten meanwhile therefore gives a failure instead of a mixed result, and nothing is stored
 * or recorded for it. A decoded picture goes to the cache in sRGB at the flavour's size, and only
 * then is fitted to the cell and turned to the screen's colours.
 */
#include "picture/thumbnailmaker.h"

#include "base/pathcodec.h"
#include "picture/colourconversion.h"
#include "picture/picturetypes.h"
#include "picture/preview.h"
#include "picture/thumbnailcache.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace
{

// Never enlarges: a picture already inside the cell is returned as it is.
QImage fitted(const QImage& image, QSize cell)
{
    if (image.width() <= cell.width() && image.height() <= cell.height())
        return image;
    return image.scaled(cell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The first type, in PictureTypes order, with an extension matching the file's name gives its
// first MIME type. No match gives empty, and store then writes no Mimetype key.
QString mimeTypeOf(const QString& path)
{
    const QByteArray name = PathCodec::encode(QFileInfo(path).fileName());
    for (const PictureTypes::Type& type : PictureTypes::all()) {
        for (const std::string_view extension : type.extensions) {
            if (!extension.empty() && PictureTypes::hasExtension(name.toStdString(), extension))
                return QString::fromLatin1(type.mimeTypes[0].data(), qsizetype(type.mimeTypes[0].size()));
        }
    }
    return {};
}

// A result holding only an error, with Source::None.
ThumbnailMaker::Made failure(const QString& reason)
{
    ThumbnailMaker::Made made;
    made.decoded.error = reason;
    return made;
}

// The file's time to the nanosecond and its size: what tells a rewrite.
std::optional<std::pair<qint64, qint64>> stampOf(const QString& path)
{
    struct stat st;
    if (::stat(PathCodec::encode(path).constData(), &st) != 0)
        return std::nullopt;
    // Example: 12 s and 5 ns give 12000000005. FileFacts keeps whole seconds, but this stamp also
    // tells apart two writes within one second.
    return std::pair { qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size) };
}

ThumbnailMaker::Made changedMeanwhile()
{
    return failure(
        QCoreApplication::translate("ThumbnailMaker", "The file changed while its thumbnail was made"));
}

} // namespace

namespace ThumbnailMaker
{

Made make(
    const QString& path, QSize cell, const ThumbnailCache& cache, const DecodeBudget::Abandoned& abandoned)
{
    if (cell.isEmpty())
        return failure(QStringLiteral("No size"));
    // A file rewritten while its thumbnail is made gives a thumbnail of
    // neither the old file nor the new: it is not kept anywhere.
    const auto before = stampOf(path);
    // False when the first stat failed, so a file that could not be stamped is never reported
    // unchanged.
    const auto unchanged = [&] { return before && stampOf(path) == before; };
    const std::optional<ThumbnailCache::FileFacts> facts = ThumbnailCache::factsOf(path);
    if (!facts)
        return failure(QCoreApplication::translate("ThumbnailMaker", "Not a file"));
    if (cache.holds(path))
        return failure(QCoreApplication::translate("ThumbnailMaker", "A file of the thumbnail cache"));
    const int flavour = ThumbnailCache::flavourFor(std::max(cell.width(), cell.height()));
    // The cache holds sRGB, as every program reads it; the cell shows the
    // screen's colours, converted at the cell's size.
    const std::shared_ptr<const ColourConversion::Target> screen = ColourConversion::target();

    // On a cache hit the picture is fitted first and then converted, so the colour work is done at
    // the cell's size.
    if (QImage cached = cache.find(*facts, flavour); !cached.isNull()) {
        Made made;
        made.decoded.image = fitted(cached, cell);
        ColourConversion::toTarget(made.decoded.image, {}, *screen);
        made.source = Source::Cache;
        return unchanged() ? made : changedMeanwhile();
    }
    if (QString reason; cache.failed(*facts, &reason)) {
        return failure(reason.isEmpty()
                ? QCoreApplication::translate("ThumbnailMaker", "Cannot read this picture")
                : reason);
    }
    if (abandoned && abandoned->load())
        return failure(QStringLiteral("Abandoned"));

    // The camera's thumbnail serves when it is no smaller than the cell
    // would show the picture.
    Preview::PreviewPicture camera = Preview::loadThumbnail(path);
    if (camera.ok() && camera.fullSize.isValid()) {
        // Example: a 6000×4000 picture in a 256×256 cell wants 256×171. A 160×120 camera thumbnail
        // is too small and the picture is decoded, while a 320×213 one serves.
        const QSize wanted = camera.fullSize.scaled(cell, Qt::KeepAspectRatio).boundedTo(camera.fullSize);
        if (camera.image.width() >= wanted.width() && camera.image.height() >= wanted.height()) {
            Made made;
            made.decoded.image = fitted(camera.image, cell);
            made.decoded.fullSize = camera.fullSize;
            made.source = Source::Camera;
            return unchanged() ? made : changedMeanwhile();
        }
    }

    const int side = ThumbnailCache::Flavours[std::size_t(flavour)].pixels;
    PictureDecoder::Decoded decoded
        = PictureDecoder::decodeToFit(path, QSize(side, side), abandoned, ColourConversion::srgbTarget());
    // Checked after the decode and before any failure is recorded, so an abandoned decode is not
    // written down as a file that cannot be read.
    if (abandoned && abandoned->load())
        return failure(QStringLiteral("Abandoned"));
    // A file that changed during the decode gets neither a failure record nor a stored thumbnail.
    if (!unchanged())
        return changedMeanwhile();
    if (!decoded.ok()) {
        if (decoded.error.isEmpty())
            decoded.error = QCoreApplication::translate("ThumbnailMaker", "Cannot read this picture");
        cache.recordFailure(*facts, decoded.error);
        return { decoded, Source::None };
    }
    // Stored before fitting, at the flavour's size in sRGB. If the write fails, the thumbnail is
    // still returned.
    cache.store(*facts, flavour, decoded.image, decoded.fullSize, mimeTypeOf(path));
    decoded.image = fitted(decoded.image, cell);
    ColourConversion::toTarget(decoded.image, {}, *screen);
    return { decoded, Source::Decode };
}

PictureDecoder::Decoded make(const QString& path, QSize cell, const DecodeBudget::Abandoned& abandoned)
{
    // A new cache at defaultRoot() on each call; only the picture is returned, and its source is
    // dropped.
    return make(path, cell, ThumbnailCache(), abandoned).decoded;
}

} // namespace ThumbnailMaker
