#pragma once

#include <juce_core/juce_core.h>

/*  Where the tool finds the module it copies by default. Installed, the tool
    lies in PREFIX/bin and the modules in PREFIX/lib/tarvelin; run from the
    build tree it takes the module built beside it.
*/
struct InstalledModule
{
    /** The installed bundle named like the built module's, when the tool runs
        from an installation that has it; otherwise the built module itself.
    */
    static juce::File locate (const juce::File& builtModuleFile);
};
