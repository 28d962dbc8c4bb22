#pragma once

#include "picture/colourconversion.h"
#include "picture/decodebudget.h"
#include "picture/jpegplan.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;

// Our own JPEG decoding over libjpeg-turbo, for the speed the show needs
// from camera pictures: it shrinks while it decodes (by M/8), writes
// 32-bit pixels straight into the picture handed back, decodes only the
// rows and columns of a clip, and can be abandoned between rows. Safe on
// any thread; a damaged file gives a null picture and a reason, never a
// crash.
namespace JpegDecoder
{

struct Request {
    QSize scaledSize; // as stored; the clip's own size when invalid or empty
    QRect clip; // in stored pixels; the whole picture when null
    DecodeBudget::Abandoned abandoned;
    qint64 maxPixels = 0; // a stored picture larger than this is refused; 0: any
    // Decode on two threads (ParallelJpeg), with the whole file in memory,
    // as JpegPlan::decide planned it; a whole picture only. What that
    // reader does not take, libjpeg decodes.
    bool twoThreads = false;
    // A CMYK picture's rows through its profile to the screen's colours;
    // by the plain formula without it.
    const ColourConversion::CmykRows* cmykRows = nullptr;
};

struct Result {
    QImage image; // Format_RGB32, as stored (not turned upright)
    QString error; // empty on success; "Cancelled" when abandoned
};

// The DCT scale (numerator over 8) that decodes `stored` to the smallest
// size still covering `target` both ways; powers of two only when
// `powersOfTwo` (a clip keeps its edges on whole pixels that way).
int scaleNumerator(QSize stored, QSize target, bool powersOfTwo);

// Reads the header of the JPEG in `bytes` and decodes it.
Result decode(const QByteArray& bytes, const Request& request);

} // namespace JpegDecoder

// A JPEG whose header libjpeg has read, to be decoded once from there: the
// header is read once, whoever plans and decodes.
class JpegReader
{
public:
    // From the device's current position to its end; the device must
    // outlive the reader and be left where the reader leaves it.
    explicit JpegReader(QIODevice& device);
    // `bytes` must outlive the reader.
    explicit JpegReader(const QByteArray& bytes);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // The header was read.
    bool ok() const;
    // What libjpeg read; multipleScans from its first scan, and no
    // coefficientBytes (the marker walk knows those).
    const JpegPlan::JpegHeader& header() const { return m_header; }

    // Decodes once; a second call fails.
    JpegDecoder::Result decode(const JpegDecoder::Request& request);

private:
    struct Session;
    QByteArray wholeFile() const;

    std::unique_ptr<Session> m_session;
    QIODevice* m_device = nullptr;
    qint64 m_start = 0;
    const QByteArray* m_bytes = nullptr;
    JpegPlan::JpegHeader m_header;
    bool m_decoded = false;
};
