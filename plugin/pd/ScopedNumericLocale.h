#pragma once

#include <clocale>
#include <locale.h>

namespace pd
{

/*  The engine reads and prints numbers with the C library, so it needs the C
    numeric locale. Installing it for the whole process would change the
    host's own number formatting; this switches only the calling thread, keeps
    its other categories (UTF-8 text stays UTF-8), and restores it afterwards.
*/
class ScopedNumericLocale
{
public:
    ScopedNumericLocale() noexcept;
    ~ScopedNumericLocale();

    ScopedNumericLocale (const ScopedNumericLocale&) = delete;
    ScopedNumericLocale& operator= (const ScopedNumericLocale&) = delete;

private:
   #if defined (_WIN32)
    // Windows' C library has no uselocale: the thread gets a locale of its own
    // for the scope, and only when its numbers are not already C's.
    static constexpr int untouched = -1;
    int previousMode = untouched;
    char previousNumeric[64] {};
   #else
    locale_t previous;
   #endif
};

} // namespace pd
