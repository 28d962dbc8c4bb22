#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>

// What a HEVC or AV1 stream tells its decoder before the decoder allocates
// anything: the size of the pictures it codes, their sampling and depth, and
// how many pictures there are. Read from the parameter sets (HEVC's sequence
// parameter set, AV1's sequence header) and the units' headers alone; no
// sample is decoded.
namespace HeifStreams
{

struct Coded {
    QSize size; // as the decoder allocates it (HEVC: before the conformance crop; AV1: the largest frame)
    int chroma = 1; // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
    int bitDepth = 8; // the deeper of luma and chroma
    bool valid() const { return !size.isEmpty(); }
};

struct Scan {
    Coded largest; // the largest picture any parameter set states; invalid when none does
    int pictures = 0; // HEVC: slices that start a picture; AV1: frame headers
    int units = 0; // NAL units or OBUs read
    bool truncated = false; // a unit or its length runs past the data
    bool unreadable = false; // a parameter set that cannot be read
    bool tooManyUnits = false; // stopped at MaxUnits
};

// No still picture needs more: a slice or a tile group per row of coding
// blocks, and a few parameter sets. Reading stops there.
constexpr int MaxUnits = 8192;

// Reads `size` bytes at `offset` of an item's data; empty when they are not
// there. The scan reads only the units' headers and the parameter sets, so
// a large picture's data is never read whole.
using ReadAt = std::function<QByteArray(qint64 offset, qint64 size)>;

// The size of a stream's bytes, read through ReadAt.
struct Source {
    ReadAt read;
    qint64 size = 0;
};

// HEVC: the NAL units as libheif hands them to the decoder, each after a
// four-byte length: the configuration's parameter sets first, then the
// item's data.
Scan scanHevc(const Source& stream);
// AV1: the OBUs of the configuration, then those of the item's data.
Scan scanAv1(const Source& stream);

// One sequence parameter set (the NAL unit with its two-byte header), or
// one sequence header OBU's payload. Invalid when it cannot be read.
Coded hevcSequence(const QByteArray& nal);
Coded av1Sequence(const QByteArray& payload);

} // namespace HeifStreams
