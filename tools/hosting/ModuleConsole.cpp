/*
 * Reads consoles and object counts through two functions looked up in the loaded module; either
 * may be missing, which gives no messages or zero counts.
 */
#include "ModuleConsole.h"

#include <host/TarvelinConsole.h>


namespace
{
    struct Reading
    {
        int instance = 0;
        std::vector<ConsoleMessage> messages;
    };

    void addMessageOfInstance (void* context, int instance, int level, const char* text)
    {
        auto& reading = *static_cast<Reading*> (context);

        // The visit passes messages with their instance number, so those of other plug-ins are
        // dropped here.
        if (instance == reading.instance)
            reading.messages.push_back ({ level, ModuleConsole::getLevelName (level), juce::String::fromUTF8 (text) });
    }
}

// The module member is declared first, so it is ready for both lookups and outlives the function
// pointers.
ModuleConsole::ModuleConsole (const juce::File& moduleFile)
    : module (moduleFile),
      visitConsoles (module.findFunction<VisitFunction> ("tarvelinVisitConsoles")),
      countObjects (module.findFunction<CountFunction> ("tarvelinCountLiveObjects"))
{
}

std::vector<ConsoleMessage> ModuleConsole::read (int instance) const
{
    Reading reading { instance, {} };

    // The callback writes into a local, so it must not be called after the visit returns.
    if (isAvailable())
        visitConsoles (addMessageOfInstance, &reading);

    return reading.messages;
}

ModuleConsole::LiveObjects ModuleConsole::countLiveObjects() const
{
    LiveObjects objects;

    if (countObjects != nullptr)
        countObjects (&objects.plugins, &objects.editors, &objects.windows);

    return objects;
}

juce::String ModuleConsole::getLevelName (int level)
{
    const auto& names = TarvelinConsoleLevel::names;
    return juce::isPositiveAndBelow (level, (int) names.size()) ? juce::String (names[(size_t) level]) : juce::String (level);
}
