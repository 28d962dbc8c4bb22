/*
 * Reads a HEIF or AVIF file's top-level box headers from a device, keeps the single meta box in
 * memory, and parses from it the primary item id, the item infos, the item locations, the property
 * boxes with their associations, and the item references, bounding every count and size on the
 * way. read walks the top-level headers, then readMeta splits the meta box and hands each payload
 * on; item info is parsed before locations and properties, because those attach to items only
 * through m_index, which readItemInfo fills. The first failure's reason is kept and the container
 * is still returned, so callers must check error(). data and wholeData then serve an item's bytes
 * by joining its extents, taken from the device or from idat.
 */
#include "picture/heifcontainer.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>

// Each byte goes through uchar so one with its top bit set is not sign-extended; for example 00 00
// 01 02 with size 4 gives 0x102, 258.
quint64 HeifBytes::bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

// Most significant byte first: 0x01020304 appends 01 02 03 04, char() keeping the low eight bits
// of each shift.
void HeifBytes::append32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(value >> shift);
}

namespace
{

// Incomplete is given where the file ends before what its boxes point to; Unreadable where the
// boxes themselves do not hold together.
const QString Incomplete = QStringLiteral("The picture is incomplete");
const QString Unreadable = QStringLiteral("The picture's header could not be read");

// Big-endian fields of a box read in memory; reading past the end sets
// `failed` and gives zeros.
class Fields
{
public:
    explicit Fields(const QByteArray& bytes, qsizetype from = 0)
        : m_bytes(bytes)
        , m_at(from)
    {
    }

    // A size of 0 reads nothing and gives 0, which is how fields whose width is 0 (such as a
    // missing base offset in iloc) come out as zero. After a failure the cursor sits at the end,
    // so any later read of one or more bytes fails as well.
    quint64 read(int bytes)
    {
        if (bytes < 0 || bytes > 8 || m_at + bytes > m_bytes.size()) {
            m_failed = true;
            m_at = m_bytes.size();
            return 0;
        }
        const quint64 value = HeifBytes::bigEndian(m_bytes, m_at, bytes);
        m_at += bytes;
        return value;
    }
    quint32 u8() { return quint32(read(1)); }
    quint32 u16() { return quint32(read(2)); }
    quint32 u32() { return quint32(read(4)); }
    // On failure the cursor stays put and the type is empty.
    QByteArray type()
    {
        if (m_at + 4 > m_bytes.size()) {
            m_failed = true;
            return {};
        }
        m_at += 4;
        return m_bytes.mid(m_at - 4, 4);
    }
    void skipString()
    {
        const qsizetype end = m_bytes.indexOf('\0', m_at);
        if (end < 0) {
            m_at = m_bytes.size();
            return;
        }
        m_at = end + 1;
    }
    qsizetype at() const { return m_at; }
    qsizetype left() const { return m_bytes.size() - m_at; }
    bool failed() const { return m_failed; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
    bool m_failed = false;
};

// Offsets into the buffer given to childBoxes, with start <= payload <= end.
struct BoxSpan {
    QByteArray type;
    qsizetype start = 0; // of the header
    qsizetype payload = 0; // of the payload
    qsizetype end = 0;
};

// The boxes inside `bytes` from `from` to `to` (the end when negative);
// false when one runs past it or there are more than `limit`.
bool childBoxes(
    const QByteArray& bytes, qsizetype from, std::vector<BoxSpan>& out, int limit, qsizetype to = -1)
{
    // A header size of 1 means a 64-bit size follows; 0 means the box runs to `end`. A size
    // smaller than its own header is refused, so the loop always moves forward; a size past `end`
    // is refused too: with at 4 and end 100, a box claiming 120 bytes fails.
    const qsizetype end = to < 0 ? bytes.size() : std::min(to, bytes.size());
    qsizetype at = from;
    while (at < end) {
        // The limit counts the boxes already in `out`, not only those added here.
        if (int(out.size()) >= limit)
            return false;
        Fields fields(bytes, at);
        quint64 size = fields.u32();
        const QByteArray type = fields.type();
        if (size == 1)
            size = fields.read(8);
        else if (size == 0)
            size = quint64(end - at);
        if (fields.failed() || size < quint64(fields.at() - at) || size > quint64(end - at))
            return false;
        out.push_back({ type, at, fields.at(), at + qsizetype(size) });
        at += qsizetype(size);
    }
    return true;
}

} // namespace

// Only the first reason is kept; always false so callers can return it directly.
bool HeifContainer::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

// Each header read takes at most 16 bytes: a 32-bit size and type, then a 64-bit size when the
// size field is 1. Every break below falls through to restoring the device's position.
HeifContainer HeifContainer::read(QIODevice& device)
{
    HeifContainer container(&device);
    const qint64 was = device.pos();
    container.m_fileSize = device.size();
    QByteArray meta;
    bool metaFound = false;
    qint64 at = 0;
    for (int boxes = 0; at < container.m_fileSize; ++boxes) {
        if (boxes >= MaxTopLevelBoxes) {
            container.fail(QStringLiteral("The picture's file has too many boxes"));
            break;
        }
        if (!device.seek(at)) {
            container.fail(Unreadable);
            break;
        }
        const QByteArray header = device.read(16);
        if (header.size() < 8) {
            // A header cut short before the meta box counts as an incomplete file; after it, as an
            // unreadable one.
            container.fail(metaFound ? Unreadable : Incomplete);
            break;
        }
        Fields fields(header);
        quint64 size = fields.u32();
        const QByteArray type = fields.type();
        if (size == 1)
            size = fields.read(8);
        else if (size == 0)
            size = quint64(container.m_fileSize - at);
        const qint64 headerSize = fields.at();
        if (fields.failed() || size < quint64(headerSize)) {
            container.fail(Unreadable);
            break;
        }
        // Only the meta box must fit in the file; another box (such as the picture data) may claim
        // more, and then nothing after it can be found, so the walk stops.
        const bool pastTheEnd = size > quint64(container.m_fileSize - at);
        if (type == "meta") {
            if (metaFound) {
                container.fail(Unreadable);
                break;
            }
            metaFound = true;
            if (pastTheEnd) {
                container.fail(Incomplete);
                break;
            }
            if (qint64(size) > MaxMetaBytes) {
                container.fail(QStringLiteral("The picture's header is too large"));
                break;
            }
            device.seek(at + headerSize);
            // The payload starts after the box header, so `meta` begins with the full box's
            // version and flags.
            meta = device.read(qint64(size) - headerSize);
            if (meta.size() != qint64(size) - headerSize) {
                container.fail(Incomplete);
                break;
            }
        }
        // Data cut short shows when an item's extents are read.
        if (pastTheEnd)
            break;
        at += qint64(size);
    }
    device.seek(was);
    if (!container.m_error.isEmpty())
        return container;
    if (!metaFound) {
        container.fail(Unreadable);
        return container;
    }
    container.readMeta(meta);
    return container;
}

bool HeifContainer::readMeta(const QByteArray& meta)
{
    // A full box: version and flags, then the boxes.
    std::vector<BoxSpan> boxes;
    // Children start at 4, past the version and flags.
    if (meta.size() < 4 || !childBoxes(meta, 4, boxes, MaxTopLevelBoxes))
        return fail(Unreadable);
    // Each of these at most once: libheif would take the first, and a
    // second one could say something else.
    bool repeated = false;
    // Returns the last box of the type and marks `repeated` when a second one turns up; this
    // covers the optional idat and iref too.
    const auto only = [&boxes, &repeated](const char* type) -> const BoxSpan* {
        const BoxSpan* found = nullptr;
        for (const BoxSpan& box : boxes) {
            if (box.type != type)
                continue;
            repeated = repeated || found;
            found = &box;
        }
        return found;
    };
    const auto payload
        = [&meta](const BoxSpan* box) { return meta.mid(box->payload, box->end - box->payload); };
    const BoxSpan* pitm = only("pitm");
    const BoxSpan* iinf = only("iinf");
    const BoxSpan* iloc = only("iloc");
    const BoxSpan* iprp = only("iprp");
    const BoxSpan* idat = only("idat");
    const BoxSpan* iref = only("iref");
    if (!pitm || !iinf || !iloc || !iprp || repeated)
        return fail(Unreadable);
    // Set before the item locations are read, since extents built in the meta box are checked
    // against its size.
    if (idat)
        m_itemData = payload(idat);
    {
        const QByteArray bytes = payload(pitm);
        Fields fields(bytes);
        const quint32 version = fields.u8();
        fields.read(3);
        // Version 0 stores the primary id in 16 bits, later versions in 32.
        m_primary = version == 0 ? fields.u16() : fields.u32();
        if (fields.failed())
            return fail(Unreadable);
    }
    // Order matters: locations and properties look items up in the index that readItemInfo builds.
    if (!readItemInfo(payload(iinf)) || !readItemLocations(payload(iloc)) || !readProperties(payload(iprp)))
        return false;
    return !iref || readReferences(payload(iref));
}

bool HeifContainer::readItemInfo(const QByteArray& bytes)
{
    Fields fields(bytes);
    const quint32 version = fields.u8();
    fields.read(3);
    // The count is only bounded; the entries read are the child boxes actually present, and boxes
    // other than infe are passed over.
    const quint32 count = version == 0 ? fields.u16() : fields.u32();
    if (fields.failed() || count > quint32(MaxItems))
        return fail(
            count > quint32(MaxItems) ? QStringLiteral("The picture's file has too many items") : Unreadable);
    std::vector<BoxSpan> entries;
    if (!childBoxes(bytes, fields.at(), entries, MaxItems))
        return fail(Unreadable);
    QHash<quint32, bool> seen;
    for (const BoxSpan& entry : entries) {
        if (entry.type != "infe")
            continue;
        Fields infe(bytes, entry.payload);
        const quint32 entryVersion = infe.u8();
        const quint32 flags = quint32(infe.read(3));
        // Versions 0 and 1 name no item type: never a picture.
        if (entryVersion < 2)
            continue;
        Item item;
        // Version 2 stores the id in 16 bits, version 3 and later in 32; bit 0 of the flags marks
        // the item hidden.
        item.id = entryVersion == 2 ? infe.u16() : infe.u32();
        infe.u16(); // item_protection_index
        item.type = infe.type();
        item.hidden = flags & 1;
        if (infe.failed() || infe.at() > entry.end)
            return fail(Unreadable);
        if (seen.contains(item.id))
            return fail(Unreadable);
        seen.insert(item.id, true);
        m_index.insert(item.id, m_items.size());
        m_items.push_back(std::move(item));
    }
    return true;
}

bool HeifContainer::readItemLocations(const QByteArray& bytes)
{
    Fields fields(bytes);
    const quint32 version = fields.u8();
    fields.read(3);
    const quint32 sizes = fields.u16();
    // Four 4-bit widths packed in one field: 0x4400 gives 4-byte offsets, 4-byte lengths, no base
    // offset and, under version 1 or 2, no index.
    const int offsetSize = int(sizes >> 12), lengthSize = int((sizes >> 8) & 0xf);
    const int baseOffsetSize = int((sizes >> 4) & 0xf), indexSize = version >= 1 ? int(sizes & 0xf) : 0;
    const auto valid = [](int size) { return size == 0 || size == 4 || size == 8; };
    if (version > 2 || !valid(offsetSize) || !valid(lengthSize) || !valid(baseOffsetSize)
        || !valid(indexSize))
        return fail(Unreadable);
    const quint32 count = version < 2 ? fields.u16() : fields.u32();
    if (count > quint32(MaxItems))
        return fail(QStringLiteral("The picture's file has too many items"));
    QHash<quint32, bool> located;
    qint64 allItems = 0;
    for (quint32 n = 0; n < count; ++n) {
        const quint32 id = version < 2 ? fields.u16() : fields.u32();
        int construction = 0;
        if (version >= 1)
            construction = int(fields.u16() & 0xf);
        fields.u16(); // data_reference_index
        const quint64 base = fields.read(baseOffsetSize);
        const quint32 extentCount = fields.u16();
        if (fields.failed())
            return fail(Unreadable);
        if (extentCount > quint32(MaxExtents))
            return fail(QStringLiteral("The picture's data is in too many pieces"));
        if (located.contains(id))
            return fail(Unreadable);
        located.insert(id, true);
        std::vector<Extent> extents;
        qint64 total = 0;
        for (quint32 e = 0; e < extentCount; ++e) {
            fields.read(indexSize);
            const quint64 offset = fields.read(offsetSize);
            quint64 length = fields.read(lengthSize);
            if (fields.failed())
                return fail(Unreadable);
            // Any method other than 1 is checked against the file's size.
            const qint64 available = construction == 1 ? m_itemData.size() : m_fileSize;
            // A length of 0 stands for the rest of the file, but libheif
            // reads nothing for it: what it reads is what counts.
            if (base > quint64(available) || offset > quint64(available) - base
                || length > quint64(available) - base - offset)
                return fail(Incomplete);
            extents.push_back({ qint64(base + offset), qint64(length) });
            total += qint64(length);
        }
        // libheif reads every item's data whole when it opens the file, and
        // keeps the metadata's: pieces of the file named over and over, by
        // one item or by many, could add up to far more than the file.
        allItems += total;
        // Counted for located items whether or not item info names them; a 1 MB file with no idat
        // may name at most 2 MB across all items.
        if (allItems > 2 * (m_fileSize + m_itemData.size()))
            return fail(QStringLiteral("The picture's data claims more than its file holds"));
        const auto found = m_index.constFind(id);
        if (found == m_index.constEnd())
            continue;
        Item& item = m_items[*found];
        item.construction = construction;
        item.extents = std::move(extents);
        item.dataSize = total;
    }
    return true;
}

bool HeifContainer::readProperties(const QByteArray& bytes)
{
    std::vector<BoxSpan> boxes;
    // At most 16 children; only one ipco and one ipma are allowed, and other types are ignored.
    if (!childBoxes(bytes, 0, boxes, 16))
        return fail(Unreadable);
    const BoxSpan* ipco = nullptr;
    const BoxSpan* ipma = nullptr;
    for (const BoxSpan& box : boxes) {
        const BoxSpan** slot = box.type == "ipco" ? &ipco : box.type == "ipma" ? &ipma : nullptr;
        if (!slot)
            continue;
        if (*slot)
            return fail(Unreadable);
        *slot = &box;
    }
    if (!ipco || !ipma)
        return fail(Unreadable);
    std::vector<BoxSpan> properties;
    // Up to 32767 properties, as many as a 15-bit association index can name.
    if (!childBoxes(bytes, ipco->payload, properties, 32767, ipco->end))
        return fail(Unreadable);
    for (const BoxSpan& property : properties) {
        m_properties.push_back({ property.type, bytes.mid(property.payload, property.end - property.payload),
            bytes.mid(property.start, property.end - property.start) });
    }
    Fields fields(bytes, ipma->payload);
    const quint32 version = fields.u8();
    const quint32 flags = quint32(fields.read(3));
    const quint32 entries = fields.u32();
    QHash<quint32, bool> seen;
    for (quint32 n = 0; n < entries && !fields.failed(); ++n) {
        const quint32 id = version < 1 ? fields.u16() : fields.u32();
        const quint32 count = fields.u8();
        std::vector<int> associated;
        for (quint32 a = 0; a < count; ++a) {
            // Flag bit 0 picks 15-bit indices over 7-bit ones; the top bit of each is masked off.
            // Indices count from 1, so 3 means m_properties[2].
            const quint32 value = (flags & 1) ? fields.u16() & 0x7fff : fields.u8() & 0x7f;
            // 0 is no property at all.
            if (value == 0)
                continue;
            if (value > m_properties.size())
                return fail(Unreadable);
            associated.push_back(int(value) - 1);
        }
        // Associations for ids that item info lacks are still checked for duplicates and then
        // dropped.
        if (fields.at() > ipma->end || seen.contains(id))
            return fail(Unreadable);
        seen.insert(id, true);
        const auto found = m_index.constFind(id);
        if (found != m_index.constEnd())
            m_items[*found].properties = std::move(associated);
    }
    if (fields.failed())
        return fail(Unreadable);
    return true;
}

bool HeifContainer::readReferences(const QByteArray& bytes)
{
    Fields fields(bytes);
    const quint32 version = fields.u8();
    fields.read(3);
    std::vector<BoxSpan> boxes;
    if (fields.failed() || !childBoxes(bytes, fields.at(), boxes, MaxItems))
        return fail(Unreadable);
    for (const BoxSpan& box : boxes) {
        Fields reference(bytes, box.payload);
        Reference entry;
        entry.type = box.type;
        // Each child box's type is the reference type; version 0 stores ids in 16 bits, later
        // versions in 32. Several boxes may start from one item; references() joins them.
        entry.from = version == 0 ? reference.u16() : reference.u32();
        const quint32 count = reference.u16();
        for (quint32 i = 0; i < count; ++i)
            entry.to.push_back(version == 0 ? reference.u16() : reference.u32());
        if (reference.failed() || reference.at() > box.end)
            return fail(Unreadable);
        m_references.push_back(std::move(entry));
    }
    return true;
}

const HeifContainer::Item* HeifContainer::item(quint32 id) const
{
    const auto found = m_index.constFind(id);
    // Null for an id that item info does not name, even if iloc locates it.
    return found == m_index.constEnd() ? nullptr : &m_items[*found];
}

const HeifContainer::Box* HeifContainer::property(const Item& item, const char* type) const
{
    // The first match in association order wins.
    for (const int index : item.properties) {
        const Box& box = m_properties[std::size_t(index)];
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

std::vector<quint32> HeifContainer::references(quint32 from, const char* type) const
{
    std::vector<quint32> to;
    // Targets of every matching entry are appended in the order the entries appear.
    for (const Reference& reference : m_references) {
        if (reference.from == from && reference.type == type)
            to.insert(to.end(), reference.to.begin(), reference.to.end());
    }
    return to;
}

HeifStreams::Source HeifContainer::data(const Item& item) const
{
    HeifStreams::Source source;
    source.size = item.dataSize;
    // The extents one after the other, as libheif joins them.
    source.read = [this, extents = item.extents, fromMeta = item.construction == 1](
                      qint64 offset, qint64 size) -> QByteArray {
        QByteArray out;
        qint64 start = 0;
        for (const Extent& extent : extents) {
            if (size <= 0)
                break;
            if (offset < start + extent.length) {
                const qint64 from = extent.offset + (offset - start);
                const qint64 length = std::min(size, start + extent.length - offset);
                QByteArray piece;
                if (fromMeta) {
                    piece = m_itemData.mid(from, length);
                } else {
                    const qint64 was = m_device->pos();
                    if (m_device->seek(from))
                        piece = m_device->read(length);
                    // The device's position is put back after each piece, whether or not the seek
                    // worked.
                    m_device->seek(was);
                }
                // Any short piece, or a request reaching past the extents' total, gives an empty
                // array rather than partial data.
                if (piece.size() != length)
                    return {};
                out += piece;
                offset += length;
                size -= length;
            }
            start += extent.length;
        }
        return size > 0 ? QByteArray() : out;
    };
    return source;
}

QByteArray HeifContainer::wholeData(const Item& item, qint64 limit) const
{
    // Checked before reading, so an item over the limit costs no I/O.
    if (item.dataSize > limit)
        return {};
    return data(item).read(0, item.dataSize);
}
