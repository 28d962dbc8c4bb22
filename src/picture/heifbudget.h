#pragma once

#include "picture/heifcontainer.h"
#include "picture/heifstreams.h"

#include <QSize>
#include <QString>

#include <vector>

// What decoding a HEIC, HEIF or AVIF will hold, judged from its boxes and
// its coded streams before libheif reads the file: every coded picture
// libheif would decode for the primary picture (the picture itself, a
// grid's tiles, the pictures an identity or an overlay is made of, the
// alpha planes), each checked against the size its header states, so that
// a small header can never hide a large stream. A file whose streams
// disagree with their headers, code more than one picture, or are put
// together in shapes that would make the decode run long is refused with
// its reason.
class HeifBudget
{
public:
    // libheif decodes this many tiles of a grid at once (we set it).
    static constexpr int TileThreads = 2;
    // A coded picture may be larger than its header states by the padding
    // to whole coding blocks (64 at most in HEVC), never more.
    static constexpr int Padding = 64;
    static constexpr int MaxTiles = 4096;
    // Identities, grids and overlays of each other: libheif follows them
    // recursively.
    static constexpr int MaxDepth = 3;
    // The coded pixels one decode may take, as the budget allowed before it
    // counted the decoder's own memory (2 bytes a pixel): a phone's 48
    // megapixels, and more than any screen shows.
    static constexpr qint64 MaxCodedPixels = 64LL * 1024 * 1024;
    // A HEVC decoder's time goes with the pixels it codes, however few
    // bytes code them: beyond a small picture, a stream must bring a byte
    // for every so many pixels (a flat colour from x265 brings one for every
    // 1600). AV1 codes a flat colour in a few hundred bytes at any size, so
    // only the budget bounds it.
    static constexpr qint64 FreeCodedPixels = 4LL * 1024 * 1024;
    static constexpr qint64 MaxHevcPixelsPerByte = 8192;

    // What the decoder holds for one coded picture: its own planes, what
    // it keeps of every block, and the copy it hands to libheif (HEVC
    // through libde265; AV1 through dav1d, which keeps more). Measured on
    // flat 16-megapixel pictures: 4.3 bytes a pixel for an 8-bit 4:2:0 HEVC,
    // 6.1 for 4:4:4; 6.5 for an 8-bit 4:2:0 AV1.
    static qint64 decoderBytes(const HeifStreams::Coded& coded, bool av1);
    // Bytes of a pixel's planes, times two (4:2:0 8-bit: 3).
    static int planeBytesTimesTwo(const HeifStreams::Coded& coded);

    static HeifBudget judge(const HeifContainer& container);

    QString refusal; // why the file is not handed to libheif; empty when it may be
    quint32 primary = 0;
    QSize header; // the primary picture's stated size, before its own turn
    bool alpha = false; // libheif adds an alpha plane to the primary picture
    bool av1 = false;
    HeifStreams::Coded largest; // the largest coded picture (its size, sampling and depth)
    qint64 decoding = 0; // what the decoders hold at once, with a grid's picture being put together
    qint64 assembly = 0; // the grid's picture being put together (RGB 4:4:4), until it is converted
    qint64 outputPixels = 0; // the largest picture libheif hands back
    int maxSide = 0; // of every picture, coded or stated: libheif's own limit
    qint64 codedPixels = 0; // every coded picture decoded, as often as it is decoded
    qint64 codedBytes = 0; // the coded data they are decoded from, each once

    // The primary picture as a grid: its tiles, in order.
    struct Grid {
        int rows = 0, columns = 0;
        QSize size; // put together
        QSize tile; // each tile's stated size
        std::vector<quint32> tiles;
    };
    Grid grid; // no rows when the primary picture is not a grid

private:
    struct Visit;
};
