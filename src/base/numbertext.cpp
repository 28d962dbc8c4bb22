/*
 * Turns typed or stored text into numbers and flags. readNumber trims blanks and parses with the
 * given locale, readInteger rounds that result half-to-even into 32 bits, and readFlag tries the
 * words true and false before falling back to the number.
 */
#include "base/numbertext.h"

#include <cmath>
#include <limits>

namespace NumberText
{

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> readNumber(QStringView text, const QLocale& locale)
{
    const QStringView number = trimBlanks(text);
    if (number.isEmpty())
        return std::nullopt;

    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    // Text the locale cannot read, and infinities or NaN, give nothing.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> readInteger(QStringView text, const QLocale& locale)
{
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return std::nullopt;

    double rounded = std::round(*value);
    // Exact halves go to the even neighbour: 2.5 gives 2*round(1.25)=2, 3.5 gives 2*round(1.75)=4,
    // and -2.5 gives -2.
    if (std::fabs(*value - std::trunc(*value)) == 0.5)
        rounded = 2.0 * std::round(*value / 2.0);

    if (rounded < double(std::numeric_limits<qint32>::min())
        || rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}

std::optional<bool> readFlag(QStringView text, const QLocale& locale)
{
    // The words are compared untrimmed, so " true" falls through to readNumber and gives nothing.
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return std::nullopt;
    return *value != 0.0;
}

} // namespace NumberText
