/*
 * Holds a counted reference on a module that is already loaded and looks up its exports, once with
 * the Windows calls and once with dlopen's. A null handle stands for a module that isn't loaded.
 */
#include "LoadedModule.h"

#if JUCE_WINDOWS
 #include <windows.h>

LoadedModule::LoadedModule (const juce::File& moduleFile)
{
    HMODULE module = nullptr;

    // With flags of 0 the call raises the module's reference count, which FreeLibrary lowers
    // again.
    if (GetModuleHandleExW (0, moduleFile.getFullPathName().toWideCharPointer(), &module))
        handle = module;
}

LoadedModule::~LoadedModule()
{
    if (handle != nullptr)
        FreeLibrary (static_cast<HMODULE> (handle));
}

void* LoadedModule::findSymbol (const char* name) const
{
    return handle != nullptr ? reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name)) : nullptr;
}

#else
 #include <dlfcn.h>

// RTLD_NOLOAD gives null instead of loading the file; a handle it does give counts as a reference,
// which dlclose returns.
LoadedModule::LoadedModule (const juce::File& moduleFile)
    : handle (dlopen (moduleFile.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD))
{
}

LoadedModule::~LoadedModule()
{
    if (handle != nullptr)
        dlclose (handle);
}

void* LoadedModule::findSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}
#endif
