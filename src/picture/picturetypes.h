#pragma once

#include <QStringList>

#include <array>
#include <memory>
#include <span>
#include <string_view>

class PictureCodec;
class QIODevice;
namespace FormatCheck
{
struct Judgement;
}

// The formats the program tells apart by their content (FormatCheck).
enum class PictureFormat { Unknown, Jpeg, Png, Gif, Bmp, Webp, Tiff, Heif };

// Every picture type the program reads, one row each: the folder scan and
// its watch list files by the extensions, FormatCheck and PictureFile name
// the format by the row's enum, the background chooser offers the rows with
// a filter, and PictureFile decodes through the row's codec. A new type is
// a row here (and a codec when no existing one reads it).
namespace PictureTypes
{

// Opens a codec over the file on `device`, judged by FormatCheck already:
// `judged` hands down what that read (when it has an orientation, the EXIF
// turn is applied after decoding, so the codec leaves the picture as
// stored; a JPEG's walk, so the codec does not walk it again).
using CodecFactory
    = std::unique_ptr<PictureCodec> (*)(QIODevice& device, const FormatCheck::Judgement& judged);

struct Type {
    PictureFormat format;
    const char* name; // as a person names it
    // Lower case, without the dot; the first is the usual one; the rest of
    // the array is empty.
    std::array<std::string_view, 4> extensions;
    std::array<std::string_view, 3> mimeTypes;
    // Offered by the background picture chooser, in table order; nullptr:
    // not offered.
    const char* chooserFilter;
    CodecFactory codec;
};

std::span<const Type> all();
// The row of `format`; nullptr for Unknown.
const Type* of(PictureFormat format);

// No extension of the table is longer.
constexpr std::size_t MaxExtensionLength = 4;

// Whether the file name `name` ends in ".<extension>", in any letter case.
bool hasExtension(std::string_view name, std::string_view extension);
// Whether it ends in an extension of any row, in any letter case.
bool hasPictureExtension(std::string_view name);

// "Jpg Files (*.jpg)" and the like, for a file chooser.
QStringList chooserFilters();

// The codec of `format`; Qt's readers for a format without a row, which
// may still read it.
std::unique_ptr<PictureCodec> openCodec(
    PictureFormat format, QIODevice& device, const FormatCheck::Judgement& judged);

} // namespace PictureTypes
