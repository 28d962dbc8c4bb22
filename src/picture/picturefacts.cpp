#include "picture/picturefacts.h"

#include "base/pathcodec.h"
#include "picture/formatcheck.h"
#include "picture/heifcontainer.h"
#include "picture/jpegcheck.h"
#include "picture/orientation.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace PictureFacts
{
namespace
{

using Orientation::Tiff;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `count` digits at `at`, or -1.
int digits(QByteArrayView text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Writers end ASCII values with NULs and pad them with blanks.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.back() == '\0' || text.back() == ' '))
        text.chop(1);
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return text;
}

// Milliseconds of "5", "05", "123456" (a fraction of a second); nullopt when
// it is not all digits.
std::optional<int> subSecondMs(QByteArrayView text)
{
    text = trimmed(text);
    if (text.isEmpty())
        return std::nullopt;
    int ms = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        if (i < 3)
            ms += (text[i] - '0') * (i == 0 ? 100 : i == 1 ? 10 : 1);
    }
    return ms;
}

// Seconds ahead of UTC of "+HH:MM" or "-HH:MM"; nullopt otherwise.
std::optional<int> offsetSeconds(QByteArrayView text)
{
    text = trimmed(text);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    const int hours = digits(text, 1, 2), minutes = digits(text, 4, 2);
    // UTC-12:00 to UTC+14:00 are the zones the world uses.
    if (hours < 0 || minutes < 0 || minutes > 59 || hours > 14)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return text[0] == '-' ? -seconds : seconds;
}

// An ASCII (or, from some writers, UNDEFINED) value of the entry at
// `entry`, its count bounded: dates are 20 bytes.
QByteArrayView asciiValue(const Tiff& tiff, qint64 entry)
{
    const quint32 type = tiff.u16(entry + 2);
    if (type != 2 && type != 7)
        return {};
    const qint64 count = tiff.u32(entry + 4);
    if (count <= 0 || count > 64)
        return {};
    const qint64 at = count <= 4 ? entry + 8 : qint64(tiff.u32(entry + 8));
    if (!tiff.fits(at, count))
        return {};
    return QByteArrayView(tiff.data().constData() + at, count);
}

// The entries of the directory at `at`, or -1 when its count does not fit;
// entries that run past the data are not read.
qint64 entriesAt(const Tiff& tiff, qint64 at)
{
    if (at < 8 || !tiff.fits(at, 2))
        return -1;
    return std::min<qint64>(tiff.u16(at), (tiff.data().size() - at - 2) / 12);
}

// The picture's size in a TIFF's own first directory (ImageWidth, ImageLength).
QSize tiffSize(const Tiff& tiff)
{
    const qint64 directory = tiff.u32(4);
    const qint64 entries = entriesAt(tiff, directory);
    std::optional<quint32> width, height;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (tiff.u16(entry) == 0x0100)
            width = tiff.value(entry);
        else if (tiff.u16(entry) == 0x0101)
            height = tiff.value(entry);
    }
    if (!width || !height || *width > INT_MAX || *height > INT_MAX)
        return {};
    return QSize(int(*width), int(*height));
}

// HEIF keeps EXIF as an item of its own ("Exif", describing the picture):
// a four-byte offset to the TIFF header, then the block.
QByteArray heifExif(QIODevice& device, QSize& size)
{
    const HeifContainer boxes = HeifContainer::read(device);
    if (!boxes.error().isEmpty())
        return {};
    if (const HeifContainer::Item* primary = boxes.item(boxes.primary())) {
        if (const HeifContainer::Box* ispe = boxes.property(*primary, "ispe");
            ispe && ispe->payload.size() >= 12)
            size = QSize(int(std::min<quint64>(HeifBytes::bigEndian(ispe->payload, 4, 4), INT_MAX)),
                int(std::min<quint64>(HeifBytes::bigEndian(ispe->payload, 8, 4), INT_MAX)));
    }
    const HeifContainer::Item* exif = nullptr;
    for (const HeifContainer::Item& item : boxes.items()) {
        if (item.type != "Exif")
            continue;
        const std::vector<quint32> described = boxes.references(item.id, "cdsc");
        const bool ofPrimary
            = std::find(described.begin(), described.end(), boxes.primary()) != described.end();
        if (!exif || ofPrimary)
            exif = &item;
        if (ofPrimary)
            break;
    }
    if (!exif)
        return {};
    QByteArray data = boxes.wholeData(*exif, MaxExifBytes);
    if (data.size() < 4)
        return {};
    const quint64 offset = HeifBytes::bigEndian(data, 0, 4);
    if (offset > quint64(data.size() - 4))
        return {};
    data.remove(0, qsizetype(4 + offset));
    if (data.startsWith(QByteArray("Exif\0\0", 6)))
        data.remove(0, 6);
    return data;
}

// A TIFF file's first directory may lie anywhere, often after the strips;
// the head is read first and the whole file only when it must be.
QByteArray tiffFileData(QIODevice& device)
{
    constexpr qint64 Head = 256 * 1024;
    constexpr qint64 MaxWhole = 64LL * 1024 * 1024;
    QByteArray data = device.read(Head);
    const Tiff tiff(data);
    if (!tiff.valid())
        return {};
    const qint64 directory = tiff.u32(4);
    if (tiff.fits(directory, 2) && tiff.fits(directory, 2 + 12 * qint64(tiff.u16(directory))))
        return data;
    if (device.size() > MaxWhole)
        return {};
    return data + device.read(MaxWhole - data.size());
}

// The facts of a picture of `format` on `device`, read from its start.
Facts readFormat(QIODevice& device, PictureFormat format)
{
    Facts facts;
    QByteArray tiff;
    switch (format) {
    case PictureFormat::Jpeg: {
        JpegCheck::Head head = JpegCheck::readHead(device);
        tiff = std::move(head.exif);
        facts.size = head.frame;
        facts.orientation = Orientation::fromTiff(tiff);
        break;
    }
    case PictureFormat::Png:
    case PictureFormat::Webp: {
        FormatCheck::Header header = FormatCheck::header(device, format);
        tiff = std::move(header.tiff);
        facts.size = header.size;
        facts.orientation = Orientation::fromTiff(tiff);
        break;
    }
    case PictureFormat::Tiff:
        tiff = tiffFileData(device);
        facts.size = tiffSize(Tiff(tiff));
        break;
    case PictureFormat::Heif:
        tiff = heifExif(device, facts.size);
        break;
    case PictureFormat::Gif:
    case PictureFormat::Bmp: {
        // They keep no EXIF; their readers give the size from the header.
        QImageReader reader(&device);
        facts.size = reader.size();
        break;
    }
    default:
        break;
    }
    facts.taken = takenFromTiff(tiff);
    return facts;
}

constexpr qsizetype HeadBytes = 64 * 1024;

// Milliseconds since 1970 of a calendar date and time taken as UTC: plain
// arithmetic.
qint64 naiveMsecs(const QDate& date, const QTime& time)
{
    return (date.toJulianDay() - 2440588) * 86400000LL + time.msecsSinceStartOfDay();
}

// How far this machine's local time is ahead of UTC at the local time
// `naive`; nullopt in a gap the clocks skipped. Zones change their offset
// only on quarter hours, so one answer serves a quarter hour: a folder of
// photographs asks the time zone a few times, not once a picture.
std::optional<qint64> localOffsetMsecs(const QDate& date, const QTime& time)
{
    constexpr qint64 Quarter = 15 * 60 * 1000;
    const qint64 naive = naiveMsecs(date, time);
    const qint64 bucket = naive >= 0 ? naive / Quarter : -((-naive + Quarter - 1) / Quarter);
    thread_local QHash<qint64, std::optional<qint64>> known;
    const auto found = known.constFind(bucket);
    if (found != known.constEnd())
        return *found;
    if (known.size() > 4096)
        known.clear();
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(bucket * Quarter, QTimeZone::utc());
    const QDateTime local(start.date(), start.time());
    std::optional<qint64> offset;
    if (local.isValid() && local.time() == start.time())
        offset = bucket * Quarter - local.toMSecsSinceEpoch();
    known.insert(bucket, offset);
    return offset;
}

} // namespace

std::optional<qint64> parseExifDateTime(
    QByteArrayView dateTime, QByteArrayView subSeconds, QByteArrayView offset)
{
    dateTime = trimmed(dateTime);
    if (dateTime.size() < 19)
        return std::nullopt;
    // Digits where the fields are, one separator (any) between them.
    for (const qsizetype at : { 4, 7, 10, 13, 16 })
        if (isDigit(dateTime[at]))
            return std::nullopt;
    const int year = digits(dateTime, 0, 4), month = digits(dateTime, 5, 2), day = digits(dateTime, 8, 2);
    const int hour = digits(dateTime, 11, 2), minute = digits(dateTime, 14, 2),
              second = digits(dateTime, 17, 2);
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, subSecondMs(subSeconds).value_or(0));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 naive = naiveMsecs(date, time);
    if (const std::optional<int> ahead = offsetSeconds(offset))
        return naive - qint64(*ahead) * 1000;
    const std::optional<qint64> local = localOffsetMsecs(date, time);
    if (!local)
        return std::nullopt; // a local time the clocks skipped
    return naive - *local;
}

TakenDate takenFromTiff(const QByteArray& data)
{
    TakenDate taken;
    const Tiff tiff(data);
    if (!tiff.valid())
        return taken;
    // The EXIF directory, which IFD0 points to (as a LONG or an IFD).
    const qint64 first = tiff.u32(4);
    const qint64 firstEntries = entriesAt(tiff, first);
    qint64 exifDirectory = -1;
    for (qint64 i = 0; i < firstEntries; ++i) {
        const qint64 entry = first + 2 + 12 * i;
        if (tiff.u16(entry) == 0x8769 && (tiff.u16(entry + 2) == 4 || tiff.u16(entry + 2) == 13)) {
            exifDirectory = tiff.u32(entry + 8);
            break;
        }
    }
    const qint64 entries = entriesAt(tiff, exifDirectory);
    QByteArrayView original, originalSub, originalOffset, digitized, digitizedSub, digitizedOffset;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = exifDirectory + 2 + 12 * i;
        switch (tiff.u16(entry)) {
        case 0x9003:
            original = asciiValue(tiff, entry);
            break;
        case 0x9004:
            digitized = asciiValue(tiff, entry);
            break;
        case 0x9011:
            originalOffset = asciiValue(tiff, entry);
            break;
        case 0x9012:
            digitizedOffset = asciiValue(tiff, entry);
            break;
        case 0x9291:
            originalSub = asciiValue(tiff, entry);
            break;
        case 0x9292:
            digitizedSub = asciiValue(tiff, entry);
            break;
        }
    }
    if (const auto msecs = parseExifDateTime(original, originalSub, originalOffset)) {
        taken = { *msecs, DateSource::Original };
    } else if (const auto msecs = parseExifDateTime(digitized, digitizedSub, digitizedOffset)) {
        taken = { *msecs, DateSource::Digitized };
    }
    return taken;
}

Facts read(QIODevice& device)
{
    device.seek(0);
    return readFormat(device, FormatCheck::detect(device.peek(32)));
}

Facts readFile(const QString& path)
{
    const int fd = ::open(PathCodec::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    // A camera's JPEG has its EXIF block and frame header in its first
    // kilobytes: one read of the head, as much as a walk's first stride,
    // usually answers all, with no call on the file but that read.
    QByteArray head(HeadBytes, Qt::Uninitialized);
    const ssize_t got = ::read(fd, head.data(), size_t(head.size()));
    head.truncate(got > 0 ? qsizetype(got) : 0);
    const PictureFormat format = FormatCheck::detect(head.left(32));
    if (format == PictureFormat::Jpeg) {
        QBuffer buffer(&head);
        buffer.open(QIODevice::ReadOnly);
        const Facts facts = readFormat(buffer, format);
        if (facts.size.isValid() || head.size() < HeadBytes) {
            ::close(fd);
            return facts;
        }
    }
    // Unbuffered: the walks read in strides of their own, and a second
    // buffer would only copy each stride again.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    file.seek(0);
    return readFormat(file, format);
}

} // namespace PictureFacts
