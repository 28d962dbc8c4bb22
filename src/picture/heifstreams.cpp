/*
 * Reads the sizes, sampling, depth and picture count of HEVC and AV1 streams from their parameter
 * sets and unit headers, without decoding anything. scanHevc and scanAv1 walk a stream unit by
 * unit through Source::read. They fetch only each unit's header and, for a parameter set, at most
 * SequencePrefix bytes. hevcSequence and av1Sequence parse those bytes with the Bits reader, and
 * widen folds every readable set into Scan::largest. A unit running past the data, an unreadable
 * set or too many units ends the scan or sets a flag, and the caller judges the flags once at the
 * end.
 */
#include "picture/heifstreams.h"

#include "picture/heifcontainer.h"

#include <algorithm>

namespace HeifStreams
{

namespace
{

// Bits most significant first; reading past the end sets `failed` and
// gives zeros, so a parse runs to its end and is judged once.
class Bits
{
public:
    explicit Bits(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    // Reads n bits into an unsigned value, so n must stay at 32 or below. A position past the data
    // adds a zero bit and marks the reader failed, and the position still advances.
    quint32 u(int n)
    {
        quint32 value = 0;
        for (int i = 0; i < n; ++i) {
            const qsizetype byte = m_position >> 3;
            int bit = 0;
            if (byte < m_bytes.size())
                bit = (uchar(m_bytes[byte]) >> (7 - (m_position & 7))) & 1;
            else
                m_failed = true;
            value = (value << 1) | quint32(bit);
            ++m_position;
        }
        return value;
    }

    // Skips in chunks of at most 32 bits so each call to u fits a quint32. The bits are read and
    // dropped, so a skip past the end also marks failure.
    void skip(int n)
    {
        while (n > 0) {
            const int step = std::min(n, 32);
            u(step);
            n -= step;
        }
    }

    // Exp-Golomb, as HEVC writes its parameters; no value we read needs
    // more than 31 leading zeros.
    quint32 ue()
    {
        // Counts leading zero bits, then reads as many more. For the bits 00101 there are two
        // zeros and the next two bits give 1, so the value is (1 << 2) - 1 + 1 = 4. More than 31
        // zeros, or running off the end, fails and gives 0.
        int zeros = 0;
        while (u(1) == 0) {
            if (++zeros > 31 || m_failed) {
                m_failed = true;
                return 0;
            }
        }
        return zeros == 0 ? 0 : (1u << zeros) - 1 + u(zeros);
    }

    // AV1's uvlc: up to 32 leading zeros mean the largest value.
    void uvlc()
    {
        // Only consumes the value, since no caller uses it. After 32 zeros or a failed read it
        // stops without reading a suffix.
        int zeros = 0;
        while (u(1) == 0) {
            if (++zeros >= 32 || m_failed)
                return;
        }
        u(zeros);
    }

    bool failed() const { return m_failed; }

private:
    // A reference, so the byte array must outlive the reader, as each parse's local payload does.
    const QByteArray& m_bytes;
    qint64 m_position = 0;
    bool m_failed = false;
};

// The payload without the emulation prevention bytes (00 00 03).
QByteArray rbsp(const QByteArray& nal)
{
    // Drops each 03 that follows two zero bytes and resets the count, so 00 00 03 01 becomes 00 00
    // 01, and a 00 after the dropped 03 starts a new run.
    QByteArray out;
    out.reserve(nal.size());
    int zeros = 0;
    for (const char c : nal) {
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

// The NAL unit type of a sequence parameter set, found in bits 1 to 6 of the unit's first byte.
constexpr int HevcSequenceParameterSet = 33;
// A sequence parameter set's fields we read lie well within this, even with
// seven sub-layers; the rest is never read.
constexpr int SequencePrefix = 512;

void widen(Coded& largest, const Coded& coded)
{
    // The first readable set is taken whole. After that, width, height, chroma and depth each take
    // their own maximum, so the result may pair the width of one set with the height of another.
    if (!largest.valid()) {
        largest = coded;
        return;
    }
    largest.size = largest.size.expandedTo(coded.size);
    largest.chroma = std::max(largest.chroma, coded.chroma);
    largest.bitDepth = std::max(largest.bitDepth, coded.bitDepth);
}

} // namespace

Coded hevcSequence(const QByteArray& nal)
{
    // Only the prefix is unescaped, so a long unit costs no more than SequencePrefix bytes.
    const QByteArray payload = rbsp(nal.left(SequencePrefix));
    Bits bits(payload);
    bits.skip(16); // NAL unit header
    bits.skip(4); // sps_video_parameter_set_id
    // At most 7, which the eight-entry flag arrays below cover.
    const int subLayers = int(bits.u(3)); // sps_max_sub_layers_minus1
    // sps_temporal_id_nesting_flag
    bits.skip(1);
    // profile_tier_level: the general profile and level, then each
    // sub-layer's where present.
    bits.skip(88 + 8);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = bits.u(1);
        levelPresent[i] = bits.u(1);
    }
    // With sub-layers present, the flags are padded with two reserved bits per unused slot up to
    // eight: 4 bits for six sub-layers.
    if (subLayers > 0)
        bits.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
    bits.ue(); // sps_seq_parameter_set_id
    Coded coded;
    // chroma_format_idc
    const quint32 chroma = bits.ue();
    if (chroma == 3)
        bits.skip(1); // separate_colour_plane_flag: three planes of the luma's size either way
    coded.chroma = int(std::min<quint32>(chroma, 3));
    const quint32 width = bits.ue();
    const quint32 height = bits.ue();
    if (bits.u(1)) { // conformance_window_flag: only cropped afterwards
        for (int i = 0; i < 4; ++i)
            bits.ue();
    }
    // Stored as bit_depth_luma_minus8 and bit_depth_chroma_minus8.
    const quint32 lumaDepth = bits.ue() + 8;
    const quint32 chromaDepth = bits.ue() + 8;
    // A read past the end, an idc above 3, a zero side or one above 65535, or a depth above 16
    // gives an invalid Coded, which scanHevc records as unreadable.
    if (bits.failed() || chroma > 3 || width == 0 || height == 0 || width > 65535 || height > 65535
        || lumaDepth > 16 || chromaDepth > 16)
        return {};
    coded.size = QSize(int(width), int(height));
    coded.bitDepth = int(std::max(lumaDepth, chromaDepth));
    return coded;
}

Coded av1Sequence(const QByteArray& payload)
{
    Bits bits(payload);
    // seq_profile. Profiles above 2 are refused at the end, after the whole header has been
    // walked.
    const quint32 profile = bits.u(3);
    bits.skip(1); // still_picture
    // reduced_still_picture_header: when set, the timing, operating point and frame id fields are
    // absent.
    const bool reduced = bits.u(1);
    if (reduced) {
        bits.skip(5); // seq_level_idx[0]
    } else {
        bool decoderModel = false;
        int bufferDelayLength = 0;
        if (bits.u(1)) { // timing_info_present_flag
            bits.skip(64); // num_units_in_display_tick, time_scale
            if (bits.u(1)) // equal_picture_interval
                bits.uvlc();
            decoderModel = bits.u(1);
            if (decoderModel) {
                // Each operating point's decoder and encoder buffer delays use this length; they
                // are skipped below as two such fields and a one-bit flag.
                bufferDelayLength = int(bits.u(5)) + 1;
                bits.skip(32 + 5 + 5);
            }
        }
        const bool initialDisplayDelay = bits.u(1);
        const int operatingPoints = int(bits.u(5)) + 1;
        for (int i = 0; i < operatingPoints; ++i) {
            bits.skip(12); // operating_point_idc
            if (bits.u(5) > 7) // seq_level_idx
                bits.skip(1); // seq_tier
            if (decoderModel && bits.u(1))
                bits.skip(2 * bufferDelayLength + 1);
            if (initialDisplayDelay && bits.u(1))
                bits.skip(4);
        }
    }
    // These give the widths of the two size fields that follow, which store the largest frame's
    // size less one: 12 bits holding 4031 give 4032.
    const int widthBits = int(bits.u(4)) + 1;
    const int heightBits = int(bits.u(4)) + 1;
    const quint32 width = bits.u(widthBits) + 1;
    const quint32 height = bits.u(heightBits) + 1;
    if (!reduced && bits.u(1)) // frame_id_numbers_present_flag
        bits.skip(4 + 3);
    bits.skip(3); // use_128x128_superblock, enable_filter_intra, enable_intra_edge_filter
    if (!reduced) {
        bits.skip(4); // interintra, masked compound, warped motion, dual filter
        const bool orderHint = bits.u(1);
        if (orderHint)
            bits.skip(2);
        // 2 stands for choosing per frame, the value when seq_choose_screen_content_tools is set.
        // Integer motion vectors are only signalled when this is above 0.
        int forceScreenContentTools = 2;
        if (!bits.u(1)) // seq_choose_screen_content_tools
            forceScreenContentTools = int(bits.u(1));
        if (forceScreenContentTools > 0 && !bits.u(1)) // seq_choose_integer_mv
            bits.skip(1);
        if (orderHint)
            bits.skip(3);
    }
    bits.skip(3); // superres, cdef, restoration
    // color_config
    const bool high = bits.u(1);
    int depth = high ? 10 : 8;
    if (profile == 2 && high)
        depth = bits.u(1) ? 12 : 10;
    // Profile 1 has no mono_chrome flag and is never monochrome.
    const bool monochrome = profile == 1 ? false : bits.u(1);
    Coded coded;
    if (monochrome) {
        coded.chroma = 0;
    } else {
        // 2 is the unspecified value each field keeps when no colour description is present.
        quint32 primaries = 2, transfer = 2, matrix = 2;
        if (bits.u(1)) { // color_description_present_flag
            primaries = bits.u(8);
            transfer = bits.u(8);
            matrix = bits.u(8);
        }
        if (primaries == 1 && transfer == 13 && matrix == 0) {
            coded.chroma = 3; // sRGB: no subsampling
        } else {
            bits.skip(1); // color_range
            // Profile 0 stays 4:2:0 and profile 1 is 4:4:4. Profile 2 is 4:2:2, except at 12 bits,
            // where the two subsampling flags are read.
            int subsampledX = 1, subsampledY = 1;
            if (profile == 1) {
                subsampledX = subsampledY = 0;
            } else if (profile >= 2) {
                subsampledY = 0;
                if (depth == 12) {
                    subsampledX = int(bits.u(1));
                    if (subsampledX)
                        subsampledY = int(bits.u(1));
                }
            }
            // Subsampled both ways gives 1 (4:2:0), only horizontally gives 2 (4:2:2), and neither
            // gives 3 (4:4:4).
            coded.chroma = subsampledX ? (subsampledY ? 1 : 2) : 3;
        }
    }
    if (bits.failed() || profile > 2)
        return {};
    coded.size = QSize(int(width), int(height));
    coded.bitDepth = depth;
    return coded;
}

Scan scanHevc(const Source& stream)
{
    Scan scan;
    qint64 at = 0;
    while (at < stream.size) {
        // Checked before each unit, so a stream of many tiny units ends with tooManyUnits rather
        // than being read to its end.
        if (scan.units >= MaxUnits) {
            scan.tooManyUnits = true;
            break;
        }
        const QByteArray length = stream.read(at, 4);
        if (length.size() < 4) {
            scan.truncated = true;
            break;
        }
        // A four-byte big-endian length. The check below subtracts from the size instead of adding
        // to the position, so a huge length cannot overflow.
        const qint64 size = qint64(HeifBytes::bigEndian(length, 0, 4));
        at += 4;
        if (size > stream.size - at) {
            scan.truncated = true;
            break;
        }
        // Empty units still count toward MaxUnits but have no type to read.
        ++scan.units;
        if (size == 0)
            continue;
        const QByteArray head = stream.read(at, std::min<qint64>(size, 3));
        // The type sits in bits 1 to 6 of the first header byte: 0x42 gives (0x42 >> 1) & 0x3f =
        // 33, a sequence parameter set.
        const int type = head.isEmpty() ? -1 : (uchar(head[0]) >> 1) & 0x3f;
        if (type == HevcSequenceParameterSet) {
            const Coded coded = hevcSequence(stream.read(at, std::min<qint64>(size, SequencePrefix)));
            if (coded.valid())
                widen(scan.largest, coded);
            else
                scan.unreadable = true;
        } else if ((type >= 0 && type <= 9) || (type >= 16 && type <= 21)) {
            // A slice: first_slice_segment_in_pic_flag opens its header.
            if (head.size() == 3 && (uchar(head[2]) & 0x80))
                ++scan.pictures;
        }
        // The next length follows right after this unit's bytes, whether or not they were read.
        at += size;
    }
    return scan;
}

Scan scanAv1(const Source& stream)
{
    // OBU types, read from bits 3 to 6 of the header byte.
    constexpr int SequenceHeader = 1, FrameHeader = 3, Frame = 6;
    Scan scan;
    qint64 at = 0;
    while (at < stream.size) {
        if (scan.units >= MaxUnits) {
            scan.tooManyUnits = true;
            break;
        }
        // The header, its extension and a size of up to eight bytes.
        const QByteArray head = stream.read(at, std::min<qint64>(stream.size - at, 10));
        if (head.isEmpty()) {
            scan.truncated = true;
            break;
        }
        const int header = uchar(head[0]);
        const int type = (header >> 3) & 0xf;
        // The extension flag (bit 2) adds a second header byte before the size. Header 0x0A has
        // type 1, a size field and no extension, so used starts at 1.
        int used = (header & 4) ? 2 : 1;
        qint64 size = 0;
        if (header & 2) { // obu_has_size_field: leb128
            // leb128 takes seven bits per byte, lowest first, until a byte without its top bit:
            // 0x80 0x01 gives 128. Eight continuation bytes, or running out of the bytes read,
            // count as truncation.
            bool ended = false;
            for (int i = 0; i < 8 && used < head.size(); ++i) {
                const int byte = uchar(head[used++]);
                size |= qint64(byte & 0x7f) << (7 * i);
                if (!(byte & 0x80)) {
                    ended = true;
                    break;
                }
            }
            if (!ended) {
                scan.truncated = true;
                break;
            }
        } else {
            // An OBU without a size field runs to the end of the stream.
            size = stream.size - at - used;
        }
        at += used;
        // Catches an extension byte the stream does not have and, without a size field, a header
        // longer than what is left.
        if (used > head.size() || size < 0 || size > stream.size - at) {
            scan.truncated = true;
            break;
        }
        ++scan.units;
        if (type == SequenceHeader) {
            const Coded coded = av1Sequence(stream.read(at, std::min<qint64>(size, SequencePrefix)));
            if (coded.valid())
                widen(scan.largest, coded);
            else
                scan.unreadable = true;
        } else if (type == FrameHeader || type == Frame) {
            // Frame and frame header OBUs are counted alike; no other type is counted.
            ++scan.pictures;
        }
        at += size;
    }
    return scan;
}

} // namespace HeifStreams
