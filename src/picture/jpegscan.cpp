/*
 * Parses a baseline JPEG's markers into a Frame, builds the Huffman lookups its scan needs, plans
 * which coefficients each block keeps for a shrunk decode, and decodes MCUs from a BitReader.
 * parse() must run first: it collects quantization tables, Huffman code lists, the frame and the
 * restart interval, then at the first SOS checks the scan and builds its tables before returning.
 * layout() reads that Frame and points each block at the Frame's built tables, so the Frame must
 * outlive the layout and stay in place. decodeMcu() then fills one MCU's kept coefficients per
 * call, carrying DC predictions the caller owns and resets at restarts.
 */
#include "picture/jpegscan.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace JpegScan
{
namespace
{

// The natural (row-major) place of each zig-zag index; the tail catches
// run lengths that overshoot the block, as libjpeg's table does.
constexpr std::array<uint8_t, 80> NaturalOrder = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, //
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, //
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, //
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63, //
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, //
};

// Big-endian 16-bit value; the caller has checked that both bytes lie inside the data.
int be16(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

// The lookup tables of one Huffman table. libjpeg refuses a table whose
// codes overflow their lengths, or fill a length's whole code space (an
// all-ones code), and a DC table with a symbol over 15; so does this. The
// counts are checked before any code is written, so no count can write
// past the lookups.
bool buildHuffman(const HuffmanCodes& codes, bool isDc, HuffmanTable& table)
{
    // Starts from an empty table, so a refused table stays undefined and is never used.
    table = HuffmanTable {};
    int total = 0;
    for (const uint8_t n : codes.counts)
        total += n;
    // More than 256 symbols would index past `symbols` and `values`.
    if (total > 256)
        return false;
    for (int i = 0; i < total; ++i) {
        if (isDc && codes.symbols[std::size_t(i)] > 15)
            return false;
    }
    table.values = codes.symbols;
    int code = 0, index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = codes.counts[std::size_t(length - 1)];
        // Canonical codes of this length run from `code` to `code + n - 1`, which must stay below
        // 2^length; `>=` also refuses the all-ones code. Example: two codes of length 1 give 0 + 2
        // >= 2, refused.
        if (code + n >= (1 << length) && n > 0)
            return false;
        // With this offset, values[offset + code] is the symbol of any code of this length.
        table.offset[std::size_t(length)] = index - code;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            const int symbol = codes.symbols[std::size_t(index)];
            // A short code fills every fast entry whose top bits are the code: length 3, code 5
            // fills entries 320 to 383. Since length is at least 1, an entry is never 0.
            if (length <= HuffmanTable::LookBits) {
                const int shift = HuffmanTable::LookBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    table.fast[std::size_t((code << shift) | fill)] = uint16_t((length << 8) | symbol);
            }
            // The low nibble is the count of value bits after the code; decodeMcu reads
            // `withValue` only from AC tables.
            const int size = symbol & 15;
            // Size 0 (end of block, run of sixteen zeros) never gets a combined entry, so
            // decodeMcu falls back to decodeSymbol for it.
            if (size > 0 && length + size <= HuffmanTable::ValueLookBits) {
                const int shift = HuffmanTable::ValueLookBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill) {
                    // The `size` bits just after the code. Example: length 4, size 3 gives shift 7
                    // and raw = fill >> 4.
                    const int raw = fill >> (shift - size);
                    // JPEG's sign extension: for size 3, raw 2 gives 2 - 8 + 1 = -5, while raw 5
                    // stays 5.
                    const int value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
                    table.withValue[std::size_t((code << shift) | fill)]
                        = int32_t(uint32_t(value) << 16) | ((symbol >> 4) << 8) | (length + size);
                }
            }
        }
        // The last code of this length, or -1 when there is none, so the slow path's comparison
        // fails.
        table.maxCode[std::size_t(length)] = n ? code - 1 : -1;
        // The next length's codes start at the doubled code, as canonical Huffman codes do.
        code <<= 1;
    }
    table.defined = true;
    return true;
}

// Keeps each table's counts and symbols; the DHT segment's own shape is
// checked here, as libjpeg checks it while reading the header.
bool readTables(const uint8_t* s, std::size_t length, Frame& frame)
{
    // One DHT segment may hold several tables back to back.
    while (length > 0) {
        const int kind = s[0] >> 4, id = s[0] & 15;
        // Kind 0 is a DC table, 1 an AC table.
        if (length < 17 || kind > 1 || id > 3)
            return false;
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += s[1 + i];
        // The symbols must fit inside the segment.
        if (total > 256 || std::size_t(17 + total) > length)
            return false;
        HuffmanCodes& codes = kind == 0 ? frame.dcCodes[std::size_t(id)] : frame.acCodes[std::size_t(id)];
        // A later definition of the same id replaces the earlier one entirely.
        codes = HuffmanCodes {};
        std::copy_n(s + 1, 16, codes.counts.begin());
        std::copy_n(s + 17, total, codes.symbols.begin());
        codes.defined = true;
        s += 17 + total;
        length -= std::size_t(17 + total);
    }
    return true;
}

bool readQuantization(const uint8_t* s, std::size_t length, Frame& frame)
{
    while (length > 0) {
        const int precision = s[0] >> 4, id = s[0] & 15;
        // One byte of precision and id, then 64 values of one or two bytes.
        const std::size_t size = precision ? 129 : 65;
        if (precision > 1 || id > 3 || length < size)
            return false;
        auto& table = frame.quant[std::size_t(id)];
        // Values come in zig-zag order and are stored in natural order.
        for (std::size_t k = 0; k < 64; ++k)
            table[NaturalOrder[k]] = uint16_t(precision ? be16(s + 1 + 2 * k) : s[1 + k]);
        frame.quantDefined[std::size_t(id)] = true;
        s += size;
        length -= size;
    }
    return true;
}

bool readFrame(const uint8_t* s, std::size_t length, Frame& frame)
{
    // s[0] is the sample precision; only 8 bits are taken.
    if (length < 6 || s[0] != 8)
        return false;
    // The frame header gives height before width.
    frame.height = be16(s + 1);
    frame.width = be16(s + 3);
    const int count = s[5];
    // libjpeg wants the segment's length to be exactly its components'.
    if (frame.width == 0 || frame.height == 0 || (count != 1 && count != 3)
        || length != std::size_t(6 + 3 * count))
        return false;
    frame.components.clear();
    for (int i = 0; i < count; ++i) {
        Component c;
        c.id = s[6 + 3 * i];
        c.h = s[7 + 3 * i] >> 4;
        c.v = s[7 + 3 * i] & 15;
        c.quantTable = s[8 + 3 * i];
        // Sampling factors above 2 and quantization ids above 3 are refused.
        if (c.h < 1 || c.h > 2 || c.v < 1 || c.v > 2 || c.quantTable > 3)
            return false;
        frame.components.push_back(c);
    }
    // One component makes one block per MCU, whatever it claims.
    if (count == 1)
        frame.components[0].h = frame.components[0].v = 1;
    // The largest sampling factors fix the MCU's size in pixels.
    frame.hMax = frame.vMax = 1;
    for (const Component& c : frame.components) {
        frame.hMax = std::max(frame.hMax, c.h);
        frame.vMax = std::max(frame.vMax, c.v);
    }
    // libjpeg refuses more blocks in an MCU than this.
    return frame.blocksPerMcu() <= 10;
}

bool readScanHeader(const uint8_t* s, std::size_t length, Frame& frame)
{
    // Only a scan of all the frame's components, interleaved, is taken.
    const int count = s[0];
    if (count != int(frame.components.size()) || length != std::size_t(4 + 2 * count))
        return false;
    for (int i = 0; i < count; ++i) {
        Component& c = frame.components[std::size_t(i)];
        // The scan must name the components in frame order.
        if (s[1 + 2 * i] != c.id)
            return false;
        c.dcTable = s[2 + 2 * i] >> 4;
        c.acTable = s[2 + 2 * i] & 15;
        if (c.dcTable > 3 || c.acTable > 3 || !frame.quantDefined[std::size_t(c.quantTable)])
            return false;
        const HuffmanCodes& dcCodes = frame.dcCodes[std::size_t(c.dcTable)];
        const HuffmanCodes& acCodes = frame.acCodes[std::size_t(c.acTable)];
        if (!dcCodes.defined || !acCodes.defined)
            return false;
        // Each table once, however many components share it.
        HuffmanTable& dc = frame.dc[std::size_t(c.dcTable)];
        HuffmanTable& ac = frame.ac[std::size_t(c.acTable)];
        if ((!dc.defined && !buildHuffman(dcCodes, true, dc))
            || (!ac.defined && !buildHuffman(acCodes, false, ac)))
            return false;
    }
    // The whole band of coefficients, no successive approximation.
    const uint8_t* tail = s + 1 + 2 * count;
    // Spectral start 0, end 63 and no approximation bits; these three bytes lie inside the segment
    // because its length was checked above.
    return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;
}

} // namespace

bool parse(const uint8_t* d, std::size_t n, Frame& frame)
{
    // The data must start with SOI.
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    bool jfif = false, sawFrame = false;
    int adobeTransform = -1;
    std::size_t i = 2;
    for (;;) {
        // Each step needs the 0xFF, the marker and two length bytes.
        if (i + 4 > n || d[i] != 0xFF)
            return false;
        const uint8_t marker = d[i + 1];
        // Extra 0xFF bytes before a marker are skipped one at a time.
        if (marker == 0xFF) {
            ++i; // fill byte
            continue;
        }
        // The length counts its own two bytes, hence the check against 2.
        const std::size_t length = std::size_t(be16(d + i + 2));
        if (length < 2 || i + 2 + length > n)
            return false;
        const uint8_t* s = d + i + 4;
        const std::size_t body = length - 2;
        switch (marker) {
        // Baseline and extended sequential frames, both Huffman-coded; a second frame is refused.
        case 0xC0:
        case 0xC1:
            if (sawFrame || !readFrame(s, body, frame))
                return false;
            sawFrame = true;
            break;
        case 0xC4:
            if (!readTables(s, body, frame))
                return false;
            break;
        case 0xDB:
            if (!readQuantization(s, body, frame))
                return false;
            break;
        case 0xDD:
            if (body != 2)
                return false;
            // Read into the Frame; the BitReader's restart handling uses it later.
            frame.restartInterval = be16(s);
            break;
        case 0xE0:
            // Once a JFIF segment is seen, it marks the colours as YCbCr.
            jfif = jfif || (body >= 5 && std::memcmp(s, "JFIF", 5) == 0);
            break;
        case 0xEE:
            if (body >= 12 && std::memcmp(s, "Adobe", 5) == 0)
                adobeTransform = s[11];
            break;
        case 0xDA: {
            if (!sawFrame || body < 1 || !readScanHeader(s, body, frame))
                return false;
            // Three components are YCbCr unless the file says RGB, the way
            // libjpeg judges it; RGB is left to libjpeg.
            if (frame.components.size() == 3 && !jfif) {
                const bool rgbIds = frame.components[0].id == 'R' && frame.components[1].id == 'G'
                    && frame.components[2].id == 'B';
                if (adobeTransform == 0 || (adobeTransform < 0 && rgbIds))
                    return false;
            }
            // The entropy-coded data starts right after the SOS segment, and at least one byte of
            // it must exist.
            frame.scanStart = i + 2 + length;
            return frame.scanStart < n;
        }
        default:
            // Any other frame type (progressive, lossless, arithmetic,
            // hierarchical) or a marker out of place.
            if ((marker >= 0xC2 && marker <= 0xCF) || marker == 0xD8 || marker == 0xD9
                || (marker >= 0xD0 && marker <= 0xD7))
                return false;
            break; // APPn, COM and the like
        }
        i += 2 + length;
    }
}

int Frame::blocksPerMcu() const
{
    int blocks = 0;
    for (const Component& c : components)
        blocks += c.h * c.v;
    return blocks;
}

Frequencies frequencies(int points)
{
    Frequencies result;
    const auto add = [&](std::initializer_list<int> list) {
        for (const int f : list)
            result.of[std::size_t(result.count++)] = uint8_t(f);
    };
    // At 2 and 4 points the averaging leaves these frequencies; otherwise the lowest `points` ones
    // count.
    if (points == 2)
        add({ 0, 1, 3, 5, 7 });
    else if (points == 4)
        add({ 0, 1, 2, 3, 5, 6, 7 });
    else
        for (int f = 0; f < points; ++f)
            add({ f });
    Q_ASSERT(result.count == frequencyCount(points));
    return result;
}

int blockPoints(int hMax, int vMax, int h, int v, int kept)
{
    // Doubled while the component, drawn at doubled points, still divides the full-size MCU both
    // ways. Example: 2x2 luma with 1x1 chroma at kept 4: chroma doubles to 8 because 8 % 8 == 0
    // both ways, while luma stays at 4 because 8 % 16 != 0.
    int points = kept;
    while (points < 8 && (hMax * kept) % (h * points * 2) == 0 && (vMax * kept) % (v * points * 2) == 0)
        points *= 2;
    return points;
}

McuLayout layout(const Frame& frame, int scaleNumerator)
{
    McuLayout result;
    // Scales outside 1 to 8 are clamped.
    result.kept = std::clamp(scaleNumerator, 1, 8);
    // A keptAt table is built for every point count, used or not.
    for (int points = 1; points <= 8; ++points) {
        const Frequencies kept = frequencies(points);
        std::array<int, 8> place;
        // place[f] is the frequency's index among the kept ones, or -1 when it is dropped.
        place.fill(-1);
        for (int i = 0; i < kept.count; ++i)
            place[kept.of[std::size_t(i)]] = i;
        // Indices 64 to 79 map to -1, so a run overshooting the block writes nothing. Example at 2
        // points: k = 2 is natural 8, row 1, column 0, slot 1 * 5 + 0 = 5.
        for (std::size_t k = 0; k < 80; ++k) {
            const int natural = NaturalOrder[k], row = place[std::size_t(natural / 8)],
                      column = place[std::size_t(natural % 8)];
            result.keptAt[std::size_t(points)][k]
                = int8_t(k < 64 && row >= 0 && column >= 0 ? row * kept.count + column : -1);
        }
    }
    const int kept = result.kept;
    for (std::size_t c = 0; c < frame.components.size(); ++c) {
        const Component& component = frame.components[c];
        const int points = blockPoints(frame.hMax, frame.vMax, component.h, component.v, kept);
        result.points[c] = points;
        if (upsampledDown(frame.hMax, frame.vMax, component.h, component.v, kept))
            result.upsampledDown = true;
        // A component's h*v blocks get consecutive offsets, components in frame order.
        for (int b = 0; b < component.h * component.v; ++b) {
            result.blocks.push_back({ int(c), &frame.dc[std::size_t(component.dcTable)],
                &frame.ac[std::size_t(component.acTable)], result.coefficients, points });
            // A block takes count squared slots: 25 at 2 points, 64 at 8.
            result.coefficients += frequencyCount(points) * frequencyCount(points);
        }
    }
    return result;
}

namespace
{

// -1 when no code of the table starts the bits.
inline int decodeSymbol(BitReader& bits, const HuffmanTable& table)
{
    // A nonzero entry means the code is at most LookBits long.
    const uint16_t entry = table.fast[bits.peek(HuffmanTable::LookBits)];
    if (entry) {
        bits.skip(entry >> 8);
        return entry & 0xFF;
    }
    // Longer codes: the first length whose maxCode is not below the peeked bits is the code's
    // length, since canonical codes grow in value with length.
    for (int length = HuffmanTable::LookBits + 1; length <= 16; ++length) {
        const int32_t code = int32_t(bits.peek(length));
        if (code <= table.maxCode[std::size_t(length)]) {
            bits.skip(length);
            // The clamp keeps the index within `values`' 256 entries.
            return table.values[std::size_t(std::clamp(table.offset[std::size_t(length)] + code, 0, 255))];
        }
    }
    return -1;
}

inline int receiveExtend(BitReader& bits, int size)
{
    // Size 0 reads no bits.
    if (size == 0)
        return 0;
    const int value = int(bits.peek(size));
    bits.skip(size);
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

} // namespace

bool decodeMcu(BitReader& reader, const McuLayout& layout, uint32_t* predictions, int16_t* out)
{
    // A copy the compiler keeps in registers, handed back at the end.
    BitReader bits = reader;
    // Runs on every return, failure too, so the caller's reader always matches what was read.
    const auto handBack = qScopeGuard([&] { reader = bits; });
    // Cleared because only the coefficients that occur are written.
    std::fill_n(out, layout.coefficients, int16_t(0));
    for (const McuLayout::Block& block : layout.blocks) {
        // 32 ready bits cover a DC code of up to 16 bits plus up to 15 value bits.
        bits.fill();
        const int size = decodeSymbol(bits, *block.dc);
        if (size < 0 || size > 15)
            return false;
        // Unsigned, so that a run of hostile differences wraps as the
        // 16-bit coefficient would rather than overflow.
        uint32_t& prediction = predictions[block.component];
        // Each component's prediction runs on across blocks and MCUs until restartIfDue clears it.
        prediction += uint32_t(receiveExtend(bits, size));
        int16_t* coefficients = out + block.offset;
        coefficients[0] = int16_t(prediction);
        const int8_t* keptAt = layout.keptAt[std::size_t(block.points)].data();
        for (int k = 1; k < 64;) {
            // Refilled per coefficient: a code of up to 16 bits and up to 15 value bits fit in 32.
            bits.fill();
            const int32_t both = block.ac->withValue[bits.peek(HuffmanTable::ValueLookBits)];
            if (both) {
                bits.skip(both & 0xFF);
                // Bits 8 to 11 hold the run of zeros skipped before the value.
                k += (both >> 8) & 15;
                // -1 for a dropped frequency or k past 63; the value is still consumed.
                const int slot = keptAt[k];
                if (slot >= 0)
                    coefficients[slot] = int16_t(both >> 16);
                ++k;
                continue;
            }
            // Codes too long for the combined table, and end-of-block or sixteen-zero codes, come
            // this way.
            const int symbol = decodeSymbol(bits, *block.ac);
            if (symbol < 0)
                return false;
            const int run = symbol >> 4, bitsOfValue = symbol & 15;
            if (bitsOfValue) {
                k += run;
                const int value = receiveExtend(bits, bitsOfValue);
                const int slot = keptAt[k];
                if (slot >= 0)
                    coefficients[slot] = int16_t(value);
                ++k;
            } else if (run == 15) {
                k += 16;
            } else {
                // Any other symbol with no value bits ends the block early; the rest stay zero.
                break;
            }
        }
    }
    return true;
}

} // namespace JpegScan
