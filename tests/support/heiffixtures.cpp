/*
 * Builds HEIF and AVIF test files box by box. codedPicture takes libheif's output from heifBytes
 * and extracts the first coded item's bitstream and its hvcC or av1C box into a CodedPicture.
 * codingSize, repeated, padded and parameterSetInData each return an altered copy; when a coded
 * size must change, the HEVC sequence parameter set is rewritten through BitReader and BitWriter.
 * heifFile then writes ftyp, a meta box and mdat around any list of items, storing identical
 * properties once and placing data in mdat or idat. heifStating, heifGrid and heifGridOf wrap
 * heifFile for single pictures and for grids.
 */
#include "support/heiffixtures.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace testsupport
{

namespace
{

// Reads size bytes big-endian. Bytes past the end are skipped, so a read that runs off the array
// returns only the bytes that exist.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

// Writes the low size bytes of value, most significant first. Any higher bits are dropped.
void append(QByteArray& out, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out += char(value >> (8 * i));
}

// The 32-bit size counts the 8-byte header, so an empty payload gives a box of 8.
QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray out;
    append(out, quint32(8 + payload.size()), 4);
    return out + QByteArray(type, 4) + payload;
}

QByteArray fullBox(const char* type, int version, quint32 flags, const QByteArray& payload)
{
    QByteArray head;
    append(head, (quint32(version) << 24) | flags, 4);
    return box(type, head + payload);
}

struct Span {
    QByteArray type;
    // payload is where the content begins, after the 8-byte header. end is one past the box's last
    // byte.
    qsizetype payload = 0, end = 0;
};

// The boxes from `at` to `end` (plain 32-bit sizes: libheif's own files).
std::vector<Span> boxes(const QByteArray& bytes, qsizetype at, qsizetype end)
{
    std::vector<Span> out;
    while (at + 8 <= end) {
        const qsizetype size = bigEndian(bytes, at, 4);
        // A size under 8 stops the walk, and so does a size that overruns end; the under-8 case
        // includes the 0 and 1 forms. The boxes found so far are returned.
        if (size < 8 || at + size > end)
            break;
        out.push_back({ bytes.mid(at + 4, 4), at + 8, at + size });
        at += size;
    }
    return out;
}

const Span* find(const std::vector<Span>& spans, const char* type)
{
    const auto found
        = std::find_if(spans.begin(), spans.end(), [type](const Span& span) { return span.type == type; });
    return found == spans.end() ? nullptr : &*found;
}

// Bits most significant first, as HEVC writes them.
class BitReader
{
public:
    explicit BitReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    quint32 u(int n)
    {
        quint32 value = 0;
        for (int i = 0; i < n; ++i, ++m_at) {
            const qsizetype byte = m_at / 8;
            // Reading past the end yields zero bits rather than failing.
            const int bit = byte < m_bytes.size() ? (uchar(m_bytes[byte]) >> (7 - m_at % 8)) & 1 : 0;
            value = (value << 1) | quint32(bit);
        }
        return value;
    }
    quint32 ue()
    {
        int zeros = 0;
        // Exp-Golomb: count the leading zeros, then read that many bits. Example: 00101 has two
        // zeros followed by 01, giving 2^2 - 1 + 1 = 4.
        while (u(1) == 0 && zeros < 32)
            ++zeros;
        return (1u << zeros) - 1 + u(zeros);
    }
    bool atEnd() const { return m_at >= m_bytes.size() * 8; }

private:
    // Holds a reference, so the array must outlive the reader.
    const QByteArray& m_bytes;
    qint64 m_at = 0;
};

class BitWriter
{
public:
    void u(int n, quint32 value)
    {
        for (int i = n - 1; i >= 0; --i)
            m_bits.push_back((value >> i) & 1);
    }
    void ue(quint32 value)
    {
        // The inverse of BitReader::ue: length is the position of the top bit of value + 1.
        // Example: 4 gives 5 = 101, written as 00 then 101.
        const quint32 coded = value + 1;
        int length = 0;
        while ((coded >> length) > 1)
            ++length;
        u(length, 0);
        u(length + 1, coded);
    }
    QByteArray bytes() const
    {
        // Bits fill each byte from the top, and the last byte is padded with zero bits.
        QByteArray out((qsizetype(m_bits.size()) + 7) / 8, '\0');
        for (std::size_t i = 0; i < m_bits.size(); ++i) {
            if (m_bits[i])
                out[qsizetype(i / 8)] = char(uchar(out[qsizetype(i / 8)]) | (0x80 >> (i % 8)));
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

QByteArray withoutEmulation(const QByteArray& nal)
{
    QByteArray out;
    int zeros = 0;
    for (const char c : nal) {
        // Drops the 0x03 that follows two zero bytes, the emulation prevention byte, and restarts
        // the zero count.
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

QByteArray withEmulation(const QByteArray& payload)
{
    QByteArray out;
    int zeros = 0;
    for (const char c : payload) {
        // Inserts 0x03 before any byte of 0..3 that follows two zeros, so the payload cannot look
        // like a start code. This reverses withoutEmulation.
        if (zeros >= 2 && uchar(c) <= 3) {
            out += char(3);
            zeros = 0;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

// A sequence parameter set coding w x h, everything else as it was: the
// fields before the size copied, the size written anew, no conformance
// window, the rest copied bit for bit (its stop bit included).
QByteArray sequenceCoding(const QByteArray& nal, int w, int h)
{
    const QByteArray payload = withoutEmulation(nal);
    BitReader in(payload);
    BitWriter out;
    const auto copy = [&](int n) { out.u(n, in.u(n)); };
    copy(16); // NAL unit header
    copy(4);
    // This three-bit field sets how many sub-layer entries follow in the profile, tier and level
    // structure.
    const int subLayers = int(in.u(3));
    out.u(3, quint32(subLayers));
    copy(1);
    copy(32);
    copy(32);
    copy(32); // the general profile, tier and level
    std::vector<std::pair<bool, bool>> present;
    for (int i = 0; i < subLayers; ++i) {
        const bool profile = in.u(1), level = in.u(1);
        out.u(1, profile);
        out.u(1, level);
        present.emplace_back(profile, level);
    }
    // When there are sub-layers, reserved bits pad the flag pairs out to eight pairs: 2 x (8 - n)
    // bits.
    if (subLayers > 0)
        copy(2 * (8 - subLayers));
    for (const auto& [profile, level] : present) {
        if (profile) {
            // A sub-layer profile takes 88 bits, copied as 32 + 32 + 24. A sub-layer level takes
            // 8.
            copy(32);
            copy(32);
            copy(24);
        }
        if (level)
            copy(8);
    }
    out.ue(in.ue()); // sps_seq_parameter_set_id
    const quint32 chroma = in.ue();
    out.ue(chroma);
    // Chroma format 3 carries a separate-colour-plane flag.
    if (chroma == 3)
        copy(1);
    // The old width and height are read and discarded, and the new ones take their place.
    in.ue();
    in.ue();
    out.ue(quint32(w));
    out.ue(quint32(h));
    // A conformance window has four offsets. They are skipped and the flag is written as 0, so no
    // cropping applies to w x h.
    if (in.u(1)) {
        for (int i = 0; i < 4; ++i)
            in.ue();
    }
    out.u(1, 0);
    // The rest of the set is copied as read, including its stop bit and trailing zero bits.
    while (!in.atEnd())
        copy(1);
    QByteArray bytes = out.bytes();
    // Whole zero bytes past the stop bit are not part of it.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return withEmulation(bytes);
}

// The hvcC configuration with every sequence parameter set coding w x h.
QByteArray configCoding(const QByteArray& config, int w, int h, QByteArray* sequence = nullptr)
{
    // The box header, 22 bytes of the record, then the arrays.
    QByteArray record = config.mid(8, 23);
    // The 23 bytes kept include the array count at offset 30, which is 8 + 22.
    const int arrays = uchar(config[30]);
    qsizetype at = 31;
    for (int a = 0; a < arrays; ++a) {
        // Each array opens with one byte whose low six bits give the NAL type, followed by a
        // two-byte unit count. Each unit carries a two-byte length.
        const int type = uchar(config[at]) & 0x3f;
        const int count = int(bigEndian(config, at + 1, 2));
        record += config.mid(at, 3);
        at += 3;
        for (int n = 0; n < count; ++n) {
            const int length = int(bigEndian(config, at, 2));
            QByteArray nal = config.mid(at + 2, length);
            at += 2 + length;
            // Type 33 is the HEVC sequence parameter set. Units of other types are kept unchanged.
            if (type == 33)
                nal = sequenceCoding(nal, w, h);
            if (sequence && type == 33)
                *sequence = nal;
            append(record, quint32(nal.size()), 2);
            record += nal;
        }
    }
    // The record is rebuilt whole, so the new box size follows any change in a unit's length.
    return box("hvcC", record);
}

} // namespace

CodedPicture codedPicture(const QImage& image, HeifCodec codec)
{
    // The picture is encoded with heifBytes and its boxes are parsed. A missing meta, iinf, iloc,
    // iprp or ipco box gives an empty CodedPicture, which also happens when no encoder is present.
    const QByteArray file = heifBytes(image, codec);
    CodedPicture picture;
    picture.size = image.size();
    picture.av1 = codec == HeifCodec::Av1;
    const std::vector<Span> top = boxes(file, 0, file.size());
    const Span* meta = find(top, "meta");
    if (!meta)
        return {};
    // meta is a full box, so its 4 bytes of version and flags come before its children.
    const std::vector<Span> inMeta = boxes(file, meta->payload + 4, meta->end);
    const Span* iinf = find(inMeta, "iinf");
    const Span* iloc = find(inMeta, "iloc");
    const Span* iprp = find(inMeta, "iprp");
    if (!iinf || !iloc || !iprp)
        return {};
    // The coded item: libheif's first, hidden under its grid or not.
    quint32 id = 0;
    // Skips iinf's version, flags and 2-byte count. In each infe the item id sits at +4 and the
    // type at +8, after the version, the flags and a protection index.
    for (const Span& infe : boxes(file, iinf->payload + 6, iinf->end)) {
        const QByteArray type = file.mid(infe.payload + 8, 4);
        if (type == "hvc1" || type == "av01") {
            id = bigEndian(file, infe.payload + 4, 2);
            break;
        }
    }
    // Its data: libheif writes one extent, four-byte fields, a base offset.
    const int version = uchar(file[iloc->payload]);
    // In iloc, the version is the payload's first byte and the two size bytes follow the flags.
    // The item count comes next and is 2 bytes below version 2.
    const int count = int(bigEndian(file, iloc->payload + 6, version < 2 ? 2 : 4));
    qsizetype at = iloc->payload + 8;
    for (int n = 0; n < count; ++n) {
        const quint32 item = bigEndian(file, at, 2);
        // Skips the item id, the construction method that version 1 and above carry, and the data
        // reference index.
        at += 2 + (version >= 1 ? 2 : 0) + 2;
        const quint32 base = bigEndian(file, at, 4);
        const int extents = int(bigEndian(file, at + 4, 2));
        at += 6;
        // Only a single-extent item is taken, and its data is read at base plus extent offset. If
        // no hvc1 or av01 item was found, data stays empty.
        if (item == id && extents == 1)
            picture.data = file.mid(base + bigEndian(file, at, 4), bigEndian(file, at + 4, 4));
        at += 8 * extents;
    }
    const std::vector<Span> inProperties = boxes(file, iprp->payload, iprp->end);
    const Span* ipco = find(inProperties, "ipco");
    if (!ipco)
        return {};
    for (const Span& property : boxes(file, ipco->payload, ipco->end)) {
        if (property.type == (picture.av1 ? "av1C" : "hvcC"))
            picture.config = file.mid(property.payload - 8, property.end - property.payload + 8);
    }
    return picture;
}

CodedPicture codingSize(CodedPicture picture, int w, int h)
{
    // Only an HEVC picture has its sequence set rewritten. An AV1 picture comes back unchanged.
    if (!picture.av1)
        picture.config = configCoding(picture.config, w, h);
    return picture;
}

CodedPicture repeated(CodedPicture picture, int count)
{
    // The data is concatenated count times, so the stream carries count copies of the coded
    // picture.
    picture.data = picture.data.repeated(count);
    return picture;
}

CodedPicture padded(CodedPicture picture, int bytes)
{
    QByteArray filler;
    if (picture.av1) {
        // A padding OBU with its size, in two bytes of leb128.
        filler += char(15 << 3 | 2);
        // Two leb128 bytes: the low seven bits with the continuation bit, then the next seven
        // bits, so sizes up to 16383 can be written. Example: 300 gives 0xAC then 0x02.
        filler += char(0x80 | (bytes & 0x7f));
        filler += char((bytes >> 7) & 0x7f);
        filler += QByteArray(bytes, char(0xff));
    } else {
        // A filler data NAL unit (type 38): 0xff bytes, then its stop bit.
        append(filler, quint32(bytes + 3), 4);
        filler += char(38 << 1);
        filler += char(1);
        filler += QByteArray(bytes, char(0xff));
        filler += char(0x80);
    }
    picture.data += filler;
    return picture;
}

CodedPicture parameterSetInData(CodedPicture picture, int w, int h)
{
    QByteArray sequence;
    // The rewritten set is captured but the returned configuration is discarded. config therefore
    // still states the old size while the data opens with a unit stating w x h.
    configCoding(picture.config, w, h, &sequence);
    QByteArray data;
    append(data, quint32(sequence.size()), 4);
    picture.data = data + sequence + picture.data;
    return picture;
}

QByteArray ispeBox(int w, int h)
{
    QByteArray payload;
    append(payload, quint32(w), 4);
    append(payload, quint32(h), 4);
    return fullBox("ispe", 0, 0, payload);
}

QByteArray irotBox(int quarters)
{
    // Only the low two bits are kept, so 4 acts as 0 and 5 as 1.
    return box("irot", QByteArray(1, char(quarters & 3)));
}

QByteArray alphaBox()
{
    // An auxC whose type string names an HEVC alpha plane, ending in a NUL.
    return fullBox("auxC", 0, 0, QByteArray("urn:mpeg:hevc:2015:auxid:1") + '\0');
}

QByteArray colourBox(int primaries, int transfer, int matrix, bool fullRange)
{
    QByteArray payload("nclx");
    append(payload, quint32(primaries), 2);
    append(payload, quint32(transfer), 2);
    append(payload, quint32(matrix), 2);
    // Full range is the top bit of the last byte, and the other seven bits are zero.
    payload += char(fullRange ? 0x80 : 0);
    return box("colr", payload);
}

QByteArray heifFile(const std::vector<HeifItem>& items, quint32 primary,
    const std::vector<HeifReference>& references, bool av1)
{
    // Properties written once however many items share them.
    std::vector<QByteArray> properties;
    QByteArray ipma;
    append(ipma, quint32(items.size()), 4);
    for (const HeifItem& item : items) {
        append(ipma, item.id, 2);
        ipma += char(item.properties.size());
        for (const QByteArray& property : item.properties) {
            // Identical property bytes are stored once in ipco, and each item refers to them by a
            // 1-based index.
            auto found = std::find(properties.begin(), properties.end(), property);
            if (found == properties.end())
                found = properties.insert(properties.end(), property);
            const QByteArray type = property.mid(4, 4);
            const bool essential = type == "hvcC" || type == "av1C" || type == "irot";
            // Each association is one byte: an essential flag in the top bit and a seven-bit
            // index.
            ipma += char((essential ? 0x80 : 0) | int(found - properties.begin() + 1));
        }
    }
    QByteArray ipco;
    for (const QByteArray& property : properties)
        ipco += property;
    QByteArray iinf;
    append(iinf, quint32(items.size()), 2);
    QByteArray idat;
    for (const HeifItem& item : items) {
        QByteArray infe;
        append(infe, item.id, 2);
        append(infe, 0, 2);
        infe += item.type;
        infe += '\0';
        // infe version 2 holds the id, protection index 0, the type and an empty name. Flag 1
        // marks a hidden item.
        iinf += fullBox("infe", 2, item.hidden ? 1 : 0, infe);
    }
    QByteArray iref;
    for (const HeifReference& reference : references) {
        QByteArray payload;
        append(payload, reference.from, 2);
        append(payload, quint32(reference.to.size()), 2);
        for (const quint32 to : reference.to)
            append(payload, to, 2);
        // The reference type becomes the box type, such as dimg. The box holds the source id and a
        // list of 2-byte targets.
        iref += box(reference.type.constData(), payload);
    }
    QByteArray ftyp(av1 ? "avif" : "heic");
    append(ftyp, 0, 4);
    ftyp += av1 ? "mif1avifmiaf" : "mif1heic";
    QByteArray hdlr;
    append(hdlr, 0, 4);
    hdlr += "pict";
    // Twelve reserved zero bytes and an empty NUL-terminated name follow the handler type.
    hdlr += QByteArray(13, '\0');
    QByteArray pitm;
    append(pitm, primary, 2);
    // The data after the meta box, whose size does not depend on where.
    const auto meta = [&](qsizetype dataAt) {
        QByteArray iloc;
        // iloc version 1 with 4-byte offsets and lengths and with no base offset or index: 0x44,
        // then 0x00.
        iloc += char(0x44);
        iloc += char(0x00);
        append(iloc, quint32(items.size()), 2);
        qsizetype inFile = dataAt, inMeta = 0;
        std::map<quint32, std::pair<qsizetype, qsizetype>> placed; // item: where its data is, its size
        for (const HeifItem& item : items) {
            // File data is placed in item order starting at dataAt, and idat data in item order
            // starting at 0. The collecting loops below keep that same order, and the offsets
            // depend on it.
            auto [offset, size] = std::pair(item.dataInMeta ? inMeta : inFile, item.data.size());
            // sameDataAs reuses the place of an earlier item, so it must name an item listed
            // before; an id not yet placed gives offset 0 and size 0. Construction method 1 points
            // into idat and 0 into the file, and lengthUnstated writes 0 as the length.
            if (item.sameDataAs)
                std::tie(offset, size) = placed[item.sameDataAs];
            else
                (item.dataInMeta ? inMeta : inFile) += item.data.size();
            placed[item.id] = { offset, size };
            append(iloc, item.id, 2);
            append(iloc, item.dataInMeta ? 1 : 0, 2);
            append(iloc, 0, 2);
            append(iloc, 1, 2);
            append(iloc, quint32(offset), 4);
            append(iloc, item.lengthUnstated ? 0 : quint32(size), 4);
        }
        QByteArray all = fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm)
            + fullBox("iloc", 1, 0, iloc) + fullBox("iinf", 0, 0, iinf)
            + box("iprp", box("ipco", ipco) + fullBox("ipma", 0, 0, ipma));
        if (!iref.isEmpty())
            all += fullBox("iref", 0, 0, iref);
        QByteArray inMetaData;
        for (const HeifItem& item : items) {
            if (item.dataInMeta && !item.sameDataAs)
                inMetaData += item.data;
        }
        if (!inMetaData.isEmpty())
            all += box("idat", inMetaData);
        return fullBox("meta", 0, 0, all);
    };
    QByteArray mdat;
    for (const HeifItem& item : items) {
        if (!item.dataInMeta && !item.sameDataAs)
            mdat += item.data;
    }
    const QByteArray head = box("ftyp", ftyp);
    // Two passes: the offsets are fixed 4-byte fields, so meta(0) already has the final size. The
    // data therefore starts after ftyp, meta and mdat's 8-byte header. Example: a 24-byte ftyp and
    // a 500-byte meta put it at 532.
    return head + meta(head.size() + meta(0).size() + 8) + box("mdat", mdat);
}

QByteArray heifStating(const CodedPicture& picture, int w, int h)
{
    // One visible item with the picture's configuration and an ispe claiming w x h, whatever size
    // the picture codes.
    HeifItem item { 1, picture.av1 ? "av01" : "hvc1", false, { picture.config, ispeBox(w, h) },
        picture.data };
    return heifFile({ item }, 1, {}, picture.av1);
}

namespace
{

QByteArray gridData(int rows, int columns, QSize size)
{
    QByteArray data;
    // Flag 1 switches both dimensions to 32 bits when either one exceeds 65535. Example: 70000 x
    // 100 gives 12 bytes of data and 4096 x 3072 gives 8.
    const bool wide = size.width() > 0xffff || size.height() > 0xffff;
    data += char(0);
    data += char(wide ? 1 : 0);
    // Rows and columns are stored minus one in one byte each, so each can be 1..256.
    data += char(rows - 1);
    data += char(columns - 1);
    append(data, quint32(size.width()), wide ? 4 : 2);
    append(data, quint32(size.height()), wide ? 4 : 2);
    return data;
}

} // namespace

QByteArray heifGrid(
    const CodedPicture& picture, int rows, int columns, QSize size, QSize tile, bool distinctTiles)
{
    // With distinct tiles there are rows x columns identical items; otherwise a single item is
    // referenced by every cell.
    std::vector<CodedPicture> tiles(std::size_t(distinctTiles ? rows * columns : 1), picture);
    // Item 1 is the primary grid, with its layout as its data. Tiles take ids from 2 and are
    // hidden.
    std::vector<HeifItem> items { { 1, "grid", false, { ispeBox(size.width(), size.height()) },
        gridData(rows, columns, size), true } };
    HeifReference tilesOf { "dimg", 1, {} };
    for (std::size_t i = 0; i < tiles.size(); ++i)
        items.push_back({ quint32(2 + i), picture.av1 ? "av01" : "hvc1", true,
            { tiles[i].config, ispeBox(tile.width(), tile.height()) }, tiles[i].data });
    for (int i = 0; i < rows * columns; ++i)
        tilesOf.to.push_back(distinctTiles ? quint32(2 + i) : 2);
    return heifFile(items, 1, { tilesOf }, picture.av1);
}

QByteArray heifGridOf(const std::vector<CodedPicture>& tiles, int rows, int columns, QSize size, QSize tile,
    int quarters, const std::vector<QByteArray>& extra)
{
    std::vector<QByteArray> gridProperties { ispeBox(size.width(), size.height()) };
    // A nonzero quarter count adds an irot to the grid item only, and the extra properties follow
    // it.
    if (quarters)
        gridProperties.push_back(irotBox(quarters));
    gridProperties.insert(gridProperties.end(), extra.begin(), extra.end());
    std::vector<HeifItem> items { { 1, "grid", false, gridProperties, gridData(rows, columns, size), true } };
    HeifReference tilesOf { "dimg", 1, {} };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        items.push_back({ quint32(2 + i), tiles[i].av1 ? "av01" : "hvc1", true,
            { tiles[i].config, ispeBox(tile.width(), tile.height()) }, tiles[i].data });
        tilesOf.to.push_back(quint32(2 + i));
    }
    // The references follow the tiles as given, with no check against rows x columns. The brand
    // follows the first tile, and is HEIC when there are no tiles.
    return heifFile(items, 1, { tilesOf }, !tiles.empty() && tiles.front().av1);
}

} // namespace testsupport
