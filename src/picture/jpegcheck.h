#pragma once

#include <QSize>

class QIODevice;

namespace JpegCheck
{

// True when the JPEG on `device` runs from its start-of-image marker through
// every segment and scan to its end-of-image marker. A file cut short (a copy
// that broke off) lacks the end; Qt's decoder would paint the missing part
// grey and report success. Data after the end (a phone's motion-photo video)
// is allowed. Reads the file in small chunks; the device is left at its start.
bool isComplete(QIODevice& device);

// More segments than this before the frame header is no camera's doing:
// a file padded with tens of thousands of empty segments makes the
// decoder's header read take quadratic time.
constexpr int MaxSegmentsBeforeFrame = 4096;

struct Shape {
    bool complete = false;
    // Progressive pictures make the decoder hold the whole picture's
    // coefficients (about 3 bytes a pixel) whatever size it is decoded at.
    bool progressive = false;
    // The walk stopped at MaxSegmentsBeforeFrame (complete is false).
    bool segmentFlood = false;
    // The size the frame header gives, as stored; empty before the frame.
    QSize frame;
    // The memory the decoder's coefficients of the whole frame take (two
    // bytes each, every component at its own sampling, padded to whole
    // MCUs): what a progressive picture holds however small it is shown.
    qint64 coefficientBytes = 0;
};
Shape inspect(QIODevice& device);

} // namespace JpegCheck
