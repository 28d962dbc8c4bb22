// A cached thumbnail as the grid reads it from the shared cache (which any
// program of the user may have written): the PNG's text keys checked
// against the file, then its pixels. The seeds carry the keys this target
// checks against, so that the pixels are reached too.
#include "fuzzsupport.h"

#include "picture/thumbnailcache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const ThumbnailCache::FileFacts facts { QStringLiteral("/fuzz/picture.jpg"), 1700000000, 12345 };
    QImage image;
    {
        fuzzsupport::CpuLimit limit("ThumbnailCache::readValid");
        image = ThumbnailCache::readValid(bytes, ThumbnailCache::uriOf(facts.path), facts);
    }
    fuzzsupport::require(image.isNull()
            || (image.width() <= ThumbnailCache::LargestSide
                && image.height() <= ThumbnailCache::LargestSide),
        "a thumbnail is no larger than the largest side");
    return 0;
}
