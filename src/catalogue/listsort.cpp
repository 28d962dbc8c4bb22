#include "catalogue/listsort.h"

#include "catalogue/namecollator.h"
#include "catalogue/picturelistmodel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ListSort
{

namespace
{

constexpr int kIntegerDigits = 20;
constexpr int kDecimals = 10;

// Keys are appended to one buffer, so that a sort of many items makes one
// allocation and compares texts that lie side by side.
using KeyText = std::u16string;

void append(KeyText& out, const QString& text)
{
    out.append(reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size()));
}

// The magnitude with twenty integer digits, the decimal symbol and ten decimals.
void appendFixed(KeyText& out, double magnitude, const QString& decimal)
{
    // fabs: "-0" reads as minus zero, which must not print its sign.
    const QString plain = QString::number(std::fabs(magnitude), 'f', kDecimals); // "1234.5000000000"
    const qsizetype dot = plain.indexOf(u'.');
    if (dot < kIntegerDigits)
        out.append(std::size_t(kIntegerDigits - dot), u'0');
    append(out, plain.left(dot));
    append(out, decimal);
    append(out, plain.mid(dot + 1));
}

// The key of a whole number, built without going through double.
void appendFixed(KeyText& out, std::uint64_t value, const QString& decimal)
{
    char16_t digits[kIntegerDigits];
    for (int i = kIntegerDigits - 1; i >= 0; --i) {
        digits[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out.append(digits, kIntegerDigits);
    append(out, decimal);
    out.append(std::size_t(kDecimals), u'0');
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
bool readListDate(QStringView text, int (&fields)[6])
{
    int n = 0;
    qsizetype i = 0;
    const qsizetype len = text.size();
    const auto isDigit = [&](qsizetype k) { return text[k].unicode() >= u'0' && text[k].unicode() <= u'9'; };
    while (i < len) {
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        if (n == 6)
            return false;
        int v = 0;
        int digits = 0;
        while (i < len && isDigit(i)) {
            if (++digits > 4)
                return false;
            v = v * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        fields[n++] = v;
    }
    return n == 6 && QDate::isValid(fields[0], fields[1], fields[2])
        && QTime::isValid(fields[3], fields[4], fields[5]);
}

void appendDateKey(KeyText& out, const int (&fields)[6])
{
    const int pairs[7]
        = { fields[0] / 100, fields[0] % 100, fields[1], fields[2], fields[3], fields[4], fields[5] };
    char16_t key[14];
    for (int i = 0; i < 7; ++i) {
        key[2 * i] = char16_t(u'0' + pairs[i] / 10);
        key[2 * i + 1] = char16_t(u'0' + pairs[i] % 10);
    }
    out.append(key, 14);
}

bool validTime(const TextFormats::LocalTime& t)
{
    return t.year >= 0 && t.year <= 9999 && QDate::isValid(t.year, t.month, t.day)
        && QTime::isValid(t.hour, t.minute, t.second);
}

void appendDateKey(KeyText& out, const TextFormats::LocalTime& t)
{
    const int fields[6] = { t.year, t.month, t.day, t.hour, t.minute, t.second };
    appendDateKey(out, fields);
}

void appendDateKey(KeyText& out, QStringView text, const QLocale& locale)
{
    int fields[6];
    if (readListDate(text, fields))
        return appendDateKey(out, fields);
    // Texts of another shape: the locale's own reading, then ISO 8601.
    const QString s = text.trimmed().toString();
    QDateTime dt;
    for (QLocale::FormatType f : { QLocale::ShortFormat, QLocale::LongFormat }) {
        if (!dt.isValid())
            dt = locale.toDateTime(s, f);
    }
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid() || dt.date().year() < 0 || dt.date().year() > 9999)
        return;
    const int parts[6] = { dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
        dt.time().minute(), dt.time().second() };
    appendDateKey(out, parts);
}

void appendNumberKey(
    KeyText& out, QStringView text, const QLocale& locale, const QString& group, const QString& decimal)
{
    std::uint64_t whole = 0;
    if (readGroupedWhole(text, group, whole))
        return appendFixed(out, whole, decimal);

    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return;
    if (v < 0) {
        // "&" sorts before every digit; inverted digits put larger
        // magnitudes first.
        KeyText magnitude;
        appendFixed(magnitude, -v, decimal);
        out += u'&';
        for (char16_t c : magnitude)
            out += (c >= u'0' && c <= u'9') ? char16_t(u'9' - (c - u'0')) : (c == u'-' ? u' ' : c);
    } else {
        appendFixed(out, v, decimal);
    }
}

QString toQString(const KeyText& key)
{
    return QString(reinterpret_cast<const QChar*>(key.data()), qsizetype(key.size()));
}

QStringList namesOf(const std::vector<PictureItem>& items)
{
    QStringList names;
    names.reserve(qsizetype(items.size()));
    for (const PictureItem& item : items)
        names << item.name;
    return names;
}

// A key in the shared buffer and the row it belongs to.
template <typename Char> struct KeyedRow {
    const Char* key;
    std::uint32_t length;
    int row;
};

// Orders rows by their keys, compared by plain character codes.
template <typename Char>
std::vector<int> orderByKeys(const Char* buffer, const std::vector<std::size_t>& bounds, bool ascending)
{
    const std::size_t n = bounds.size() - 1;
    std::vector<KeyedRow<Char>> rows(n);
    for (std::size_t i = 0; i < n; ++i)
        rows[i] = { buffer + bounds[i], std::uint32_t(bounds[i + 1] - bounds[i]), int(i) };
    const auto less = [](const KeyedRow<Char>& a, const KeyedRow<Char>& b) {
        return std::basic_string_view<Char>(a.key, a.length) < std::basic_string_view<Char>(b.key, b.length);
    };
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = rows[i].row;
    return order;
}

// Moments as numbers, those not yet read last both ways in the order they
// had; equal ones in name order. Only runs of ties meet the collator, so a list
// of distinct moments sorts as plain numbers.
void sortByMoment(PictureListModel& list, PictureFacts::TakenDate PictureItem::*moment, bool ascending)
{
    const std::vector<PictureItem>& items = list.items();
    struct Keyed {
        qint64 key;
        bool unread;
        int row;
    };
    std::vector<Keyed> rows(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PictureFacts::TakenDate& taken = items[i].*moment;
        rows[i] = { taken.msecs, !taken.known(), int(i) };
    }
    const auto before = [ascending](const Keyed& a, const Keyed& b) {
        if (a.unread != b.unread)
            return b.unread;
        if (a.unread)
            return false;
        return ascending ? a.key < b.key : b.key < a.key;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
    std::optional<NameCollator> collator;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first + 1;
        while (end < rows.size() && !before(rows[first], rows[end]))
            ++end;
        // The unread keep the order they have: they are no ties, only not
        // known yet, and the collator's keys for thousands of names would
        // hold the window at each sort while the dates come in.
        if (end - first > 1 && !rows[first].unread) {
            if (!collator)
                collator.emplace(list.locale());
            QStringList names;
            names.reserve(qsizetype(end - first));
            for (std::size_t i = first; i < end; ++i)
                names << items[std::size_t(rows[i].row)].name;
            const std::vector<int> byName = collator->order(names);
            std::vector<Keyed> run(rows.begin() + std::ptrdiff_t(first), rows.begin() + std::ptrdiff_t(end));
            for (std::size_t i = 0; i < run.size(); ++i)
                rows[first + i] = run[std::size_t(byName[i])];
        }
        first = end;
    }
    std::vector<int> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = rows[i].row;
    list.applyOrder(order);
}

} // namespace

QString numberSortKey(QStringView text, const QLocale& locale)
{
    KeyText key;
    appendNumberKey(key, text, locale, locale.groupSeparator(), locale.decimalPoint());
    return toQString(key);
}

QString dateSortKey(QStringView text, const QLocale& locale)
{
    KeyText key;
    appendDateKey(key, text, locale);
    return toQString(key);
}

void sortByColumn(PictureListModel& list, int column, bool ascending)
{
    const ListColumns::Column* sorted = ListColumns::at(column - 1);
    if (list.count() < 2 || !sorted)
        return;
    if (sorted->sortKind == ListColumns::SortKind::Moment && sorted->moment)
        return sortByMoment(list, sorted->moment, ascending);
    const bool dates = sorted->sortKind == ListColumns::SortKind::Date;
    // Items with the same size or date go in name order, both ways: the
    // keys are sorted from the name order, which the stable sort keeps.
    const std::vector<PictureItem>& items = list.items();
    const std::vector<int> byName = NameCollator(list.locale()).order(namesOf(items));
    const std::size_t n = items.size();
    const QLocale& locale = list.locale();
    const TextFormats::LocaleSymbols& symbols = list.symbols();
    KeyText keys;
    keys.reserve(n * (kIntegerDigits + 1 + kDecimals));
    std::vector<std::size_t> bounds(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        bounds[i] = keys.size();
        const PictureItem& item = items[std::size_t(byName[i])];
        // A cell that shows exactly a value the item holds (a size, a time)
        // takes its key from that value: the same key its text gives,
        // without reading 100,000 texts scattered over the heap.
        if (!dates && sorted->number)
            appendFixed(keys, item.*sorted->number, symbols.decimal);
        else if (dates && sorted->time && validTime(item.*sorted->time))
            appendDateKey(keys, item.*sorted->time);
        else if (dates)
            appendDateKey(keys, item.*sorted->text, locale);
        else
            appendNumberKey(keys, item.*sorted->text, locale, symbols.group, symbols.decimal);
    }
    bounds[n] = keys.size();

    // Keys of plain ASCII (the usual case) compare the same as bytes, and
    // bytes compare fastest.
    const bool ascii = std::all_of(keys.begin(), keys.end(), [](char16_t c) { return c < 0x80; });
    std::vector<int> order;
    if (ascii) {
        const std::string narrow(keys.begin(), keys.end());
        order = orderByKeys(narrow.data(), bounds, ascending);
    } else {
        order = orderByKeys(keys.data(), bounds, ascending);
    }
    // The keys were in name order: back to the list's rows.
    for (int& row : order)
        row = byName[std::size_t(row)];
    list.applyOrder(order);
}

void sortByName(PictureListModel& list, bool ascending)
{
    if (list.count() < 2)
        return;
    list.applyOrder(NameCollator(list.locale()).order(namesOf(list.items()), ascending));
}

bool SortState::clickColumn(PictureListModel& list, int column)
{
    const ListColumns::Column* clicked = ListColumns::at(column - 1);
    if (list.count() < 2 || !clicked)
        return false;
    if (clicked->sortKind == ListColumns::SortKind::Name) {
        sortKey = column - 1;
        listOrder = (listOrder + 1) % 2;
        sorted = true;
        sortByName(list, listOrder == 0);
        return true;
    }
    columnAscending[column] = !columnAscending[column];
    const bool ascending = columnAscending[column];
    sortByColumn(list, column, ascending);
    // The list takes the direction and column of the sort it just did.
    listOrder = ascending ? 0 : 1;
    sortKey = column - 1;
    sorted = true;
    return true;
}

void SortState::resort(PictureListModel& list) const
{
    const ListColumns::Column* column = ListColumns::at(sortKey);
    if (!sorted || list.count() < 2 || !column)
        return;
    if (column->sortKind == ListColumns::SortKind::Name)
        sortByName(list, listOrder == 0);
    else
        sortByColumn(list, sortKey + 1, listOrder == 0);
}

} // namespace ListSort
