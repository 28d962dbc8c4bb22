/*
 * Converts file-name bytes to text and back without loss. decode keeps each valid UTF-8 sequence
 * as its characters and turns every other byte into a lone low surrogate. encode writes those
 * surrogates back as the raw byte and the rest as UTF-8, and displayText replaces them for
 * showing. openForReading opens the exact bytes that encode rebuilds.
 */
#include "base/pathcodec.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace PathCodec
{

namespace
{

// Bytes 0x80..0xFF that are not UTF-8 become U+DC80..U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
int validSequence(const unsigned char* s, qsizetype i, qsizetype n)
{
    // Bytes below 0x80 are always valid, so only 0x80..0xFF are ever escaped.
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    int len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and encoded surrogates are refused. For example, C0 80
    // builds 0, which is below the two-byte minimum 0x80, so both bytes are escaped as U+DCC0 and
    // U+DC80.
    static const char32_t minimum[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const int len = validSequence(s, i, n);
        if (len == 0) {
            out += QChar(char16_t(kEscapeBase + s[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        }
    }
    return out;
}

QByteArray encode(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QStringView(path).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A low surrogate right after a high one is half of a pair decoded from valid UTF-8, such
        // as U+10080, and is left for toUtf8.
        const bool escaped = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF
            && !(i > 0 && QChar::isHighSurrogate(path[i - 1].unicode()));
        if (escaped) {
            flush(i);
            out += char(c - kEscapeBase);
            runStart = i + 1;
        }
    }
    flush(path.size());
    return out;
}

QString displayText(const QString& path)
{
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF
            && !(i > 0 && QChar::isHighSurrogate(out[i - 1].unicode())))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

bool openForReading(QFile& file, const QString& path)
{
    const QByteArray bytes = encode(path);
    // O_NONBLOCK keeps the open from waiting when the name is a pipe; O_CLOEXEC keeps the
    // descriptor out of started programs.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly); // sets a readable error string
    }
    // Once this succeeds QFile owns the descriptor; when it fails the descriptor is still open and
    // is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace PathCodec
