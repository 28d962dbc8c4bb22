/*
 * Reads a device in Stride-sized chunks and serves bytes from that buffer. pos() is m_bufferAt
 * plus m_pos. Each reading method refills when the buffer is used up, and skip seeks only when the
 * jump leaves the buffer.
 */
#include "picture/bytereader.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

ByteReader::ByteReader(QIODevice& device)
    : m_device(device)
    , m_buffer(new char[Stride])
    , m_size(device.size())
    , m_bufferAt(device.pos())
{
}

ByteReader::~ByteReader() = default;

bool ByteReader::refill()
{
    // m_bufferAt moves past the old buffer first, so pos() carries on unbroken. A failed read
    // counts as the end.
    m_bufferAt += m_len;
    m_pos = m_len = 0;
    const qint64 got = m_device.read(m_buffer.get(), Stride);
    m_len = std::max<qint64>(got, 0);
    return m_len > 0;
}

bool ByteReader::read(char* into, qint64 count)
{
    while (count > 0) {
        if (m_pos == m_len && !refill())
            return false;
        const qint64 part = std::min(count, m_len - m_pos);
        std::memcpy(into, m_buffer.get() + m_pos, size_t(part));
        m_pos += part;
        into += part;
        count -= part;
    }
    return true;
}

QByteArray ByteReader::read(qint64 count)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    // What the file still holds, not what a header claims.
    bytes.resize(qsizetype(std::min(count, std::max<qint64>(m_size - pos(), 0))));
    qint64 done = 0;
    while (done < bytes.size()) {
        if (m_pos == m_len && !refill())
            break;
        const qint64 part = std::min(bytes.size() - done, m_len - m_pos);
        std::memcpy(bytes.data() + done, m_buffer.get() + m_pos, size_t(part));
        m_pos += part;
        done += part;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

bool ByteReader::skip(qint64 count)
{
    if (count < 0)
        return false;
    if (count <= m_len - m_pos) {
        m_pos += count;
        return true;
    }
    const qint64 target = pos() + count;
    // Past the end, the reader waits at m_size with an empty buffer, so later reads find nothing.
    if (target > m_size) {
        m_bufferAt = m_size;
        m_pos = m_len = 0;
        m_device.seek(m_size);
        return false;
    }
    if (!m_device.seek(target))
        return false;
    m_bufferAt = target;
    m_pos = m_len = 0;
    return true;
}

int ByteReader::skipRun(uchar value, qint64 limit)
{
    qint64 passed = 0;
    for (;;) {
        if (m_pos == m_len && !refill())
            return -1;
        const auto* at = reinterpret_cast<const uchar*>(m_buffer.get());
        while (m_pos < m_len) {
            if (at[m_pos] != value)
                return at[m_pos++];
            // With a limit of 3, the fourth byte of a run returns -2, and m_pos stays on that
            // byte.
            if (++passed > limit)
                return -2;
            ++m_pos;
        }
    }
}

bool ByteReader::findFF()
{
    for (;;) {
        if (m_pos < m_len) {
            const void* hit = std::memchr(m_buffer.get() + m_pos, 0xFF, size_t(m_len - m_pos));
            if (hit) {
                // m_pos stops on the 0xFF and does not pass it.
                m_pos = static_cast<const char*>(hit) - m_buffer.get();
                return true;
            }
        }
        if (!refill())
            return false;
    }
}
