#pragma once

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

/*  A leak in a module is named, and so matched with the suppressions, only
    while the module's file exists; a test deleting its bundle copies checks
    for leaks first. Leaks it finds are reported and counted here; those
    suppressed are not looked at again at exit. Zero without the address
    sanitizer.
*/
inline int checkLeaksWhileModulesCanBeRead()
{
   #if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check();
   #else
    return 0;
   #endif
}
