/*
 * Builds the list's size, time and total texts digit by digit from separators read off a QLocale,
 * so the digits are 0-9 in any locale. LocaleSymbols::of takes the group and decimal marks from
 * the locale and picks the date and time separators out of its short formats. Each formatter
 * either takes those symbols or builds them from a locale.
 */
#include "catalogue/textformats.h"

#include <QCoreApplication>

#include <cmath>
#include <ctime>

namespace TextFormats
{

namespace
{

// The first run of non-letters after the first field of a pattern such as
// "dd.MM.yyyy" or "h:mm AP": what the locale writes between the fields.
QString separatorOf(const QString& pattern, const QString& fallback)
{
    // "dd.MM.yyyy" skips "dd" and stops at "M", giving ".". "h:mm AP" gives ":". A quote also ends
    // the run.
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n && !pattern[i].isLetter())
        ++i;
    while (i < n && pattern[i].isLetter())
        ++i;
    qsizetype j = i;
    while (j < n && !pattern[j].isLetter() && pattern[j] != u'\'')
        ++j;
    const QString sep = pattern.mid(i, j - i);
    // A blank alone (as in "d MMM yyyy") is no numeric date separator.
    return sep.trimmed().isEmpty() ? fallback : sep;
}

void appendGrouped(QString& out, std::uint64_t value, const QString& group)
{
    // 24 places hold the 20 digits of the largest 64-bit value.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n - 1; i >= 0; --i) {
        out += QLatin1Char(digits[i]);
        // A group mark follows each digit whose count of remaining digits is a multiple of 3:
        // 1234567 gives "1,234,567".
        if (i > 0 && i % 3 == 0)
            out += group;
    }
}

void appendTwo(QString& out, int v)
{
    // Clamped so every field is two digits.
    v = qBound(0, v, 99);
    out += QLatin1Char(char('0' + (v / 10) % 10));
    out += QLatin1Char(char('0' + v % 10));
}

} // namespace

LocaleSymbols LocaleSymbols::of(const QLocale& locale)
{
    LocaleSymbols s;
    s.group = locale.groupSeparator();
    s.decimal = locale.decimalPoint();
    s.dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    s.timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    return s;
}

QString formatSize(std::uint64_t bytes, const LocaleSymbols& symbols)
{
    QString out;
    out.reserve(26);
    appendGrouped(out, bytes, symbols.group);
    return out;
}

QString formatSize(std::uint64_t bytes, const QLocale& locale)
{
    return formatSize(bytes, LocaleSymbols::of(locale));
}

QString formatModified(const LocalTime& t, const LocaleSymbols& symbols)
{
    QString out;
    out.reserve(19 + 2 * (symbols.dateSeparator.size() + symbols.timeSeparator.size()));
    // A hostile time stamp must still give a text of the usual shape.
    const int y = qBound(0, t.year, 9999);
    // Always four digits: 987 gives "0987".
    out += QLatin1Char(char('0' + (y / 1000) % 10));
    out += QLatin1Char(char('0' + (y / 100) % 10));
    appendTwo(out, y % 100);
    out += symbols.dateSeparator;
    appendTwo(out, t.month);
    out += symbols.dateSeparator;
    appendTwo(out, t.day);
    out += QLatin1Char(' ');
    appendTwo(out, t.hour);
    out += symbols.timeSeparator;
    appendTwo(out, t.minute);
    out += symbols.timeSeparator;
    appendTwo(out, t.second);
    return out;
}

QString formatModified(const LocalTime& time, const QLocale& locale)
{
    return formatModified(time, LocaleSymbols::of(locale));
}

LocalTime localTimeOf(qint64 msecs)
{
    // Whole seconds, rounded down also before 1970.
    const time_t seconds = time_t(msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000));
    struct tm local;
    // When localtime_r fails, every field is 0.
    if (!::localtime_r(&seconds, &local))
        return {};
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec };
}

QString fileDateNote()
{
    return QCoreApplication::translate(
        "TextFormats", "The picture records no date taken: this is the file's date.");
}

QString formatDecimal(double value, const QLocale& locale)
{
    const LocaleSymbols symbols = LocaleSymbols::of(locale);
    const bool negative = value < 0;
    // Rounded to hundredths, halves away from zero.
    const double hundredths = std::round(std::fabs(value) * 100.0);
    const auto whole = static_cast<std::uint64_t>(hundredths / 100.0);
    const int fraction = static_cast<int>(hundredths - double(whole) * 100.0);
    QString out;
    // A value that rounds to zero gets no sign: -0.004 gives "0.0".
    if (negative && hundredths != 0)
        out += locale.negativeSign();
    appendGrouped(out, whole, symbols.group);
    out += symbols.decimal;
    out += QLatin1Char(char('0' + fraction / 10));
    if (fraction % 10 != 0)
        out += QLatin1Char(char('0' + fraction % 10));
    return out;
}

QString totalsText(qsizetype count, double totalBytes, const QLocale& locale)
{
    QString size;
    // The thresholds are strictly greater, so exactly 1024 bytes shows "1,024" and not 1.0KB.
    if (totalBytes > 1048576.0)
        size = formatDecimal(totalBytes / 1048576.0, locale) + QStringLiteral("MB");
    else if (totalBytes > 1024.0)
        size = formatDecimal(totalBytes / 1024.0, locale) + QStringLiteral("KB");
    else if (totalBytes != 0.0)
        size = formatSize(static_cast<std::uint64_t>(totalBytes), locale);
    else
        size = QStringLiteral(" 0 KB");
    // The count is written without group marks.
    return QCoreApplication::translate("TextFormats", "Total: %1 files, %2")
        .arg(QString::number(count), size);
}

QString detailsText(const QString& sizeText, const QString& modifiedText, const QSize& pixelSize)
{
    if (pixelSize.isValid())
        return QCoreApplication::translate("TextFormats", "%1 bytes, %2, %3x%4")
            .arg(sizeText, modifiedText)
            .arg(pixelSize.width())
            .arg(pixelSize.height());
    return QCoreApplication::translate("TextFormats", "%1 bytes, %2").arg(sizeText, modifiedText);
}

} // namespace TextFormats
