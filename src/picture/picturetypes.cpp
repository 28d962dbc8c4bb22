/*
 * The picture types table and the lookups over it: a format's row, whether a file name ends in a
 * known extension, the chooser's filters, and the codec that opens a judged file. Both extension
 * checks go through lowerExtension, which lower-cases at most MaxExtensionLength ASCII letters
 * into the caller's stack buffer. They then compare the result with the table's lower-case
 * extensions, without allocating.
 */
#include "picture/picturetypes.h"

#include "picture/picturecodec.h"

#include <algorithm>

namespace PictureTypes
{
namespace
{

// In the order the background chooser offers its filters.
const Type Table[] = {
    { PictureFormat::Jpeg, "JPEG", { "jpg", "jpeg", "jpe", "jfif" }, { "image/jpeg" }, "Jpg Files (*.jpg)",
        openJpegCodec },
    { PictureFormat::Png, "PNG", { "png" }, { "image/png" }, nullptr, openQtReaderCodec },
    { PictureFormat::Gif, "GIF", { "gif" }, { "image/gif" }, nullptr, openQtReaderCodec },
    { PictureFormat::Bmp, "BMP", { "bmp" }, { "image/bmp" }, "BMP Files (*.bmp)", openQtReaderCodec },
    { PictureFormat::Webp, "WebP", { "webp" }, { "image/webp" }, nullptr, openQtReaderCodec },
    { PictureFormat::Tiff, "TIFF", { "tif", "tiff" }, { "image/tiff" }, nullptr, openQtReaderCodec },
    { PictureFormat::Heif, "HEIF", { "heic", "heif", "avif" }, { "image/heic", "image/heif", "image/avif" },
        nullptr, openHeifCodec },
};

// The extension after the last dot, lower-cased into `out`, when it is one
// to MaxExtensionLength ASCII letters; empty otherwise.
std::string_view lowerExtension(std::string_view name, char (&out)[MaxExtensionLength])
{
    const std::size_t dot = name.rfind('.');
    // The last dot may sit in a folder name: "dir.x/photo" yields "x/photo", which the letter
    // check below refuses.
    if (dot == std::string_view::npos)
        return {};
    const std::string_view extension = name.substr(dot + 1);
    // "photo." gives an empty extension. A five-letter one is refused here, before it could
    // overrun `out`.
    if (extension.empty() || extension.size() > MaxExtensionLength)
        return {};
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return {};
        // Only ASCII letters reach this line, so setting bit 0x20 lower-cases them: 'J' (0x4A)
        // becomes 'j' (0x6A).
        out[i] = char(c | 0x20);
    }
    return { out, extension.size() };
}

} // namespace

std::span<const Type> all()
{
    return Table;
}

const Type* of(PictureFormat format)
{
    const auto found = std::find_if(
        std::begin(Table), std::end(Table), [format](const Type& t) { return t.format == format; });
    // No row holds PictureFormat::Unknown, so it gets null.
    return found == std::end(Table) ? nullptr : &*found;
}

bool hasExtension(std::string_view name, std::string_view extension)
{
    char lower[MaxExtensionLength];
    const std::string_view found = lowerExtension(name, lower);
    // An empty result never matches, even when `extension` is empty; "a.JPG" with "jpg" matches.
    return !found.empty() && found == extension;
}

bool hasPictureExtension(std::string_view name)
{
    char lower[MaxExtensionLength];
    const std::string_view found = lowerExtension(name, lower);
    if (found.empty())
        return false;
    for (const Type& type : Table)
        for (const std::string_view extension : type.extensions)
            if (extension == found)
                return true;
    return false;
}

QStringList chooserFilters()
{
    QStringList filters;
    for (const Type& type : Table)
        if (type.chooserFilter)
            filters << QString::fromLatin1(type.chooserFilter);
    return filters;
}

std::unique_ptr<PictureCodec> openCodec(
    PictureFormat format, QIODevice& device, const FormatCheck::Judgement& judged)
{
    const Type* type = of(format);
    // Unknown, or any format without a row, goes to Qt's readers.
    return type ? type->codec(device, judged) : openQtReaderCodec(device, judged);
}

} // namespace PictureTypes
