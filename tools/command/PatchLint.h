#pragma once

#include <ConsoleMessage.h>
#include <PluginBundle.h>

#include <optional>
#include <vector>

/*  The warnings of tarvelin check: connections that failed while the patch
    loaded, and objects of the patch that listen for what the configuration
    never sends, each with the line that would send it.
*/
class PatchLint
{
public:
    PatchLint (const PluginBundle& bundle, const std::vector<ConsoleMessage>& console);

    const juce::StringArray& getWarnings() const noexcept  { return warnings; }

    /** A boolean option of the configuration: nothing when it is not there or can't be read. */
    static std::optional<bool> readSwitch (const juce::StringArray& configurationLines, const juce::String& option);

private:
    void findFailedConnections (const std::vector<ConsoleMessage>& console);
    void findUnheardObjects (const PluginBundle& bundle);

    /** The names of the patch's objects and receivers ("r playhead" as "r playhead"). */
    static juce::StringArray readObjects (const juce::File& patch);

    juce::StringArray warnings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchLint)
};
