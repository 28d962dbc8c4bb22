/*
 * Sorts the picture list on a column click: names through QCollator, sizes and dates through text
 * keys compared as plain UTF-16. NumberSortKey and DateSortKey turn cell text into fixed-width
 * keys whose text order matches numeric or time order; a cell that cannot be read gets an empty
 * key and sorts first when ascending. Each sort builds one key per item, orders row numbers stably
 * and hands them to PictureListModel::applyOrder. ListSortState keeps the column and direction of
 * the last sort.
 */
#include "sortlistview.h"

#include "picturelistmodel.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace modSortListView {

namespace {

constexpr int kIntegerDigits = 20;
constexpr int kDecimals = 10;

// The magnitude with twenty integer digits, the decimal symbol and ten decimals.
QString fixedPattern(double magnitude, const QString& decimal)
{
    const QString plain = QString::number(magnitude, 'f', kDecimals); // "1234.5000000000"
    const qsizetype dot = plain.indexOf(u'.');
    QString out;
    out.reserve(kIntegerDigits + decimal.size() + kDecimals);
    // Zeros pad the integer part to twenty digits: 1234.5 gives sixteen zeros, 1234, the decimal
    // symbol and 5000000000. Equal widths make text order numeric order.
    for (qsizetype i = dot; i < kIntegerDigits; ++i)
        out += u'0';
    out += QStringView(plain).left(dot);
    out += decimal;
    out += QStringView(plain).mid(dot + 1);
    return out;
}

// The key of a whole number, built without going through double.
QString fixedPattern(std::uint64_t value, const QString& decimal)
{
    // The text starts as all zeros and digits fill from the right; twenty digits hold any
    // uint64_t, and the ten decimals stay zero.
    QString out(kIntegerDigits + decimal.size() + kDecimals, u'0');
    QChar* d = out.data();
    for (int i = kIntegerDigits - 1; i >= 0 && value != 0; --i) {
        d[i] = QChar(char16_t(u'0' + value % 10));
        value /= 10;
    }
    for (qsizetype k = 0; k < decimal.size(); ++k)
        d[kIntegerDigits + k] = decimal[k];
    return out;
}

// Digits with the locale's thousands separators between them, as the size
// column writes them. Anything else is left to the locale's own reading.
bool readGroupedWhole(QStringView text, const QString& group, std::uint64_t& value)
{
    // Both ends must be digits, so a sign or a trailing unit sends the text to the locale's parser
    // instead.
    if (text.isEmpty() || !text.front().isDigit() || !text.back().isDigit())
        return false;
    std::uint64_t v = 0;
    int digits = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // At most 19 digits, which always fit in uint64_t; longer runs also fall back to the
            // locale.
            if (++digits > 19)
                return false;
            v = v * 10 + (c - u'0');
            ++i;
        } else if (!group.isEmpty() && text.mid(i).startsWith(group)) {
            i += group.size();
        } else {
            return false;
        }
    }
    value = v;
    return true;
}

// The date and time our list writes: year, month, day, hour, minute, second
// as six runs of digits with the locale's separators between them.
bool readListDate(QStringView text, QDate& date, QTime& time)
{
    int fields[6];
    int n = 0;
    qsizetype i = 0;
    const qsizetype len = text.size();
    while (i < len) {
        // Every character that is not an ASCII digit is skipped as a separator, whatever the
        // locale writes there.
        if (!text[i].isDigit() || text[i].unicode() > u'9') {
            ++i;
            continue;
        }
        // A seventh run of digits means the text is not a list date.
        if (n == 6)
            return false;
        int v = 0;
        int digits = 0;
        while (i < len && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            // Runs longer than four digits are refused, which also keeps the year to four digits.
            if (++digits > 4)
                return false;
            v = v * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        fields[n++] = v;
    }
    if (n != 6)
        return false;
    date = QDate(fields[0], fields[1], fields[2]);
    time = QTime(fields[3], fields[4], fields[5]);
    return date.isValid() && time.isValid();
}

QString dateKey(const QDate& d, const QTime& t)
{
    // Zero-padded fields of fixed width make text order match time order.
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

const QString& cellText(const PictureItem& item, int column)
{
    switch (column) {
    case 2: return item.SizeText;
    case 3: return item.ModifiedText;
    default: return item.Name;
    }
}

template <typename Key, typename Less>
std::vector<int> stableOrder(const std::vector<Key>& keys, bool ascending, Less less)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[std::size_t(a)], keys[std::size_t(b)]); });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return less(keys[std::size_t(b)], keys[std::size_t(a)]); });
    return order;
}

} // namespace

QString InvertDigits(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(char16_t(u'9' - (u - u'0')));
        else if (u == u'-')
            c = QChar(u' ');
    }
    return text;
}

QString NumberSortKey(QStringView text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    std::uint64_t whole = 0;
    if (readGroupedWhole(text, locale.groupSeparator(), whole))
        return fixedPattern(whole, decimal);

    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    // Text that does not read as a finite number gets an empty key, which sorts before every other
    // key.
    if (!ok || !std::isfinite(v))
        return {};
    // '&' sorts below every digit, which puts negatives before all other readable numbers, and the
    // inverted digits put -100 before -5.
    if (v < 0)
        return QStringLiteral("&") + InvertDigits(fixedPattern(-v, decimal));
    return fixedPattern(v, decimal);
}

QString DateSortKey(QStringView text, const QLocale& locale)
{
    QDate date;
    QTime time;
    if (readListDate(text, date, time))
        return dateKey(date, time);
    // Texts of another shape: the locale's own reading, then ISO 8601.
    const QString s = text.trimmed().toString();
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(s, f);
        if (dt.isValid())
            return dateKey(dt.date(), dt.time());
    }
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
    if (iso.isValid())
        return dateKey(iso.date(), iso.time());
    return {};
}

void SortByColumn(PictureListModel& list, int column, int kind, bool ascending)
{
    const std::vector<PictureItem>& items = list.items();
    if (items.size() < 2)
        return;
    const QLocale& locale = list.locale();
    std::vector<QString> keys;
    keys.reserve(items.size());
    for (const PictureItem& item : items) {
        const QString& cell = cellText(item, column);
        keys.push_back(kind == DateKind ? DateSortKey(cell, locale) : NumberSortKey(cell, locale));
    }
    // Plain character codes: QString's operator< compares UTF-16 code units.
    list.applyOrder(stableOrder(keys, ascending, [](const QString& a, const QString& b) { return a < b; }));
}

void SortByName(PictureListModel& list, bool ascending)
{
    const std::vector<PictureItem>& items = list.items();
    if (items.size() < 2)
        return;
    QCollator collator(list.locale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers inside names compare by value, letter case is ignored and punctuation counts.
    collator.setIgnorePunctuation(false);
    // One collation key per item; the sort then compares keys only.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const PictureItem& item : items)
        keys.push_back(collator.sortKey(item.Name));
    list.applyOrder(stableOrder(keys, ascending,
                                [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; }));
}

bool ListSortState::ListView1_ColumnClick(PictureListModel& list, int column)
{
    // Columns outside 1 to 3, and lists of fewer than two rows, leave the state unchanged.
    if (list.count() < 2 || column < 1 || column > 3)
        return false;
    if (column == 1) {
        SortKey = 0;
        // Column 1 alternates SortOrder between 0 and 1, and 0 means ascending.
        SortOrder = (SortOrder + 1) % 2;
        Sorted = true;
        SortByName(list, SortOrder == 0);
        return true;
    }
    // Columns 2 and 3 each keep their own direction, flipped on every click.
    SortAscending[column] = !SortAscending[column];
    const bool ascending = SortAscending[column];
    SortByColumn(list, column, column == 2 ? NumberKind : DateKind, ascending);
    // The list takes the direction and column of the sort it just did.
    SortOrder = ascending ? 0 : 1;
    SortKey = column - 1;
    Sorted = true;
    return true;
}

} // namespace modSortListView
