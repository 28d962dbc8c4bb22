#pragma once

#include "picture/heifstreams.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

class QIODevice;

// Numbers as the boxes store them, most significant byte first.
namespace HeifBytes
{
// The `size` bytes (up to 8) at `at`, which the caller has checked lie
// within `bytes`.
quint64 bigEndian(const QByteArray& bytes, qsizetype at, int size);
// The four bytes of `value` after `out`.
void append32(QByteArray& out, quint32 value);
} // namespace HeifBytes

// The boxes of a HEIC, HEIF or AVIF file that say what libheif will decode:
// the items, their properties and references, and where their data lies.
// Read by us before libheif reads the file, so that what decoding it will
// hold is known first; everything is bounded (the meta box, the number of
// boxes, items and extents), and nothing is trusted past the file's end.
class HeifContainer
{
public:
    struct Box {
        QByteArray type;
        QByteArray payload; // after the box header (a full box's version and flags included)
        QByteArray whole; // header and payload, as in the file
    };
    struct Extent {
        qint64 offset = 0;
        qint64 length = 0;
    };
    struct Item {
        quint32 id = 0;
        QByteArray type; // "hvc1", "av01", "grid", "iden", "iovl", "Exif", ...
        bool hidden = false;
        int construction = 0; // 0 the file, 1 the meta box's idat, 2 another item (unsupported)
        std::vector<Extent> extents;
        qint64 dataSize = 0;
        std::vector<int> properties; // indices into properties(), in the order associated
    };
    struct Reference {
        QByteArray type; // "dimg", "auxl", "thmb", "cdsc", ...
        quint32 from = 0;
        std::vector<quint32> to;
    };

    // The file's boxes; the device is left where it was.
    static HeifContainer read(QIODevice& device);

    // Why the boxes cannot be relied on; empty when they can.
    const QString& error() const { return m_error; }
    quint32 primary() const { return m_primary; }
    const Item* item(quint32 id) const;
    const std::vector<Box>& properties() const { return m_properties; }
    // The first property of `type` associated with the item; null when none.
    const Box* property(const Item& item, const char* type) const;
    // Every item `from` refers to by `type`, in order.
    std::vector<quint32> references(quint32 from, const char* type) const;
    const std::vector<Reference>& allReferences() const { return m_references; }
    const std::vector<Item>& items() const { return m_items; }

    // The item's data, read on demand from the device (or the idat box).
    HeifStreams::Source data(const Item& item) const;
    // All of it, when it is no larger than `limit`; empty otherwise.
    QByteArray wholeData(const Item& item, qint64 limit) const;

    // The meta box may be this large: a picture of a thousand tiles needs
    // a few dozen kilobytes.
    static constexpr qint64 MaxMetaBytes = 16LL * 1024 * 1024;
    static constexpr int MaxTopLevelBoxes = 4096;
    static constexpr int MaxItems = 65535;
    static constexpr int MaxExtents = 1024;

private:
    explicit HeifContainer(QIODevice* device)
        : m_device(device)
    {
    }
    bool readMeta(const QByteArray& meta);
    bool readItemLocations(const QByteArray& payload);
    bool readItemInfo(const QByteArray& payload);
    bool readReferences(const QByteArray& payload);
    bool readProperties(const QByteArray& payload);
    bool fail(const QString& reason);

    QIODevice* m_device;
    qint64 m_fileSize = 0;
    QString m_error;
    quint32 m_primary = 0;
    std::vector<Item> m_items;
    QHash<quint32, std::size_t> m_index; // item id to its place in m_items
    std::vector<Box> m_properties;
    std::vector<Reference> m_references;
    QByteArray m_itemData; // the idat box
};
