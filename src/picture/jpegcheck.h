#pragma once

#include <QByteArray>
#include <QSize>

class QIODevice;

namespace JpegCheck
{

// Whether a marker code starts a frame header (a start-of-frame segment of
// any coding process).
bool isFrameHeader(int code);

// More segments than this is no camera's doing: a file padded with tens of
// thousands of empty segments, before the frame header or after it, makes
// the decoder's reading take quadratic time.
constexpr int MaxSegments = 4096;

// A progressive or multi-scan picture is decoded once per scan over every
// block of the scan's components, and a refinement scan costs some 0.2 us
// a block. Encoders write ten or so scans (libjpeg's progression: 10 for
// colour, some 7 times the luma's blocks in all); a file of thousands makes
// one decode take many seconds. The walk stops past MaxScans; a picture
// whose scans go over more than MaxScanBlocks blocks in all is refused too.
// The largest progressive picture the budget takes (some 42 megapixels at
// 4:2:0) needs 4.7 million with libjpeg's progression.
constexpr int MaxScans = 100;
constexpr qint64 MaxScanBlocks = 6LL * 1000 * 1000;

// The segments before the first scan that the rest of the program reads:
// gathered by the one walk over a file, and handed down, so no reader
// walks the segments again.
struct Head {
    // The first EXIF block's TIFF data (after "Exif\0\0") before the frame
    // header; empty when there is none.
    QByteArray exif;
    // The APP2 "ICC_PROFILE" segments joined by their sequence numbers (a
    // profile over 64 KB is cut into several); empty when there are none,
    // a piece is missing or repeated, or the profile fails
    // IccProfile::plausible.
    QByteArray icc;
    // Adobe's APP14 colour transform (2 is YCCK); -1 without one.
    int adobeTransform = -1;
    // The frame's size as stored; invalid when the walk ends before it.
    QSize frame;
};

// Cameras write a few kilobytes before the frame, a large XMP block or
// colour profile a few hundred more; a file that takes longer to reach its
// first scan holds nothing worth waiting for.
constexpr qint64 MaxBytesBeforeScan = 16 * 1024 * 1024;

// Walks the segments from the start marker to the first scan only (a few
// kilobytes, in large strides): what the preview's thumbnail and the list's
// facts need. Bounded by MaxSegments and MaxBytesBeforeScan; the device is
// left at its start.
Head readHead(QIODevice& device);

struct Shape {
    // The JPEG runs from its start-of-image marker through every segment and
    // scan to its end-of-image marker. A file cut short (a copy that broke
    // off) lacks the end; Qt's decoder would paint the missing part grey and
    // report success. Data after the end (a phone's motion-photo video) is
    // allowed.
    bool complete = false;
    // Progressive pictures make the decoder hold the whole picture's
    // coefficients (about 3 bytes a pixel) whatever size it is decoded at.
    bool progressive = false;
    // Decoded scan by scan: progressive, or sequential with the components
    // in scans of their own. Either way the decoder holds the whole frame's
    // coefficients.
    bool multipleScans = false;
    // The walk stopped at MaxSegments (complete is false).
    bool segmentFlood = false;
    // The walk stopped past MaxScans (complete is false).
    bool scanFlood = false;
    int scans = 0;
    qint64 scanBlocks = 0; // the blocks all scans go over
    // The size the frame header gives, as stored; empty before the frame.
    QSize frame;
    // The memory the decoder's coefficients of the whole frame take (two
    // bytes each, every component at its own sampling, padded to whole
    // MCUs): what a progressive picture holds however small it is shown.
    qint64 coefficientBytes = 0;

    // The segments before the first scan, as readHead() gives them.
    Head head;

    // Whether decoding it scan by scan is more work than MaxScanBlocks.
    bool tooManyScans() const;
};
// Walks the whole JPEG on `device` in large strides, gathering its head on
// the way; the device is left at its start.
Shape inspect(QIODevice& device);

} // namespace JpegCheck
