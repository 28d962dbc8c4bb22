#pragma once

#include <QLocale>
#include <QSize>
#include <QString>

#include <cstdint>

// The picture list's texts in the user's regional format. Every function
// takes the locale so that tests can pin one; the program passes
// QLocale::system(). Digits are always 0-9, as the list has always shown them.
namespace TextFormats
{

// Calendar fields of a local time, as the list shows them.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The separators the user's locale writes between thousands, before the
// fraction, between the parts of a date and of a time.
struct LocaleSymbols {
    QString group;
    QString decimal;
    QString dateSeparator;
    QString timeSeparator;
    static LocaleSymbols of(const QLocale& locale);
};

// "#,##0": 1234567 -> "1,234,567".
QString formatSize(std::uint64_t bytes, const QLocale& locale);
QString formatSize(std::uint64_t bytes, const LocaleSymbols& symbols);

// "YYYY/MM/DD hh:mm:ss" with the user's date and time separators.
QString formatModified(const LocalTime& time, const QLocale& locale);
QString formatModified(const LocalTime& time, const LocaleSymbols& symbols);

// The calendar fields of a moment (milliseconds since 1970 UTC) in this
// machine's time zone, as the list shows file times.
LocalTime localTimeOf(qint64 msecs);

// The note that goes with a date taken that is the file's own date: the
// picture records none.
QString fileDateNote();

// "#,##0.0#": one or two decimals, the second only when it is not zero.
QString formatDecimal(double value, const QLocale& locale);

// Status panel 1: "Total: 3 files, 2.5MB", "Total: 1 files, 500",
// "Total: 0 files,  0 KB".
QString totalsText(qsizetype count, double totalBytes, const QLocale& locale);

// Status panel 3: "1,234,567 bytes, 2003/11/05 01:56:37, 640x480"; without
// the dimensions when `pixelSize` is not valid (the picture did not load).
QString detailsText(const QString& sizeText, const QString& modifiedText, const QSize& pixelSize);

} // namespace TextFormats
