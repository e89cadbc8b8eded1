#pragma once

#include <juce_core/juce_core.h>

/*  A reference on a module file that the process has already loaded (by JUCE's
    VST3 hosting), and the functions it exports. The system loads a module file
    once, so this is that very module; nothing is loaded here, and the reference
    keeps the module loaded while this object lives.
*/
class LoadedModule
{
public:
    explicit LoadedModule (const juce::File& moduleFile);
    ~LoadedModule();

    /** False when the file isn't loaded in this process. */
    bool isLoaded() const noexcept  { return handle != nullptr; }

    /** The exported function of that name, or nullptr. */
    template <typename Function>
    Function findFunction (const char* name) const
    {
        return reinterpret_cast<Function> (findSymbol (name));
    }

private:
    void* findSymbol (const char* name) const;

    void* handle = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadedModule)
};
