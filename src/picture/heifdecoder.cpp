#include "picture/heifdecoder.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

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

} // namespace

// YCbCr to RGB by the matrix and range the picture states (BT.601 at full
// range when it states none, as libheif assumes).
struct HeifDecoder::YCbCrMatrix {
    int red, greenFromCb, greenFromCr, blue; // scaled by 2^16
    int lumaScale, lumaOffset, chromaScale; // limited range stretched to full

    static YCbCrMatrix of(const heif_image* image)
    {
        double kr = 0.299, kb = 0.114;
        bool fullRange = true;
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_get_nclx_color_profile(image, &nclx).code == heif_error_Ok && nclx) {
            switch (nclx->matrix_coefficients) {
            case heif_matrix_coefficients_ITU_R_BT_709_5:
                kr = 0.2126, kb = 0.0722;
                break;
            case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
            case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
                kr = 0.2627, kb = 0.0593;
                break;
            default:
                break;
            }
            fullRange = nclx->full_range_flag != 0;
            heif_nclx_color_profile_free(nclx);
        }
        const double kg = 1 - kr - kb, one = 65536;
        YCbCrMatrix m {};
        m.red = int(std::lround(2 * (1 - kr) * one));
        m.blue = int(std::lround(2 * (1 - kb) * one));
        m.greenFromCb = int(std::lround(2 * kb * (1 - kb) / kg * one));
        m.greenFromCr = int(std::lround(2 * kr * (1 - kr) / kg * one));
        m.lumaScale = int(std::lround((fullRange ? 1.0 : 255.0 / 219) * one));
        m.lumaOffset = fullRange ? 0 : 16;
        m.chromaScale = int(std::lround((fullRange ? 1.0 : 255.0 / 224) * one));
        return m;
    }

    QRgb toRgb(int y, int cb, int cr) const
    {
        const qint64 luma = qint64(y - lumaOffset) * lumaScale;
        const qint64 u = qint64(cb - 128) * chromaScale >> 16, v = qint64(cr - 128) * chromaScale >> 16;
        const auto channel
            = [](qint64 value) { return int(std::clamp<qint64>((value + 32768) >> 16, 0, 255)); };
        return qRgb(channel(luma + v * red), channel(luma - u * greenFromCb - v * greenFromCr),
            channel(luma + u * blue));
    }
};

namespace
{

struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

} // namespace

void HeifDecoder::ContextFree::operator()(heif_context* context) const
{
    heif_context_free(context);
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
}

HeifDecoder::~HeifDecoder() = default;

bool HeifDecoder::shrinksFromPlanes(QSize region, QSize target) const
{
    return m_plainPlanes && target.width() < region.width() && target.height() < region.height();
}

qint64 HeifDecoder::decodeBytes(QSize region, QSize target) const
{
    const qint64 pixels = qint64(m_size.width()) * m_size.height();
    const qint64 handedBack = qint64(target.width()) * target.height() * 4;
    // Shrunk straight from the codec's 4:2:0 planes (1.5 bytes a pixel, with
    // room for the tiles of a grid being put together). The rare 4:4:4
    // picture holds a pixel's byte more while libheif samples it down.
    if (shrinksFromPlanes(region, target))
        return pixels * 2 + handedBack;
    // Planes of up to 4:4:4 samples of one or two bytes, then the RGBA that
    // libheif converts them to.
    const qint64 planes = pixels * (m_highBitDepth ? 6 : 3);
    return planes + pixels * 4 + handedBack;
}

QImage HeifDecoder::read(QSize scaledSize, const QRect& clip)
{
    if (!ok())
        return {};
    const QRect whole(QPoint(0, 0), m_size);
    const QRect region = clip.isNull() ? whole : clip.intersected(whole);
    const QSize target = scaledSize.isValid() && !scaledSize.isEmpty() ? scaledSize : region.size();
    if (shrinksFromPlanes(region.size(), target))
        return readShrunk(region, target);
    return readConverted(region, target);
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
    const YCbCrMatrix matrix = YCbCrMatrix::of(image.get());
    QImage result(target, QImage::Format_RGB32);
    if (result.isNull()) {
        m_error = QStringLiteral("The picture is too large (%1x%2)").arg(target.width()).arg(target.height());
        return {};
    }
    // Each pixel shown is the mean of the pixels it covers: every stored
    // sample is read once and added to its column's sums; the conversion is
    // linear, so only the means are turned into RGB.
    std::vector<int> columnOf(std::size_t(region.width()));
    for (int x = 0; x < region.width(); ++x)
        columnOf[std::size_t(x)] = int(qint64(x) * target.width() / region.width());
    std::vector<quint32> sums(std::size_t(target.width()) * 3);
    std::vector<quint32> counts(std::size_t(target.width()));
    int sourceRow = 0;
    for (int row = 0; row < target.height(); ++row) {
        const int end = int(qint64(row + 1) * region.height() / target.height());
        std::fill(sums.begin(), sums.end(), 0u);
        std::fill(counts.begin(), counts.end(), 0u);
        for (; sourceRow < end; ++sourceRow) {
            const int y = region.top() + sourceRow;
            const uint8_t* lumaLine = luma + qsizetype(y) * yStride;
            const uint8_t* cbLine = cb + qsizetype(y / 2) * cbStride;
            const uint8_t* crLine = cr + qsizetype(y / 2) * crStride;
            for (int i = 0; i < region.width(); ++i) {
                const int x = region.left() + i;
                const std::size_t column = std::size_t(columnOf[std::size_t(i)]);
                sums[column * 3] += lumaLine[x];
                sums[column * 3 + 1] += cbLine[x / 2];
                sums[column * 3 + 2] += crLine[x / 2];
                ++counts[column];
            }
        }
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (std::size_t column = 0; column < counts.size(); ++column) {
            const quint32 n = std::max(counts[column], 1u);
            line[column] = matrix.toRgb(int((sums[column * 3] + n / 2) / n),
                int((sums[column * 3 + 1] + n / 2) / n), int((sums[column * 3 + 2] + n / 2) / n));
        }
    }
    return result;
}
