/*
 * Opens an ICU collator for the locale with numeric ordering and secondary strength, turns each
 * name into a byte key, and orders rows by stably sorting those keys. All keys share one string
 * buffer and are viewed through offsets once the buffer stops growing. When the collator cannot be
 * opened, order uses QCollator instead, with numeric mode on and letter case ignored.
 */
#include "catalogue/namecollator.h"

#include <QCollator>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

#include <unicode/ucol.h>

namespace
{

// Sorts the elements of `keyed` stably by `less`, or by its reverse.
template <typename T, typename Less> void stableSort(std::vector<T>& keyed, bool ascending, Less less)
{
    // Descending order swaps the arguments instead of reversing an ascending result, so equal
    // elements keep their original sequence in both directions.
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&](const T& a, const T& b) { return less(b, a); });
}

} // namespace

NameCollator::NameCollator(const QLocale& locale)
    : m_locale(locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // The C locale has no usable name, so it passes an empty one, which ICU takes as its root
    // rules.
    const QByteArray name = locale.language() == QLocale::C ? QByteArray() : locale.name().toLatin1();
    m_collator = ucol_open(name.constData(), &status);
    // On failure the pointer stays null, which isValid reports and order answers with QCollator.
    if (U_FAILURE(status)) {
        if (m_collator)
            ucol_close(m_collator);
        m_collator = nullptr;
        return;
    }
    ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setStrength(m_collator, UCOL_SECONDARY); // accents count, letter case does not
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        m_collator = nullptr;
    }
}

NameCollator::~NameCollator()
{
    if (m_collator)
        ucol_close(m_collator);
}

void NameCollator::appendKey(std::string& out, const QString& name) const
{
    if (!m_collator)
        return;
    const auto* text = reinterpret_cast<const UChar*>(name.utf16());
    const auto length = int32_t(name.size());
    const std::size_t at = out.size();
    // The first guess is four bytes per UTF-16 unit plus 16, so a six-unit name such as "IMG_10"
    // starts with 40 bytes.
    std::size_t room = std::size_t(name.size()) * 4 + 16;
    for (;;) {
        out.resize(at + room);
        // ucol_getSortKey returns the key's full length, closing zero included, even when the
        // buffer is too small. It returns 0 on error, which gives the name an empty key.
        const int32_t need = ucol_getSortKey(
            m_collator, text, length, reinterpret_cast<uint8_t*>(out.data() + at), int32_t(room));
        if (need <= 0) {
            out.resize(at);
            return;
        }
        if (std::size_t(need) <= room) {
            out.resize(at + std::size_t(need) - 1); // the key's closing zero is dropped
            return;
        }
        room = std::size_t(need); // too small: ICU said how much it needs
    }
}

std::vector<int> NameCollator::order(const QStringList& names, bool ascending) const
{
    const std::size_t n = std::size_t(names.size());
    std::vector<int> rows(n);
    if (n < 2) {
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    if (m_collator) {
        // One key per name, all in one buffer; the sort then compares bytes only.
        std::string keys;
        keys.reserve(n * 24);
        std::vector<std::size_t> bounds(n + 1);
        for (std::size_t i = 0; i < n; ++i) {
            bounds[i] = keys.size();
            appendKey(keys, names[qsizetype(i)]);
        }
        bounds[n] = keys.size();
        // Each key beside its row, so that the sort reads them side by side.
        struct KeyedRow {
            std::string_view key;
            int row;
        };
        // Views are made only after every key is appended, because appending may reallocate the
        // buffer; the offsets in bounds survive that.
        std::vector<KeyedRow> keyed(n);
        for (std::size_t i = 0; i < n; ++i)
            keyed[i] = { std::string_view(keys.data() + bounds[i], bounds[i + 1] - bounds[i]), int(i) };
        stableSort(keyed, ascending, [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        for (std::size_t i = 0; i < n; ++i)
            rows[i] = keyed[i].row;
        return rows;
    }
    QCollator fallback(m_locale);
    fallback.setNumericMode(true);
    fallback.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (const QString& name : names)
        keys.push_back(fallback.sortKey(name));
    std::iota(rows.begin(), rows.end(), 0);
    stableSort(rows, ascending,
        [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
    return rows;
}
