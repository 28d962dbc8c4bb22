#include "catalogue/namecollator.h"

#include <unicode/ucol.h>

NameCollator::NameCollator(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.language() == QLocale::C ? QByteArray() : locale.name().toLatin1();
    m_collator = ucol_open(name.constData(), &status);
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
    std::size_t room = std::size_t(name.size()) * 4 + 16;
    for (;;) {
        out.resize(at + room);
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
