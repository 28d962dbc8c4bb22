#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// File names on Linux are bytes, not always valid UTF-8. A path is carried as
// text with each byte that is not part of valid UTF-8 kept as the lone
// surrogate U+DC00 + byte (U+DC80..U+DCFF), so that the exact name can be rebuilt to open the
// file. Every place that opens a listed file goes through encode() or open().
namespace PathCodec
{

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& path);

// The path as a person can read it: kept bytes shown as U+FFFD.
QString displayText(const QString& path);

// Opens the file the path names, read-only. False (and the file's error
// string) when it cannot be opened.
bool openForReading(QFile& file, const QString& path);

} // namespace PathCodec
