#include "picture/heifdecoder.h"

#include "picture/colourconversion.h"
#include "picture/iccprofile.h"

#include "picture/heiftiles.h"

#include <QIODevice>

#include <algorithm>

#include <libheif/heif.h>

namespace
{

// libheif reads through these from the file PictureFile opened and judged,
// so the name is never opened a second time.
int64_t position(void* device)
{
    return static_cast<QIODevice*>(device)->pos();
}

int readBytes(void* data, size_t size, void* device)
{
    const qint64 wanted = qint64(size);
    return static_cast<QIODevice*>(device)->read(static_cast<char*>(data), wanted) == wanted ? 0 : 1;
}

int seekTo(int64_t to, void* device)
{
    return static_cast<QIODevice*>(device)->seek(to) ? 0 : 1;
}

heif_reader_grow_status waitForSize(int64_t target, void* device)
{
    return target <= static_cast<QIODevice*>(device)->size() ? heif_reader_grow_status_size_reached
                                                             : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader deviceReader = { 1, position, readBytes, seekTo, waitForSize };

QString reason(const heif_error& error)
{
    // A file cut short lacks the data its boxes point to, or the boxes
    // themselves.
    if (error.subcode == heif_suberror_End_of_data || error.subcode == heif_suberror_No_meta_box)
        return QStringLiteral("The picture is incomplete");
    const QString detail = QString::fromUtf8(error.message ? error.message : "");
    return detail.isEmpty() ? QStringLiteral("The picture could not be read")
                            : QStringLiteral("The picture could not be read (%1)").arg(detail);
}

// libheif sets up its codecs once for the process; the loaders' threads may
// open their first pictures at the same moment.
void initialiseOnce()
{
    static const bool initialised = [] { return heif_init(nullptr).code == heif_error_Ok; }();
    Q_UNUSED(initialised);
}

struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

} // namespace

void HeifDecoder::ContextFree::operator()(heif_context* context) const
{
    heif_context_free(context);
}

void HeifDecoder::readColourProfile()
{
    heif_image_handle* handle = m_handle.get();
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0 && size <= std::size_t(IccProfile::MaxBytes)) {
        QByteArray icc(qsizetype(size), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok
            && IccProfile::plausible(icc)) {
            m_colourProfile = icc;
            return;
        }
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx)
        return;
    ColourConversion::Primaries primaries { nclx->color_primary_red_x, nclx->color_primary_red_y,
        nclx->color_primary_green_x, nclx->color_primary_green_y, nclx->color_primary_blue_x,
        nclx->color_primary_blue_y, nclx->color_primary_white_x, nclx->color_primary_white_y };
    // sRGB's primaries (BT.709) need nothing. Other primaries are converted
    // with sRGB's curve whatever the transfer: an HDR picture's (PQ, HLG)
    // would need tone mapping, which we do not do, but its hues and
    // saturation come out right rather than those of BT.709.
    if (nclx->color_primaries != heif_color_primaries_ITU_R_BT_709_5
        && nclx->color_primaries != heif_color_primaries_unspecified)
        m_colourProfile = ColourConversion::srgbCurveProfile(primaries);
    heif_nclx_color_profile_free(nclx);
}

void HeifDecoder::HandleFree::operator()(heif_image_handle* handle) const
{
    heif_image_handle_release(handle);
}

bool HeifDecoder::recognises(const QByteArray& head)
{
    if (head.size() < 12)
        return false;
    const heif_filetype_result type
        = heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

HeifDecoder::HeifDecoder(QIODevice& device)
    : m_device(device)
    , m_context((initialiseOnce(), heif_context_alloc()))
{
    const QByteArray head = device.peek(64);
    const char* mime
        = heif_get_file_mime_type(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    m_format = QByteArray(mime ? mime : "").mid(6); // past "image/"
    if (m_format.isEmpty() || m_format.contains('-')) // "heic-sequence" and the like
        m_format = "heif";
    if (!m_context) {
        m_error = QStringLiteral("The picture could not be read");
        return;
    }
    // Judged before libheif reads a byte: libheif reads every item's data
    // when it opens a file, and its decoders trust the streams.
    m_container = std::make_unique<HeifContainer>(HeifContainer::read(m_device));
    m_budget = HeifBudget::judge(*m_container);
    if (!m_budget.refusal.isEmpty()) {
        m_error = m_budget.refusal;
        return;
    }
    heif_error error = heif_context_read_from_reader(m_context.get(), &deviceReader, &m_device, nullptr);
    if (error.code != heif_error_Ok) {
        m_error = reason(error);
        return;
    }
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(m_context.get(), &handle);
    m_handle.reset(handle);
    if (error.code != heif_error_Ok) {
        m_error = reason(error);
        return;
    }
    // libheif must have read the boxes as we did, or our budget is not
    // its decode's.
    heif_item_id primary = 0;
    heif_context_get_primary_image_ID(m_context.get(), &primary);
    if (primary != m_budget.primary
        || QSize(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle))
            != m_budget.header
        || bool(heif_image_handle_has_alpha_channel(handle)) != m_budget.alpha) {
        m_error = QStringLiteral("The picture's header could not be read");
        return;
    }
    readColourProfile();
    // libheif's own checks, as a second line: no coded picture and no grid
    // larger than the largest we judged, and no more tiles at once than we
    // counted.
    heif_context_set_maximum_image_size_limit(m_context.get(), m_budget.maxSide + HeifBudget::Padding);
    heif_context_set_max_decoding_threads(m_context.get(), HeifBudget::TileThreads);
    // The size after the file's own turn, as libheif will decode it.
    m_size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    if (m_size.isEmpty()) {
        m_error = QStringLiteral("Not a picture");
        return;
    }
    m_highBitDepth = heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
    // Eight-bit colour without transparency, as phones and cameras store it,
    // can be shrunk straight from the codec's planes.
    m_plainPlanes = !m_highBitDepth && heif_image_handle_get_chroma_bits_per_pixel(handle) == 8
        && !heif_image_handle_has_alpha_channel(handle);
    // A grid of such tiles is read a row of tiles at a time.
    if (m_plainPlanes && HeifTiles::apply(*m_container, m_budget)) {
        m_turns = HeifTiles::turns(*m_container, m_budget);
        m_tiles = HeifTiles::turned(m_budget.grid.size, m_turns) == m_size;
    }
}

HeifDecoder::~HeifDecoder() = default;

bool HeifDecoder::shrinksFromPlanes(QSize region, QSize target) const
{
    return m_plainPlanes && target.width() < region.width() && target.height() < region.height();
}

qint64 HeifDecoder::decodeBytes(QSize region, QSize target) const
{
    if (shrinksFromTiles(region, target))
        return HeifTiles::bytes(m_budget, HeifTiles::turned(region, m_turns),
            HeifTiles::turned(target, m_turns), !m_turns.empty());
    // The picture libheif hands back: as large as its header states, or as
    // its coded pictures when they are larger.
    const qint64 pixels = std::max(qint64(m_size.width()) * m_size.height(), m_budget.outputPixels);
    const qint64 handedBack = qint64(target.width()) * target.height() * 4;
    const qint64 sample = m_budget.largest.bitDepth > 8 ? 2 : 1;
    // After the decoders are done: the picture in 4:2:0 planes when it is
    // shrunk straight from them; otherwise libheif's copy of the planes,
    // the RGB 4:4:4 it converts through, and the RGBA it converts to.
    // Measured: 8.1 bytes a pixel for an 8-bit 4:2:0 picture.
    const qint64 converted = shrinksFromPlanes(region, target)
        ? m_budget.assembly + pixels * 3 / 2
        : pixels * (HeifBudget::planeBytesTimesTwo(m_budget.largest) + 2 * (3 * sample + 4)) / 2;
    return std::max(m_budget.decoding, converted) + handedBack;
}

QImage HeifDecoder::read(QSize scaledSize, const QRect& clip)
{
    if (!ok())
        return {};
    const QRect whole(QPoint(0, 0), m_size);
    const QRect region = clip.isNull() ? whole : clip.intersected(whole);
    const QSize target = scaledSize.isValid() && !scaledSize.isEmpty() ? scaledSize : region.size();
    if (shrinksFromTiles(region.size(), target))
        return readTiles(region, target);
    if (shrinksFromPlanes(region.size(), target))
        return readShrunk(region, target);
    return readConverted(region, target);
}

bool HeifDecoder::shrinksFromTiles(QSize region, QSize target) const
{
    return m_tiles && shrinksFromPlanes(region, target);
}

QImage HeifDecoder::readTiles(const QRect& region, QSize target)
{
    // The grid's turns come last: the region and the size are the stored
    // picture's until then.
    const QRect stored = HeifTiles::storedRect(region, m_budget.grid.size, m_turns);
    QImage image
        = HeifTiles::read(*m_container, m_budget, stored, HeifTiles::turned(target, m_turns), m_error);
    if (image.isNull())
        return {};
    image = HeifTiles::turn(std::move(image), m_turns);
    if (image.size() != target) {
        m_error = QStringLiteral("The picture could not be read");
        return {};
    }
    return image;
}

QImage HeifDecoder::readConverted(const QRect& region, QSize target)
{
    const bool alpha = heif_image_handle_has_alpha_channel(m_handle.get());
    std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
        heif_decoding_options_alloc(), &heif_decoding_options_free);
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(
        m_handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get());
    const std::unique_ptr<heif_image, ImageFree> image(decoded);
    if (error.code != heif_error_Ok || !image) {
        m_error = reason(error);
        return {};
    }
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const QSize size(heif_image_get_width(image.get(), heif_channel_interleaved),
        heif_image_get_height(image.get(), heif_channel_interleaved));
    if (!pixels || size != m_size) {
        m_error = QStringLiteral("The picture could not be read");
        return {};
    }
    // Borrowed, not copied: only the part shown, at the size shown, is
    // copied out before libheif's picture is released.
    const QImage borrowed(pixels, size.width(), size.height(), stride,
        alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    QImage part = region == borrowed.rect() ? borrowed : borrowed.copy(region);
    if (target != part.size())
        part = part.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The same formats as the other decoders give; a real copy either way.
    return part.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QImage HeifDecoder::readShrunk(const QRect& region, QSize target)
{
    heif_image* decoded = nullptr;
    const heif_error error
        = heif_decode_image(m_handle.get(), &decoded, heif_colorspace_YCbCr, heif_chroma_420, nullptr);
    const std::unique_ptr<heif_image, ImageFree> image(decoded);
    if (error.code != heif_error_Ok || !image) {
        m_error = reason(error);
        return {};
    }
    int yStride = 0, cbStride = 0, crStride = 0;
    const uint8_t* luma = heif_image_get_plane_readonly(image.get(), heif_channel_Y, &yStride);
    const uint8_t* cb = heif_image_get_plane_readonly(image.get(), heif_channel_Cb, &cbStride);
    const uint8_t* cr = heif_image_get_plane_readonly(image.get(), heif_channel_Cr, &crStride);
    if (!luma || !cb || !cr || heif_image_get_bits_per_pixel(image.get(), heif_channel_Y) != 8
        || heif_image_get_width(image.get(), heif_channel_Y) != m_size.width()
        || heif_image_get_height(image.get(), heif_channel_Y) != m_size.height()) {
        m_error = QStringLiteral("The picture could not be read");
        return {};
    }
    PlaneShrinker shrinker(region, target, image.get());
    if (!shrinker.ok()) {
        m_error = QStringLiteral("The picture is too large (%1x%2)").arg(target.width()).arg(target.height());
        return {};
    }
    for (int y = region.top(); y <= region.bottom(); ++y)
        shrinker.addRow(luma + qsizetype(y) * yStride, cb + qsizetype(y / 2) * cbStride,
            cr + qsizetype(y / 2) * crStride);
    return shrinker.result();
}
