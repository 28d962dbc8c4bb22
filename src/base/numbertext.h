#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Reading numbers and flags typed by people or found in config.cfg: the
// user's number format, blanks around the number allowed, fractions rounded
// to the nearest whole number with halves going to the even neighbour.
namespace NumberText
{

// Removes blanks (spaces) from both ends; other white space and NULs stay.
QStringView trimBlanks(QStringView text);

std::optional<double> readNumber(QStringView text, const QLocale& locale);

// A whole number that fits 32 signed bits, or nothing.
std::optional<qint32> readInteger(QStringView text, const QLocale& locale);

// "True"/"False" in any letter case, or a number (zero is false).
std::optional<bool> readFlag(QStringView text, const QLocale& locale);

} // namespace NumberText
