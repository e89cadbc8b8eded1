#pragma once

#include "ConsoleMessage.h"
#include "LoadedModule.h"

#include <host/TarvelinConsoleAccess.h>

#include <ostream>
#include <vector>

/*  The consoles of the plug-ins of one loaded module, and the count of its
    live objects, read through the functions the module exports for hosts. The
    module must already be loaded (by JUCE's VST3 hosting): the system loads a
    module file once, so opening it again gives that very module, and the
    reference taken here keeps it loaded.
*/
class ModuleConsole
{
public:
    explicit ModuleConsole (const juce::File& moduleFile);

    /** What the module has alive: plug-ins, those with an editor, windows. */
    struct LiveObjects
    {
        int plugins = 0, editors = 0, windows = 0;

        bool operator== (const LiveObjects& other) const noexcept
        {
            return plugins == other.plugins && editors == other.editors && windows == other.windows;
        }

        friend std::ostream& operator<< (std::ostream& stream, const LiveObjects& objects)
        {
            return stream << objects.plugins << " plug-ins, " << objects.editors << " editors, " << objects.windows << " windows";
        }
    };

    /** False when the module isn't loaded or has no console access. */
    bool isAvailable() const noexcept  { return visitConsoles != nullptr; }

    /** Every message of one plug-in, given by its position (from 0) among the
        module's live plug-ins in creation order.
    */
    std::vector<ConsoleMessage> read (int instance) const;

    /** Message thread only; all 0 when the module can't count them. */
    LiveObjects countLiveObjects() const;

    /** The level's name, or its number when the level is unknown. */
    static juce::String getLevelName (int level);

private:
    using VisitFunction = decltype (&tarvelinVisitConsoles);
    using CountFunction = decltype (&tarvelinCountLiveObjects);

    const LoadedModule module;
    const VisitFunction visitConsoles;
    const CountFunction countObjects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleConsole)
};
