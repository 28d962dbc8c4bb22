#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

// What the list knows of a picture without decoding it: when it was taken,
// its size and its EXIF turn, read from its header alone (a JPEG's segments
// before the frame, a PNG's chunks before the pixels, a WebP's chunks, a
// TIFF's first directory, a HEIF's boxes). Damaged or hostile headers give
// no date, never an error: the caller falls back to the file's date.
namespace PictureFacts
{

// Where a date taken comes from. The numbers are kept in the metadata
// cache: never renumber them.
enum class DateSource : int {
    None = 0, // nothing read yet, or the picture records no date
    Original = 1, // EXIF DateTimeOriginal: when the shutter opened
    Digitized = 2, // EXIF DateTimeDigitized: when it was stored (scanners, some phones)
    FileDate = 3, // the file's modification time standing in
};

struct TakenDate {
    // Milliseconds since 1970 UTC. An EXIF time without an offset is taken
    // as this machine's local time, as the camera's clock showed it.
    qint64 msecs = 0;
    DateSource source = DateSource::None;
    bool known() const { return source != DateSource::None; }
    bool fromPicture() const { return source == DateSource::Original || source == DateSource::Digitized; }
};

struct Facts {
    TakenDate taken; // source None when the picture records no date
    QSize size; // as stored; invalid when the header does not say
    int orientation = 1; // the EXIF turn (1..8) where we apply it (JPEG, PNG, WebP)
};

// An EXIF date and time ("YYYY:MM:DD HH:MM:SS", the separators of any
// writer accepted), its sub-second digits ("5" is half a second) and its
// offset from UTC ("+09:00"). Nullopt when the date and time are no real
// moment ("0000:00:00 00:00:00", blanks, the 31st of February, 25 o'clock);
// a malformed sub-second or offset is left out instead.
std::optional<qint64> parseExifDateTime(
    QByteArrayView dateTime, QByteArrayView subSeconds = {}, QByteArrayView offset = {});

// The date taken of an EXIF block's TIFF data (after "Exif\0\0"): its EXIF
// directory's DateTimeOriginal with SubSecTimeOriginal and
// OffsetTimeOriginal, else DateTimeDigitized with its own; source None
// when neither is a real moment.
TakenDate takenFromTiff(const QByteArray& tiff);

// The EXIF block's TIFF data is read only this large.
constexpr qint64 MaxExifBytes = 1 << 20;

// The facts of the picture on `device` (its format told from its content).
// Reads the header only; the device's position afterwards is anywhere.
Facts read(QIODevice& device);

// The same for a file (a PathCodec path); a file that cannot be opened has
// no facts.
Facts readFile(const QString& path);

} // namespace PictureFacts
