#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct UCollator;

// Names as a file manager orders them: the locale's collation, letter case
// ignored, runs of digits compared as numbers ("IMG_2" before "IMG_10").
// Keys are built once per name and compare as unsigned bytes, so a sort of
// many names makes no collator call per comparison.
class NameCollator
{
public:
    explicit NameCollator(const QLocale& locale);
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    // False when the locale's collation could not be opened.
    bool isValid() const { return m_collator != nullptr; }

    // Appends the name's key to `out`, without a closing zero byte.
    void appendKey(std::string& out, const QString& name) const;

    // The rows of `names` in sequence: order[i] is the row that goes i-th.
    // Stable both ways (equal names keep their rows' order). Without the
    // locale's collation, Qt's collator orders them by the same rules.
    std::vector<int> order(const QStringList& names, bool ascending = true) const;

private:
    QLocale m_locale;
    UCollator* m_collator = nullptr;
};
