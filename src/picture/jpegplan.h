#pragma once

#include "picture/decodeplan.h"

#include <QSize>

#include <array>

// How a JPEG is decoded: on one thread by libjpeg, or on two by
// ParallelJpeg, and what each holds. Decided here once, from the header,
// for PictureFile to take the budget and for JpegReader to follow.
namespace JpegPlan
{

// What the header says, read once: by libjpeg (JpegReader) and by the
// marker walk (JpegCheck).
struct JpegHeader {
    QSize size; // as stored
    // One sequential Huffman-coded scan of 8-bit grey or YCbCr: the kind
    // the two-thread reader takes.
    bool twoThreadKind = false;
    // Decoded scan by scan: the whole frame's coefficients are held.
    bool multipleScans = false;
    qint64 coefficientBytes = 0;
    struct Sampling {
        int h = 1, v = 1;
    };
    std::array<Sampling, 4> sampling {};
    int components = 0;
    qint64 fileBytes = 0;
};

// Smaller pictures are not worth a second thread.
constexpr qint64 MinimumPixels = 2'000'000;
// A file up to this size is read into memory whole for two threads; a
// larger one is read as it goes, on one.
constexpr qint64 LargestFileInMemory = 64LL * 1024 * 1024;

// Decoding `region` of the picture at `target` (as stored); `clipped`: the
// region is a part of it. Two threads only for a whole picture of their
// kind, big, shrunk by half or more, on a processor of two cores or more,
// when the build allows it and both threads' memory fits the budget.
DecodePlan decide(const JpegHeader& header, QSize region, QSize target, bool clipped);

// Whether two threads may be chosen at all: the build's choice
// (VANTORA_TWO_THREAD_JPEG) until set otherwise, as a benchmark does to
// compare both in one run.
bool twoThreadsAllowed();
void setTwoThreadsAllowed(bool allowed);

} // namespace JpegPlan
