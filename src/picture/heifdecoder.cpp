#include "picture/heifdecoder.h"

#include <QIODevice>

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
}

HeifDecoder::~HeifDecoder() = default;

qint64 HeifDecoder::decodeBytes(QSize target) const
{
    const qint64 pixels = qint64(m_size.width()) * m_size.height();
    // YCbCr 4:2:0 planes take 1.5 samples a pixel, 4:4:4 three, of one or
    // two bytes; then the RGBA the conversion makes.
    const qint64 planes = pixels * (m_highBitDepth ? 6 : 3);
    const qint64 handedBack = qint64(target.width()) * target.height() * 4;
    return planes + pixels * 4 + handedBack;
}

QImage HeifDecoder::read(QSize scaledSize, const QRect& clip)
{
    if (!ok())
        return {};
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
    if (!pixels || size.isEmpty()) {
        m_error = QStringLiteral("The picture could not be read");
        return {};
    }
    // Borrowed, not copied: only the part shown, at the size shown, is
    // copied out before libheif's picture is released.
    QImage whole(pixels, size.width(), size.height(), stride,
        alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    QImage part = clip.isNull() ? whole : whole.copy(clip.intersected(whole.rect()));
    if (scaledSize.isValid() && !scaledSize.isEmpty() && scaledSize != part.size())
        part = part.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The same formats as the other decoders give; a real copy either way.
    return part.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
