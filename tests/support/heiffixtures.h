#pragma once

#include "support/formatfixtures.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

// HEIC and AVIF files put together by code from the coded pictures libheif's
// encoders make: files whose streams code more than their headers state,
// grids of any shape, items that refer to each other. Small whatever they
// claim: a HEVC stream made to code 8192 x 8192 keeps the few hundred bytes
// of slice data of the picture it was made from.
namespace testsupport
{

// One coded picture: its configuration box (hvcC or av1C, whole) and its
// data, as libheif's encoder made them.
struct CodedPicture {
    QByteArray config;
    QByteArray data;
    QSize size; // the picture encoded
    bool av1 = false;
    bool valid() const { return !config.isEmpty() && !data.isEmpty(); }
};
CodedPicture codedPicture(const QImage& image, HeifCodec codec = HeifCodec::Hevc);

// The HEVC picture with its sequence parameter set made to code w x h: the
// decoder allocates that size and decodes what the slice data covers.
CodedPicture codingSize(CodedPicture picture, int w, int h);
// Its data repeated, `count` coded pictures in one item.
CodedPicture repeated(CodedPicture picture, int count);
// Its data followed by `bytes` of filler (a filler NAL unit, a padding
// OBU), which the decoder passes by.
CodedPicture padded(CodedPicture picture, int bytes);
// Its sequence parameter set made to code w x h in the item's data as
// well, after the configuration's own (which is left as it was).
CodedPicture parameterSetInData(CodedPicture picture, int w, int h);

// Boxes for building files.
QByteArray ispeBox(int w, int h);
QByteArray irotBox(int quarters);
QByteArray alphaBox(); // auxC of an alpha plane
// The colour property: primaries, transfer, matrix and range as numbers.
QByteArray colourBox(int primaries, int transfer, int matrix, bool fullRange);

// One item of a file.
struct HeifItem {
    quint32 id = 0;
    QByteArray type; // "hvc1", "av01", "grid", ...
    bool hidden = false;
    std::vector<QByteArray> properties; // whole boxes; shared ones are written once
    QByteArray data;
    bool dataInMeta = false; // in the idat box, as grids keep theirs
    quint32 sameDataAs = 0; // the data of another item (written before it), not its own
    bool lengthUnstated = false; // its extent's length written as 0 ("to the end of the file")
};
struct HeifReference {
    QByteArray type; // "dimg", "auxl", ...
    quint32 from = 0;
    std::vector<quint32> to;
};
QByteArray heifFile(const std::vector<HeifItem>& items, quint32 primary,
    const std::vector<HeifReference>& references = {}, bool av1 = false);

// A picture of one item: the coded picture, stated as w x h.
QByteArray heifStating(const CodedPicture& picture, int w, int h);

// A grid of rows x columns tiles put together as `size`, every tile stated
// as `tile` and coded as `picture`; `distinctTiles` writes each tile as an
// item of its own, otherwise all refer to one.
QByteArray heifGrid(
    const CodedPicture& picture, int rows, int columns, QSize size, QSize tile, bool distinctTiles = false);
// A grid of the given tile pictures, row by row, each `tile` in size, with
// the grid's own quarter turns and `extra` properties.
QByteArray heifGridOf(const std::vector<CodedPicture>& tiles, int rows, int columns, QSize size, QSize tile,
    int quarters = 0, const std::vector<QByteArray>& extra = {});

} // namespace testsupport
