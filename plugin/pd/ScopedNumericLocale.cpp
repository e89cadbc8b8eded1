#include "ScopedNumericLocale.h"

namespace pd
{

namespace
{
    locale_t processLocaleWithCNumbers() noexcept
    {
        const auto base = duplocale (LC_GLOBAL_LOCALE);
        if (base == (locale_t) 0)
            return (locale_t) 0;

        const auto withCNumbers = newlocale (LC_NUMERIC_MASK, "C", base);
        if (withCNumbers == (locale_t) 0)
            freelocale (base);

        return withCNumbers;
    }

    // Made once and kept for the life of the process: threads may hold it at any time.
    locale_t engineLocale() noexcept
    {
        static const locale_t locale = processLocaleWithCNumbers();
        return locale;
    }
}

// uselocale with (locale_t) 0 only queries, so a failed set-up leaves the thread as it was.
ScopedNumericLocale::ScopedNumericLocale() noexcept
    : previous (uselocale (engineLocale()))
{
}

ScopedNumericLocale::~ScopedNumericLocale()
{
    uselocale (previous);
}

} // namespace pd
