#pragma once

#include "picture/decodebudget.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>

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
    // May use a second thread and the whole file in memory (ParallelJpeg),
    // for a caller that counted that memory.
    bool twoThreads = false;
};

struct Result {
    QImage image; // Format_RGB32, as stored (not turned upright)
    QString error; // empty on success; "Cancelled" when abandoned
};

// A file up to this size is read into memory whole when the two-thread
// decoder takes it (see ParallelJpeg); a larger one is read as it goes.
constexpr qint64 LargestFileInMemory = 64LL * 1024 * 1024;

// Reads the JPEG from the device's current position to its end.
Result decode(QIODevice& device, const Request& request);
Result decode(const QByteArray& bytes, const Request& request);

// What decoding a whole picture on two threads adds (the file in memory and
// the second thread's share), for the caller to count before it sets
// Request::twoThreads; 0 when such a decode stays on one thread. The scan's
// kind is known only once decoding starts: a progressive one is the
// caller's to rule out.
qint64 twoThreadBytes(QSize stored, QSize scaledSize, qint64 fileBytes);

// The DCT scale (numerator over 8) that decodes `stored` to the smallest
// size still covering `target` both ways; powers of two only when
// `powersOfTwo` (a clip keeps its edges on whole pixels that way).
int scaleNumerator(QSize stored, QSize target, bool powersOfTwo);

} // namespace JpegDecoder
