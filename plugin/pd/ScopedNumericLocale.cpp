#include "ScopedNumericLocale.h"

#include <cstdlib>

namespace pd
{

#if defined (_WIN32)

/*  The module's C library, msvcrt.dll, has no per-thread locales (mingw's
    _configthreadlocale refuses them). Its locale is shared only with other
    programs built on it: a host built with Microsoft's compilers has a C library
    of its own, whose locale never reaches the engine. When something has given
    msvcrt another decimal point, its numbers are set back to C for good, as
    libpd itself does: restoring them could switch another engine thread that
    is reading a number. The test reads a number as the engine does: msvcrt's
    localeconv may still show the decimal point of an earlier locale.
*/
ScopedNumericLocale::ScopedNumericLocale() noexcept
{
    if (std::strtod ("0.5", nullptr) != 0.5)
        setlocale (LC_NUMERIC, "C");
}

ScopedNumericLocale::~ScopedNumericLocale() = default;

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
