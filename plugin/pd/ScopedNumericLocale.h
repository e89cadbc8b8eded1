#pragma once

#include <clocale>
#include <locale.h>

namespace pd
{

/*  The engine reads and prints numbers with the C library, so it needs the C
    numeric locale. Installing it for the whole process would change the
    host's own number formatting; this switches only the calling thread, keeps
    its other categories (UTF-8 text stays UTF-8), and restores it afterwards.
    On Windows the module's C library has no per-thread locales; see the
    implementation.
*/
class ScopedNumericLocale
{
public:
    ScopedNumericLocale() noexcept;
    ~ScopedNumericLocale();

    ScopedNumericLocale (const ScopedNumericLocale&) = delete;
    ScopedNumericLocale& operator= (const ScopedNumericLocale&) = delete;

private:
   #if ! defined (_WIN32)
    locale_t previous;
   #endif
};

} // namespace pd
