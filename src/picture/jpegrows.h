#pragma once

#include "picture/jpegscan.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace JpegScan
{

// A picture's pixels, taken once: QImage::scanLine() is not for two
// threads at once.
struct Pixels {
    uchar* first;
    qsizetype stride;
};

// Turns rows of MCUs' coefficients into rows of 32-bit pixels, one row of
// MCUs at a time; each thread has its own. Every block gives points x
// points samples (its cosines sampled at the centres of the pixels that
// stand for its eight), as the layout chose them; a component still at half
// the rate across is widened with libjpeg's triangle.
class RowRenderer
{
public:
    RowRenderer(const Frame& frame, const McuLayout& layout);

    // The picture's size shrunk by kept/8, as libjpeg sizes it.
    int outWide() const { return m_outWide; }
    int outHigh() const { return m_outHigh; }

    // Renders the row `mcuRow` from its MCUs' coefficients, which follow
    // one another from `mcus`; `dcShift` is added to each component's DC
    // coefficients. Writes only that row's pixel rows.
    void render(int mcuRow, const int16_t* mcus, const uint32_t* dcShift, const Pixels& pixels);

private:
    struct Plane {
        std::array<float, 64> dequant {}; // for the kept coefficients
        std::vector<uint8_t> samples; // one row of MCUs
        std::size_t wide = 0, mcuWide = 0;
        int points = 1; // samples a block gives each way
        int span = 1; // kept frequencies each way
        int shiftX = 0, shiftY = 0; // 1 where still at half the rate
    };

    void inverseDct(const int16_t* in, const Plane& plane, uint32_t dcShift, uint8_t* out) const;
    const uint8_t* widened(const Plane& plane, int row, std::vector<uint8_t>& scratch) const;
    void colourRow(int row, QRgb* line);

    const Frame& m_frame;
    const McuLayout& m_layout;
    int m_mcuHigh, m_outWide, m_outHigh;
    std::vector<Plane> m_planes;
    std::vector<std::size_t> m_blockAt; // each of the layout's blocks in its plane, from its MCU's left
    std::vector<uint8_t> m_wideRows[3];
};

} // namespace JpegScan
