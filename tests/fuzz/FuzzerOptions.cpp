// Linked into the fuzz programs only.
extern "C"
{
    // Pure Data 0.53.1 frees an instance's audio state but not the sound
    // buffers that sys_setchsr allocates when its audio is opened; the fuzz
    // targets' plug-ins live until the program ends.
    const char* __lsan_default_suppressions()
    {
        return "leak:sys_setchsr\n";
    }

    const char* __ubsan_default_options()
    {
        return "print_stacktrace=1";
    }
}
