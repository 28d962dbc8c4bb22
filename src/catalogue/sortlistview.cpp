#include "sortlistview.h"

#include "picturelistmodel.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace modSortListView {

namespace {

constexpr int kIntegerDigits = 20;
constexpr int kDecimals = 10;

// Keys are appended to one buffer, so that a sort of many items makes one
// allocation and compares texts that lie side by side.

// The magnitude with twenty integer digits, the decimal symbol and ten decimals.
void appendFixed(QString& out, double magnitude, const QString& decimal)
{
    // fabs: "-0" reads as minus zero, which must not print its sign.
    const QString plain = QString::number(std::fabs(magnitude), 'f', kDecimals); // "1234.5000000000"
    const qsizetype dot = plain.indexOf(u'.');
    for (qsizetype i = dot; i < kIntegerDigits; ++i)
        out += u'0';
    out += QStringView(plain).left(dot);
    out += decimal;
    out += QStringView(plain).mid(dot + 1);
}

// The key of a whole number, built without going through double.
void appendFixed(QString& out, std::uint64_t value, const QString& decimal)
{
    char16_t digits[kIntegerDigits];
    for (int i = kIntegerDigits - 1; i >= 0; --i) {
        digits[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out.append(reinterpret_cast<const QChar*>(digits), kIntegerDigits);
    out += decimal;
    static const char16_t zeros[kDecimals] = {u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0'};
    out.append(reinterpret_cast<const QChar*>(zeros), kDecimals);
}

// Digits with the locale's thousands separators between them, as the size
// column writes them. Anything else is left to the locale's own reading.
bool readGroupedWhole(QStringView text, const QString& group, std::uint64_t& value)
{
    if (text.isEmpty() || !text.front().isDigit() || !text.back().isDigit())
        return false;
    std::uint64_t v = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            const unsigned d = c - u'0';
            if (v > (UINT64_MAX - d) / 10)
                return false; // past 64 bits: the locale's reading takes it
            v = v * 10 + d;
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
        if (!text[i].isDigit() || text[i].unicode() > u'9') {
            ++i;
            continue;
        }
        if (n == 6)
            return false;
        int v = 0;
        int digits = 0;
        while (i < len && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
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

void appendDateKey(QString& out, const QDate& d, const QTime& t)
{
    const int fields[7] = {d.year() / 100, d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()};
    char16_t key[14];
    for (int i = 0; i < 7; ++i) {
        key[2 * i] = char16_t(u'0' + fields[i] / 10);
        key[2 * i + 1] = char16_t(u'0' + fields[i] % 10);
    }
    out.append(reinterpret_cast<const QChar*>(key), 14);
}

void appendDateKey(QString& out, QStringView text, const QLocale& locale)
{
    QDate date;
    QTime time;
    if (readListDate(text, date, time))
        return appendDateKey(out, date, time);
    // Texts of another shape: the locale's own reading, then ISO 8601.
    const QString s = text.trimmed().toString();
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(s, f);
        if (dt.isValid())
            return appendDateKey(out, dt.date(), dt.time());
    }
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
    if (iso.isValid())
        appendDateKey(out, iso.date(), iso.time());
}

void appendNumberKey(QString& out, QStringView text, const QLocale& locale, const QString& group,
                     const QString& decimal)
{
    std::uint64_t whole = 0;
    if (readGroupedWhole(text, group, whole))
        return appendFixed(out, whole, decimal);

    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return;
    if (v < 0) {
        QString magnitude;
        appendFixed(magnitude, -v, decimal);
        out += u'&';
        out += InvertDigits(magnitude);
    } else {
        appendFixed(out, v, decimal);
    }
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
    QString key;
    appendNumberKey(key, text, locale, locale.groupSeparator(), locale.decimalPoint());
    return key;
}

QString DateSortKey(QStringView text, const QLocale& locale)
{
    QString key;
    appendDateKey(key, text, locale);
    return key;
}

void SortByColumn(PictureListModel& list, int column, int kind, bool ascending)
{
    const std::vector<PictureItem>& items = list.items();
    const std::size_t n = items.size();
    if (n < 2)
        return;
    const QLocale& locale = list.locale();
    const BasicFunc::LocaleSymbols& symbols = list.symbols();
    QString keys;
    keys.reserve(qsizetype(n) * (kIntegerDigits + 1 + kDecimals));
    std::vector<qsizetype> bounds(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        bounds[i] = keys.size();
        const QString& cell = cellText(items[i], column);
        if (kind == DateKind)
            appendDateKey(keys, cell, locale);
        else
            appendNumberKey(keys, cell, locale, symbols.group, symbols.decimal);
    }
    bounds[n] = keys.size();
    // Plain character codes: QStringView's operator< compares UTF-16 code units.
    const QChar* base = keys.constData();
    std::vector<QStringView> views(n);
    for (std::size_t i = 0; i < n; ++i)
        views[i] = QStringView(base + bounds[i], bounds[i + 1] - bounds[i]);
    list.applyOrder(stableOrder(views, ascending, [](QStringView a, QStringView b) { return a < b; }));
}

void SortByName(PictureListModel& list, bool ascending)
{
    const std::vector<PictureItem>& items = list.items();
    if (items.size() < 2)
        return;
    QCollator collator(list.locale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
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
    if (list.count() < 2 || column < 1 || column > 3)
        return false;
    if (column == 1) {
        SortKey = 0;
        SortOrder = (SortOrder + 1) % 2;
        Sorted = true;
        SortByName(list, SortOrder == 0);
        return true;
    }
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
