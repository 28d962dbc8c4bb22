#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QIODevice;

// A device read in large strides, for the walks over a file's chunks,
// blocks and segments: a file of millions of tiny chunks costs one read of
// the device per 64 KiB, not a seek and a read per chunk. Short skips stay
// inside the buffer; only a long one seeks. Reads from the device's
// position when made; the device's position afterwards is anywhere.
class ByteReader
{
public:
    static constexpr qint64 Stride = 64 * 1024;

    explicit ByteReader(QIODevice& device);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Where the next byte comes from, in the device's terms.
    qint64 pos() const { return m_bufferAt + m_pos; }
    qint64 size() const { return m_size; }

    // The next byte, or -1 at the end.
    int get()
    {
        if (m_pos == m_len && !refill())
            return -1;
        return uchar(m_buffer[m_pos++]);
    }
    // Exactly `count` bytes into `into`; false when the file ends first.
    bool read(char* into, qint64 count);
    // Up to `count` bytes; fewer at the end.
    QByteArray read(qint64 count);
    // Moves `count` bytes on; false (and at the end) when the file is shorter.
    bool skip(qint64 count);
    // Passes over a run of `value` (say, a JPEG's fill bytes) and returns the
    // first other byte, or -1 at the end; at most `limit` bytes of the run
    // are passed over, -2 when it is longer.
    int skipRun(uchar value, qint64 limit);
    // Moves to the next 0xFF byte, which get() then gives; false at the end.
    bool findFF();

private:
    bool refill();

    QIODevice& m_device;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_size;
    qint64 m_bufferAt; // the device position of m_buffer[0]
    qint64 m_pos = 0;
    qint64 m_len = 0;
};
