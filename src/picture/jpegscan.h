#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Our own reading of a baseline JPEG's markers and entropy-coded data,
// block by block, so that one scan can be decoded from two places at once
// (see ParallelJpeg). It takes only the common case: one interleaved
// sequential scan, Huffman-coded, 8-bit, grey or YCbCr with sampling
// factors of 1 or 2. Everything else is left to libjpeg-turbo.
namespace JpegScan
{

struct HuffmanTable {
    static constexpr int LookBits = 9;
    // A code of up to LookBits bits, looked up by the next LookBits bits:
    // its length in the high byte, its symbol in the low; 0 when longer.
    std::array<uint16_t, 1 << LookBits> fast {};
    std::array<int32_t, 17> maxCode {}; // largest code of each length; -1: none
    std::array<int32_t, 17> offset {}; // index of a length's codes in `values`, less its first code
    std::array<uint8_t, 256> values {};
    // For AC tables: a code and the value after it together within
    // ValueLookBits bits, looked up at once: the value (signed) in the
    // high 16 bits, the run of zeros before it in bits 8 to 11, the bits
    // both take in the low byte; 0 when they do not fit.
    static constexpr int ValueLookBits = 11;
    std::array<int32_t, 1 << ValueLookBits> withValue {};
    bool defined = false;
};

// A table as its DHT segment gives it; built into a HuffmanTable only when
// a scan uses it, and then by libjpeg's rules, so that a file this reader
// takes is one libjpeg takes too.
struct HuffmanCodes {
    std::array<uint8_t, 16> counts {}; // codes of each length, 1 to 16
    std::array<uint8_t, 256> symbols {};
    bool defined = false;
};

struct Component {
    int id = 0;
    int h = 1, v = 1; // sampling factors
    int quantTable = 0;
    int dcTable = 0, acTable = 0;
};

struct Frame {
    int width = 0, height = 0;
    int hMax = 1, vMax = 1;
    std::vector<Component> components; // in scan order, which is frame order
    std::array<std::array<uint16_t, 64>, 4> quant {}; // natural order
    std::array<bool, 4> quantDefined {};
    std::array<HuffmanCodes, 4> dcCodes, acCodes;
    std::array<HuffmanTable, 4> dc, ac; // only those the scan uses are built
    std::size_t scanStart = 0; // first byte of the entropy-coded data
    int restartInterval = 0; // MCUs between restart markers; 0: none

    int blocksPerMcu() const;
    int mcusWide() const { return (width + 8 * hMax - 1) / (8 * hMax); }
    int mcusHigh() const { return (height + 8 * vMax - 1) / (8 * vMax); }
};

// Reads the markers up to the first scan; false when the picture is not
// one this reader takes (see above) or its markers do not add up.
bool parse(const uint8_t* bytes, std::size_t size, Frame& frame);

// Reads the entropy-coded bits: skips the stuffed zero after each 0xFF and
// feeds zeros once a marker or the end is reached. `consumed` counts the
// data bits read, the same count from wherever reading starts.
class BitReader
{
public:
    BitReader(const uint8_t* from, const uint8_t* end, uint64_t consumedBefore)
        : m_next(from)
        , m_end(end)
        , m_loaded(consumedBefore)
    {
    }
    // Keeps at least 32 bits ready.
    void fill()
    {
        if (m_count < 32)
            refill();
    }
    uint32_t peek(int n) const { return uint32_t(m_bits >> (64 - n)); }
    void skip(int n)
    {
        m_bits <<= n;
        m_count -= n;
    }
    uint64_t consumed() const { return m_loaded - uint64_t(m_count); }
    // Every data bit read; what follows are the zeros fed after the end.
    bool exhausted() const { return m_atMarker && consumed() >= m_dataEnd; }
    // Read into the zeros fed after the end.
    bool overran() const { return m_atMarker && consumed() > m_dataEnd; }
    // Steps over the restart marker `number` (0 to 7) that ends an
    // interval, and the padding bits before it; false when what comes next
    // is anything else.
    bool restart(int number);

private:
    void refill();

    const uint8_t* m_next;
    const uint8_t* m_end;
    uint64_t m_bits = 0; // the ready bits, from the top
    int m_count = 0;
    uint64_t m_loaded; // bits ever put into m_bits, counted from the reader's start
    bool m_atMarker = false;
    uint64_t m_dataEnd = 0;
};

inline void BitReader::refill()
{
    // Eight bytes at once while none of them is 0xFF.
    if (!m_atMarker && m_end - m_next >= 8) {
        // Most significant byte first on any processor; compilers make one
        // load and a byte swap of it where the processor needs one.
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word = word << 8 | m_next[i];
        const uint64_t inverted = ~word;
        const bool anyFF = ((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) != 0;
        if (!anyFF) {
            const int bytes = (64 - m_count) >> 3;
            const uint64_t taken = bytes == 8 ? word : (word >> (64 - 8 * bytes)) << (64 - 8 * bytes);
            m_bits |= taken >> m_count;
            m_count += 8 * bytes;
            m_loaded += uint64_t(8 * bytes);
            m_next += bytes;
            return;
        }
    }
    while (m_count <= 56) {
        uint64_t byte = 0;
        if (!m_atMarker) {
            if (m_next < m_end && *m_next != 0xFF) {
                byte = *m_next++;
            } else if (m_next + 1 < m_end && m_next[1] == 0) {
                byte = 0xFF;
                m_next += 2;
            } else {
                m_atMarker = true;
                m_dataEnd = m_loaded;
            }
        }
        m_bits |= byte << (56 - m_count);
        m_count += 8;
        m_loaded += 8;
    }
}

inline bool BitReader::restart(int number)
{
    // Only the padding of the interval's last byte may be left unread.
    const uint64_t unread = m_atMarker ? m_dataEnd - std::min(consumed(), m_dataEnd) : uint64_t(m_count);
    if (unread >= 8 || m_end - m_next < 2 || m_next[0] != 0xFF || m_next[1] != 0xD0 + number)
        return false;
    m_next += 2;
    m_loaded -= uint64_t(m_count);
    m_bits = 0;
    m_count = 0;
    m_atMarker = false;
    return true;
}

// Steps over a restart marker when MCU `mcu` (counted from the top of the
// picture) starts a new interval, and resets the DC predictions for it.
inline bool restartIfDue(BitReader& bits, int interval, int64_t mcu, uint32_t* predictions)
{
    if (interval == 0 || mcu == 0 || mcu % interval != 0)
        return true;
    predictions[0] = predictions[1] = predictions[2] = 0;
    return bits.restart(int((mcu / interval - 1) & 7));
}

// The frequencies (0 to 7) a block drawn at `points` samples each way
// depends on, as libjpeg draws it: the first `points` of them, except at 2
// and 4 points, where libjpeg averages the whole block's pixels in fours or
// pairs, and every frequency counts but those the averaging cancels.
constexpr int frequencyCount(int points)
{
    return points == 2 ? 5 : points == 4 ? 7 : points;
}
struct Frequencies {
    std::array<uint8_t, 8> of {};
    int count = 0;
};
Frequencies frequencies(int points);

// What one MCU's blocks are and where their coefficients go. A decode
// shrunk by kept/8 draws each block as libjpeg does: a component sampled at
// half the rate gives twice the samples from twice the coefficients each
// way where that makes it full size (libjpeg's per-component DCT scaling),
// and is widened afterwards only where it does not (4:2:2 across). Only the
// coefficients of a block's `frequencies(points)` both ways are kept.
struct McuLayout {
    struct Block {
        int component;
        const HuffmanTable* dc;
        const HuffmanTable* ac;
        int offset; // of the block's kept coefficients in the MCU's
        int points; // samples the block gives each way
    };
    std::vector<Block> blocks;
    int kept = 1;
    // For each number of points (1 to 8): zig-zag index to its place among
    // a block's kept coefficients (row by row of the kept frequencies), or -1.
    std::array<std::array<int8_t, 80>, 9> keptAt {};
    std::array<int, 4> points {}; // of each component's blocks
    int coefficients = 0; // per MCU
    // A component is drawn at half the rate down and would need libjpeg's
    // upsampling across rows (4:4:0): this reader leaves that to libjpeg.
    bool upsampledDown = false;
};

// The layout for a decode that shrinks by scaleNumerator/8 (1 to 8).
McuLayout layout(const Frame& frame, int scaleNumerator);

// The samples each way a block of a component sampled h x v (in a frame of
// hMax x vMax) gives in a decode shrunk by kept/8: libjpeg's choice, kept
// doubled while that still divides evenly into the full size both ways.
int blockPoints(int hMax, int vMax, int h, int v, int kept);
// Whether that component is drawn at half the rate down (McuLayout::upsampledDown).
inline bool upsampledDown(int hMax, int vMax, int h, int v, int kept)
{
    return vMax * kept != v * blockPoints(hMax, vMax, h, v, kept);
}

// Decodes one MCU's coefficients into `out` (layout.coefficients of them,
// cleared first), carrying each component's DC prediction. False on a code
// no table has.
bool decodeMcu(BitReader& bits, const McuLayout& layout, uint32_t* predictions, int16_t* out);

} // namespace JpegScan
