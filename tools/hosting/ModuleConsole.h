#pragma once

#include "ConsoleMessage.h"
#include "LoadedModule.h"

#include <TarvelinConsoleAccess.h>

#include <vector>

/*  The consoles of the plug-ins of one loaded module, read through the function
    the module exports for hosts. The module must already be loaded (by JUCE's
    VST3 hosting): the system loads a module file once, so opening it again
    gives that very module, and the reference taken here keeps it loaded.
*/
class ModuleConsole
{
public:
    explicit ModuleConsole (const juce::File& moduleFile);

    /** False when the module isn't loaded or has no console access. */
    bool isAvailable() const noexcept  { return visitConsoles != nullptr; }

    /** Every message of one plug-in, given by its position (from 0) among the
        module's live plug-ins in creation order.
    */
    std::vector<ConsoleMessage> read (int instance) const;

    /** The level's name, or its number when the level is unknown. */
    static juce::String getLevelName (int level);

private:
    using VisitFunction = decltype (&tarvelinVisitConsoles);

    const LoadedModule module;
    const VisitFunction visitConsoles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleConsole)
};
