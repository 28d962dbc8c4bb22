// JPEG through our own decoder (JpegReader over libjpeg-turbo, and
// ParallelJpeg for big pictures shown small): it writes 32-bit pixels
// straight into the picture, shrinks by any eighth and stops between rows
// when abandoned, where Qt's reader would decode to 24 bits and convert
// every row afterwards.
#include "picture/formatcheck.h"
#include "picture/jpegcheck.h"
#include "picture/jpegdecoder.h"
#include "picture/jpegplan.h"
#include "picture/picturecodec.h"
#include "picture/picturefile.h"

namespace
{

class JpegCodec final : public PictureCodec
{
public:
    JpegCodec(QIODevice& device, const std::optional<JpegCheck::Shape>& walked)
        : m_device(device)
        , m_walked(walked)
    {
    }

    QString readHeader() override
    {
        // The marker walk comes before libjpeg sees the header: it is what
        // stops a flood of segments from stalling the decoder's header read.
        // FormatCheck has walked the file already; its walk is taken as it is.
        const JpegCheck::Shape shape = m_walked ? *m_walked : JpegCheck::inspect(m_device);
        if (shape.segmentFlood)
            return QStringLiteral("The picture's header has too many segments");
        // The walk stopped there, so the file reads as incomplete too.
        if (shape.scanFlood)
            return tooManyScans();
        // Qt's decoder would paint the missing part grey and succeed.
        if (!shape.complete)
            return QStringLiteral("The picture is incomplete");
        if (area(shape.frame) > PictureFile::MaxPixels)
            return tooLarge(shape.frame);
        m_scanWorkTooLarge = shape.tooManyScans();
        m_colourProfile = shape.head.icc;
        m_reader = std::make_unique<JpegReader>(m_device);
        if (!m_reader->ok())
            return QStringLiteral("Not a picture");
        m_header = m_reader->header();
        // The walk counts what several scans hold; libjpeg knows only of
        // the first scan.
        m_header.multipleScans = shape.multipleScans;
        m_header.coefficientBytes = shape.coefficientBytes;
        return {};
    }

    QSize storedSize() const override { return m_header.size; }

    // Within the budget, but each of its scans goes over the whole frame.
    QString workFault() const override { return m_scanWorkTooLarge ? tooManyScans() : QString(); }

    DecodePlan plan(QSize region, QSize target, bool clipped) const override
    {
        return JpegPlan::decide(m_header, region, target, clipped);
    }

    QImage read(const DecodePlan& plan, QSize scaledSize, const QRect& clip,
        const DecodeBudget::Abandoned& abandoned) override
    {
        JpegDecoder::Request request { scaledSize, clip, abandoned };
        request.twoThreads = plan.twoThreads();
        const std::shared_ptr<const ColourConversion::Target> target = colourTarget();
        m_cmykRows = ColourConversion::CmykRows::make(m_colourProfile, *target);
        // A CMYK picture without a usable profile of its own is read as
        // printed with a standard press profile.
        if (!m_cmykRows && m_header.components == 4)
            m_cmykRows = ColourConversion::CmykRows::make(ColourConversion::standardCmykProfile(), *target);
        request.cmykRows = m_cmykRows.get();
        JpegDecoder::Result decoded = m_reader->decode(request);
        m_error = decoded.error;
        return decoded.image;
    }

    bool multipleScans() const override { return m_header.multipleScans; }

    bool convertsColour() const override { return m_cmykRows != nullptr; }

private:
    static QString tooManyScans() { return QStringLiteral("The picture has too many scans"); }

    QIODevice& m_device;
    std::optional<JpegCheck::Shape> m_walked;
    std::unique_ptr<JpegReader> m_reader;
    JpegPlan::JpegHeader m_header;
    bool m_scanWorkTooLarge = false;
    std::unique_ptr<ColourConversion::CmykRows> m_cmykRows;
};

} // namespace

std::unique_ptr<PictureCodec> openJpegCodec(QIODevice& device, const FormatCheck::Judgement& judged)
{
    return std::make_unique<JpegCodec>(device, judged.jpeg);
}
