#include "picture/jpegdecoder.h"

#include "picture/areashrinker.h"
#include "picture/paralleljpeg.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <memory>
#include <optional>
#include <vector>

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

namespace JpegDecoder
{
namespace
{

// libjpeg reports a fatal error by calling error_exit, which must not
// return. It jumps back to the setjmp of the stage that called libjpeg;
// those stages hold nothing with a destructor, so nothing is skipped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt data the decoder works round) are not worth a word:
// the picture still comes out, as it does from Qt's reader.
void quiet(j_common_ptr) { }

const JOCTET EndOfImage[2] = { 0xff, JPEG_EOI };

// A file is read in chunks of this size.
constexpr std::size_t InputChunk = 256 * 1024;

struct DeviceSource {
    jpeg_source_mgr pub;
    QIODevice* device;
    JOCTET* buffer;
};

void initSource(j_decompress_ptr) { }

boolean fillInput(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<DeviceSource*>(cinfo->src);
    const qint64 got = source->device->read(reinterpret_cast<char*>(source->buffer), qint64(InputChunk));
    if (got <= 0) {
        // The file ends early: the decoder is told the picture ends here,
        // as libjpeg's own readers do. Completeness was judged beforehand.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->pub.next_input_byte = EndOfImage;
        source->pub.bytes_in_buffer = sizeof EndOfImage;
        return TRUE;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = std::size_t(got);
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count)
{
    auto* source = reinterpret_cast<DeviceSource*>(cinfo->src);
    while (count > long(source->pub.bytes_in_buffer)) {
        count -= long(source->pub.bytes_in_buffer);
        fillInput(cinfo);
    }
    if (count > 0) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= std::size_t(count);
    }
}

void termSource(j_decompress_ptr) { }

struct Session {
    jpeg_decompress_struct cinfo {};
    ErrorManager error {};
    DeviceSource source {};
    std::unique_ptr<JOCTET[]> buffer; // for a device
    bool headerRead = false;
    bool multipleScans = false;

    Session()
    {
        cinfo.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = errorExit;
        error.pub.output_message = quiet;
        jpeg_create_decompress(&cinfo);
    }
    ~Session() { jpeg_destroy_decompress(&cinfo); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// Where the rows wanted lie in the decoder's scaled output.
struct Region {
    int left = 0, top = 0, width = 0, height = 0;
};

void attachDevice(Session& s, QIODevice& device)
{
    s.buffer = std::make_unique_for_overwrite<JOCTET[]>(InputChunk);
    s.source.device = &device;
    s.source.buffer = s.buffer.get();
    s.source.pub.init_source = initSource;
    s.source.pub.fill_input_buffer = fillInput;
    s.source.pub.skip_input_data = skipInput;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = termSource;
    s.cinfo.src = &s.source.pub;
}

// Reads the header, and whether the picture comes in several scans (known
// once the first scan's header is read).
bool readHeader(Session& s)
{
    if (setjmp(s.error.jump))
        return false;
    jpeg_read_header(&s.cinfo, TRUE);
    s.multipleScans = jpeg_has_multiple_scans(&s.cinfo);
    return true;
}

bool calcOutput(Session& s)
{
    if (setjmp(s.error.jump))
        return false;
    jpeg_calc_output_dimensions(&s.cinfo);
    return true;
}

bool abandoned(const DecodeBudget::Abandoned& flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// A CMYK row (as Adobe writes it, inverted) to RGB32 in place, as Qt's
// reader converts it.
void cmykToRgb(uchar* line, int width)
{
    auto* pixel = reinterpret_cast<QRgb*>(line);
    for (int x = 0; x < width; ++x, line += 4) {
        const int k = line[3];
        pixel[x] = qRgb(k * line[0] / 255, k * line[1] / 255, k * line[2] / 255);
    }
}

enum class Outcome { Done, Failed, Cancelled };

// Decodes the region into `work` (its size), or through `shrinker` into
// a smaller picture. Rows come straight into the picture unless the
// decoder's rows are wider than the region or shrunk; then they pass
// through `scratch` (one batch of rows).
Outcome readRegion(Session& s, QImage* work, AreaShrinker* shrinker, const Region& r,
    std::vector<uchar>& scratch, const DecodeBudget::Abandoned& flag,
    const ColourConversion::CmykRows* cmykRows)
{
    constexpr int Batch = 16;
    jpeg_decompress_struct& cinfo = s.cinfo;
    if (setjmp(s.error.jump))
        return Outcome::Failed;
    const bool progressive = jpeg_has_multiple_scans(&cinfo);
    // A progressive picture is gathered whole before its first row comes
    // out; in buffered mode that gathering can stop when nobody waits.
    cinfo.buffered_image = progressive ? TRUE : FALSE;
    jpeg_start_decompress(&cinfo);
    if (progressive) {
        int status;
        do {
            if (abandoned(flag)) {
                jpeg_abort_decompress(&cinfo);
                return Outcome::Cancelled;
            }
            status = jpeg_consume_input(&cinfo);
        } while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED);
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
    }
    // Whole columns of blocks only: the decoder may widen the crop leftwards.
    JDIMENSION cropLeft = JDIMENSION(r.left), cropWidth = JDIMENSION(r.width);
    if (!progressive && (r.left > 0 || r.width < int(cinfo.output_width)))
        jpeg_crop_scanline(&cinfo, &cropLeft, &cropWidth);
    else
        cropLeft = 0;
    const int rowWidth = int(cinfo.output_width);
    const int shift = r.left - int(cropLeft);
    if (r.top > 0) {
        if (!progressive) {
            jpeg_skip_scanlines(&cinfo, JDIMENSION(r.top));
        } else {
            // Buffered mode cannot skip; the rows above are read and dropped.
            scratch.resize(std::size_t(rowWidth) * 4);
            JSAMPROW row = scratch.data();
            while (int(cinfo.output_scanline) < r.top)
                jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    const bool direct = work && shift == 0 && rowWidth == r.width;
    if (!direct)
        scratch.resize(std::size_t(rowWidth) * 4 * Batch);
    JSAMPROW rows[Batch];
    int done = 0;
    while (done < r.height) {
        if (abandoned(flag)) {
            jpeg_abort_decompress(&cinfo);
            return Outcome::Cancelled;
        }
        const int count = std::min(Batch, r.height - done);
        for (int i = 0; i < count; ++i)
            rows[i] = direct ? work->scanLine(done + i) : scratch.data() + std::size_t(i) * rowWidth * 4;
        const int got = int(jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count)));
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            uchar* line = shrinker ? rows[i] + shift * 4 : work->scanLine(done + i);
            if (!direct && !shrinker)
                std::copy_n(rows[i] + shift * 4, std::size_t(r.width) * 4, line);
            if (cinfo.out_color_space == JCS_CMYK && cmykRows)
                cmykRows->convert(line, r.width);
            else if (cinfo.out_color_space == JCS_CMYK)
                cmykToRgb(line, r.width);
        }
        if (shrinker)
            shrinker->addRows(rows[0] + shift * 4, qsizetype(rowWidth) * 4, got);
        done += got;
    }
    // The rows below the region are not wanted; neither is the rest of
    // the file.
    jpeg_abort_decompress(&cinfo);
    return done == r.height ? Outcome::Done : Outcome::Failed;
}

std::vector<uchar>& threadScratch()
{
    thread_local std::vector<uchar> scratch;
    return scratch;
}

const QString CouldNotRead = QStringLiteral("The picture could not be read");

// What a request asks of the picture whose header was read: the part
// wanted and the size it is wanted at.
struct Wanted {
    QRect whole, clip;
    QSize target;
    int scale = 8; // numerator over 8
    bool ok = false;
};

Wanted wanted(const jpeg_decompress_struct& cinfo, const Request& request)
{
    Wanted w;
    w.whole = QRect(0, 0, int(cinfo.image_width), int(cinfo.image_height));
    if (w.whole.isEmpty()
        || (request.maxPixels > 0 && qint64(w.whole.width()) * w.whole.height() > request.maxPixels))
        return w;
    w.clip = request.clip.isNull() ? w.whole : request.clip.intersected(w.whole);
    if (w.clip.isEmpty())
        return w;
    w.target
        = request.scaledSize.isValid() && !request.scaledSize.isEmpty() ? request.scaledSize : w.clip.size();
    w.scale = scaleNumerator(w.clip.size(), w.target, w.clip != w.whole);
    w.ok = true;
    return w;
}

// Decodes with libjpeg the picture whose header `s` has read.
Result run(Session& s, const Wanted& w, const Request& request)
{
    jpeg_decompress_struct& cinfo = s.cinfo;
    const QRect& whole = w.whole;
    const QRect& clip = w.clip;
    const QSize& target = w.target;
    cinfo.scale_num = unsigned(w.scale);
    cinfo.scale_denom = 8;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (!calcOutput(s))
        return { {}, CouldNotRead };

    // The clip in the decoder's scaled output, widened to whole pixels.
    const auto scaledEdge = [](int stored, int out, int all, bool up) {
        const qint64 product = qint64(stored) * out;
        return int(up ? (product + all - 1) / all : product / all);
    };
    const int outW = int(cinfo.output_width), outH = int(cinfo.output_height);
    Region r;
    r.left = scaledEdge(clip.left(), outW, whole.width(), false);
    r.top = scaledEdge(clip.top(), outH, whole.height(), false);
    r.width = std::max(1, scaledEdge(clip.left() + clip.width(), outW, whole.width(), true) - r.left);
    r.height = std::max(1, scaledEdge(clip.top() + clip.height(), outH, whole.height(), true) - r.top);

    // Shrunk as the rows come, the decoded size is never held whole.
    const bool shrinks
        = target.width() <= r.width && target.height() <= r.height && target != QSize(r.width, r.height);
    QImage work
        = shrinks ? QImage(target, QImage::Format_RGB32) : QImage(r.width, r.height, QImage::Format_RGB32);
    if (work.isNull())
        return { {}, CouldNotRead };
    std::optional<AreaShrinker> shrinker;
    if (shrinks)
        shrinker.emplace(QSize(r.width, r.height), work);
    const Outcome outcome = readRegion(s, shrinks ? nullptr : &work, shrinker ? &*shrinker : nullptr, r,
        threadScratch(), request.abandoned, request.cmykRows);
    if (outcome == Outcome::Cancelled)
        return { {}, QStringLiteral("Cancelled") };
    if (outcome == Outcome::Failed || (shrinker && !shrinker->done()))
        return { {}, CouldNotRead };
    if (work.size() != target)
        work = work.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return { work, {} };
}

// What libjpeg's header says, for JpegPlan.
JpegPlan::JpegHeader headerOf(const jpeg_decompress_struct& cinfo, qint64 fileBytes)
{
    JpegPlan::JpegHeader header;
    header.size = QSize(int(cinfo.image_width), int(cinfo.image_height));
    header.twoThreadKind = !cinfo.progressive_mode && !cinfo.arith_code && cinfo.data_precision == 8
        && (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_GRAYSCALE);
    header.components = std::min(cinfo.num_components, int(header.sampling.size()));
    for (int c = 0; c < header.components; ++c)
        header.sampling[std::size_t(c)]
            = { cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor };
    header.fileBytes = fileBytes;
    return header;
}

} // namespace

int scaleNumerator(QSize stored, QSize target, bool powersOfTwo)
{
    const auto covers = [&](int num) {
        return (qint64(stored.width()) * num + 7) / 8 >= target.width()
            && (qint64(stored.height()) * num + 7) / 8 >= target.height();
    };
    for (int num = 1; num < 8; num = powersOfTwo ? num * 2 : num + 1) {
        if (covers(num))
            return num;
    }
    return 8;
}

Result decode(const QByteArray& bytes, const Request& request)
{
    JpegReader reader(bytes);
    return reader.decode(request);
}

} // namespace JpegDecoder

struct JpegReader::Session : JpegDecoder::Session {
};

JpegReader::JpegReader(QIODevice& device)
    : m_session(std::make_unique<Session>())
    , m_device(&device)
    , m_start(device.pos())
{
    Session& s = *m_session;
    JpegDecoder::attachDevice(s, device);
    s.headerRead = JpegDecoder::readHeader(s);
    if (s.headerRead) {
        m_header = JpegDecoder::headerOf(s.cinfo, device.size() - m_start);
        m_header.multipleScans = s.multipleScans;
    }
}

JpegReader::JpegReader(const QByteArray& bytes)
    : m_session(std::make_unique<Session>())
    , m_bytes(&bytes)
{
    Session& s = *m_session;
    if (bytes.isEmpty())
        return;
    jpeg_mem_src(
        &s.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
    s.headerRead = JpegDecoder::readHeader(s);
    if (s.headerRead) {
        m_header = JpegDecoder::headerOf(s.cinfo, bytes.size());
        m_header.multipleScans = s.multipleScans;
    }
}

JpegReader::~JpegReader() = default;

bool JpegReader::ok() const
{
    return m_session->headerRead;
}

QByteArray JpegReader::wholeFile() const
{
    if (m_bytes)
        return *m_bytes;
    // libjpeg reads on from where it stopped if the two threads give up.
    const qint64 at = m_device->pos();
    const qint64 size = m_header.fileBytes;
    if (size <= 0 || !m_device->seek(m_start))
        return {};
    QByteArray bytes = m_device->read(size);
    if (!m_device->seek(at) || bytes.size() != size)
        return {};
    return bytes;
}

JpegDecoder::Result JpegReader::decode(const JpegDecoder::Request& request)
{
    using namespace JpegDecoder;
    if (!ok() || m_decoded)
        return { {}, CouldNotRead };
    m_decoded = true;
    const Wanted w = wanted(m_session->cinfo, request);
    if (!w.ok)
        return { {}, CouldNotRead };
    if (request.twoThreads && w.clip == w.whole) {
        const QByteArray bytes = wholeFile();
        if (!bytes.isEmpty()) {
            ParallelJpeg::Result shared
                = ParallelJpeg::decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                    std::size_t(bytes.size()), w.scale, request.abandoned);
            if (shared.outcome == ParallelJpeg::Outcome::Cancelled)
                return { {}, QStringLiteral("Cancelled") };
            if (shared.outcome == ParallelJpeg::Outcome::Done) {
                if (shared.image.size() != w.target)
                    shared.image
                        = shared.image.scaled(w.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                return { shared.image, {} };
            }
        }
        // Anything else, damaged data too, libjpeg reads as it always has.
    }
    return run(*m_session, w, request);
}
