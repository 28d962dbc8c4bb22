#pragma once

#include <QByteArray>
#include <QImage>

// JPEGs that take the picture readers where plain encoder output never
// does: each is a real picture with one segment rewritten, small enough to
// be made afresh by every test and to seed the fuzzers.
namespace testsupport
{

// A sequential JPEG (4:4:4) with each component in a scan of its own, as
// some encoders write them: the decoder gathers the whole frame first.
QByteArray multiScanJpegBytes(const QImage& image);

// An extra Huffman table that no scan uses (AC table 3), with 255 codes of
// length 1: far more than one bit can tell apart.
QByteArray withUnusedHuffmanTable(const QByteArray& jpeg);

// The file's first Huffman table given one more code of its longest
// length, which fills that length's whole code space (an all-ones code).
// The data never uses it; libjpeg refuses the table all the same.
QByteArray withAllOnesHuffmanCode(const QByteArray& jpeg);

// The frame header's sampling factors of component `index` set to h x v.
QByteArray withSampling(QByteArray jpeg, int index, int h, int v);

// Every quantisation table replaced by a 16-bit one holding `value` only.
QByteArray withQuantisation16(const QByteArray& jpeg, int value);

// The last scan (its header and data) written `count` more times before
// the end marker.
QByteArray withLastScanRepeated(const QByteArray& jpeg, int count);

// `count` empty comments just before the end marker, after the frame.
QByteArray withCommentFloodAtEnd(const QByteArray& jpeg, int count);

// A picture whose every 8 x 8 block swings from black to white and back
// (the strongest coefficients there are), grey when `grey`.
QImage blockCheckerboard(int w, int h, bool grey);

// A test card of saturated colour: thin yellow lines (6 pixels) across,
// down and slanting over a blue field, and red, green and magenta bars:
// where a decoder's chroma goes astray, they show it.
QImage colourTestCard(int w, int h);

} // namespace testsupport
