#pragma once

#include "picture/heifbudget.h"
#include "picture/heifcontainer.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct heif_image;

// A picture shown smaller than it is, shrunk straight from its 4:2:0
// planes: each pixel shown is the mean of the samples it covers, and only
// the means are turned into RGB (the conversion is linear). The stored
// rows of the region come one at a time, top to bottom, so a grid's rows of
// tiles never need to be held whole.
class PlaneShrinker
{
public:
    // `region` of the stored picture shrunk to `target` (smaller both ways),
    // in the colours `image` states (its matrix and range).
    PlaneShrinker(const QRect& region, QSize target, const heif_image* image);
    ~PlaneShrinker();
    PlaneShrinker(const PlaneShrinker&) = delete;
    PlaneShrinker& operator=(const PlaneShrinker&) = delete;

    bool ok() const { return !m_result.isNull(); }
    // The region's next row: the whole stored row of luma and the chroma
    // rows it is sampled from, indexed by stored column.
    void addRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr);
    QImage result() const { return m_result; }

private:
    struct Matrix;
    void finishRow();

    QRect m_region;
    QSize m_target;
    std::unique_ptr<Matrix> m_matrix;
    QImage m_result;
    std::vector<int> m_columnOf;
    std::vector<quint32> m_sums, m_counts;
    int m_row = 0; // the next row shown
    int m_sourceRow = 0; // rows of the region added
};

// A grid of tiles decoded one row of tiles at a time, each tile through
// libheif as a picture of its own, and shrunk as it comes: what the decode
// holds is one row of tiles' planes and one tile's decoder, where libheif
// would put the whole grid together in RGB 4:4:4 and then convert it (4.5
// bytes a pixel: 220 MB for a phone's 48 megapixels).
namespace HeifTiles
{

// Whether the primary picture can be read so: a grid of 8-bit tiles with
// no alpha, no crop and no turns of their own, of even sizes.
bool apply(const HeifContainer& container, const HeifBudget& budget);

// What decoding a region of `region`'s size (stored) of the grid at
// `target` holds, `turned` afterwards or not.
qint64 bytes(const HeifBudget& budget, QSize region, QSize target, bool turned);

// `region` of the stored grid (before its own turns) shrunk to `target`;
// a null image with `error` set on failure.
QImage read(const HeifContainer& container, const HeifBudget& budget, const QRect& region, QSize target,
    QString& error);

// The grid's own turns and mirrors, in the order libheif applies them.
struct Turn {
    int quarters = 0; // counter-clockwise
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
};
std::vector<Turn> turns(const HeifContainer& container, const HeifBudget& budget);
// The stored size, turned.
QSize turned(QSize stored, const std::vector<Turn>& turns);
// A rect of the turned picture, in the stored one.
QRect storedRect(const QRect& shown, QSize stored, const std::vector<Turn>& turns);
// The stored picture turned as libheif turns it.
QImage turn(QImage stored, const std::vector<Turn>& turns);

} // namespace HeifTiles
