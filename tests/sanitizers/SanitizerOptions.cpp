// Linked into every program of a sanitizer build, so that the tests, their
// discovery at build time and the tools all run with the same options and
// suppressions, whoever starts them. The environment's *SAN_OPTIONS still win.

#ifndef TARVELIN_SANITIZER_DIR
 #error "TARVELIN_SANITIZER_DIR must name the folder of the suppression files"
#endif

extern "C"
{
    // Any report fails the program; leaks are looked for at exit.
    const char* __asan_default_options()
    {
        return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
               "check_initialization_order=1:strict_init_order=1";
    }

    const char* __ubsan_default_options()
    {
        return "halt_on_error=1:print_stacktrace=1:"
               "suppressions=" TARVELIN_SANITIZER_DIR "/ubsan.supp";
    }

    const char* __lsan_default_options()
    {
        return "print_suppressions=0:"
               "suppressions=" TARVELIN_SANITIZER_DIR "/lsan.supp";
    }

    const char* __tsan_default_options()
    {
        return "halt_on_error=1:second_deadlock_stack=1:"
               "suppressions=" TARVELIN_SANITIZER_DIR "/tsan.supp";
    }
}
