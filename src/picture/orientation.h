#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

#include <optional>

// EXIF orientation, for every format and for camera thumbnails alike.
namespace Orientation
{

// An EXIF block's TIFF data (after "Exif\0\0"), read in its byte order;
// the data is not copied and must outlive the reader.
class Tiff
{
public:
    explicit Tiff(const QByteArray& data)
        : m_data(data)
        , m_little(data.startsWith("II"))
    {
    }
    bool valid() const
    {
        return (m_data.startsWith("II") || m_data.startsWith("MM")) && fits(0, 8) && u16(2) == 42;
    }
    bool fits(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= m_data.size(); }
    // Zero past the end: every read is bounded, whatever the caller checked.
    quint32 u16(qint64 at) const
    {
        if (!fits(at, 2))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData()) + at;
        return m_little ? quint32(p[0] | p[1] << 8) : quint32(p[0] << 8 | p[1]);
    }
    quint32 u32(qint64 at) const
    {
        return m_little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }
    // A SHORT or LONG value of one entry; nullopt for other types.
    std::optional<quint32> value(qint64 entry) const
    {
        switch (u16(entry + 2)) {
        case 3:
            return u16(entry + 8);
        case 4:
            return u32(entry + 8);
        default:
            return std::nullopt;
        }
    }
    const QByteArray& data() const { return m_data; }

private:
    const QByteArray& m_data;
    bool m_little;
};

// The EXIF orientation (1..8) of an EXIF block's TIFF data (after
// "Exif\0\0"), by the one rule every format and the camera's thumbnail
// share, so the two never disagree: the first orientation entry of the
// first directory counts, and only as the SHORT the EXIF standard writes,
// with a value of 1..8. Anything else (no entry, another type, a value out
// of range, a directory running past the data) is 1.
int fromTiff(const QByteArray& tiff);

// Qt's turn for an EXIF orientation (1..8); none for anything else.
QImageIOHandler::Transformations fromExif(int orientation);

// The stored picture turned upright (the mirror or flip first, then a
// quarter turn clockwise), the way Qt's reader turns it.
QImage upright(QImage stored, QImageIOHandler::Transformations transformation);

// The part of the stored picture (of `stored` size) that becomes `part` of
// the upright one: what a decoder clips to show only that part.
QRect storedPart(const QRect& part, QSize stored, QImageIOHandler::Transformations transformation);

} // namespace Orientation
