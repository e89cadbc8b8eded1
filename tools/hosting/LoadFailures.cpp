#include "LoadFailures.h"

#include <host/TarvelinConsole.h>

LoadFailures::LoadFailures (const std::vector<ConsoleMessage>& console)
{
    for (size_t i = 0; i < console.size(); ++i)
    {
        if (console[i].level > (int) TarvelinConsoleLevel::error)
            continue;

        if (console[i].text == "... couldn't create" && i > 0)
            uncreatedObjects.addIfNotAlreadyThere (console[i - 1].text);
        else if (tellsOfAFileNotOpened (console[i].text))
            unopenedFiles.addIfNotAlreadyThere (console[i].text);
    }
}

// How Pd's objects say it: "F: can't open", "soundfiler read: F: No such file or directory".
bool LoadFailures::tellsOfAFileNotOpened (const juce::String& text)
{
    return text.contains ("can't open") || text.contains ("couldn't open") || text.contains ("No such file or directory");
}
