/*
 * Formats printf-style texts with this thread switched to the C locale for the one call, then
 * decodes the bytes as UTF-8.
 */
#include "PrintfText.h"

#include <QByteArray>

#include <clocale>
#include <cstdarg>
#include <cstdio>

#include <locale.h>

namespace {

// The C locale for this thread while a text is formatted; the process locale is left alone.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        // Made once and shared by all threads; when it cannot be made nothing is switched, so the
        // thread's current locale applies.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // uselocale returns the thread's previous locale, which the destructor puts back.
        m_previous = c ? uselocale(c) : locale_t(nullptr);
    }
    ~CLocaleScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = locale_t(nullptr);
};

} // namespace

QString PrintfText::format(const char* format, ...)
{
    const CLocaleScope scope;
    char small[256];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    // Most texts fit in 256 bytes. A 300-byte one returns n = 300, gets a 301-byte buffer and is
    // formatted a second time from the copy, because this first pass has used up args. A negative
    // n gives an empty string.
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString text;
    if (n >= 0 && std::size_t(n) < sizeof small) {
        text = QString::fromUtf8(small, n);
    } else if (n > 0) {
        QByteArray big(n + 1, '\0');
        std::vsnprintf(big.data(), std::size_t(n) + 1, format, again);
        text = QString::fromUtf8(big.constData(), n);
    }
    va_end(again);
    return text;
}
