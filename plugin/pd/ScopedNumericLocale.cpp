#include "ScopedNumericLocale.h"

#include <cstdio>

namespace pd
{

#if defined (_WIN32)

namespace
{
    bool numbersAreC() noexcept
    {
        const auto* conventions = localeconv();
        return conventions != nullptr && conventions->decimal_point != nullptr
            && conventions->decimal_point[0] == '.' && conventions->decimal_point[1] == 0;
    }
}

// The common case, a thread that already reads numbers with a point, costs one
// test and no allocation. Otherwise the thread takes a locale of its own (or
// keeps its own) with C numbers until the scope ends.
ScopedNumericLocale::ScopedNumericLocale() noexcept
{
    if (numbersAreC())
        return;

    previousMode = _configthreadlocale (_ENABLE_PER_THREAD_LOCALE);

    if (previousMode == _ENABLE_PER_THREAD_LOCALE)
        if (const auto* name = setlocale (LC_NUMERIC, nullptr))
            std::snprintf (previousNumeric, sizeof (previousNumeric), "%s", name);

    if (previousMode != untouched)
        setlocale (LC_NUMERIC, "C");
}

ScopedNumericLocale::~ScopedNumericLocale()
{
    if (previousMode == _ENABLE_PER_THREAD_LOCALE)
    {
        if (previousNumeric[0] != 0)
            setlocale (LC_NUMERIC, previousNumeric);
    }
    else if (previousMode != untouched)
        _configthreadlocale (previousMode);
}

#else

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

#endif

} // namespace pd
