/*
 * Scans the configuration as plain text; an exact, case-sensitive comparison with "instrument"
 * then decides which file is chosen.
 */
#include "ModuleChoice.h"

juce::String ModuleChoice::readType (const juce::File& configuration)
{
    juce::StringArray lines;
    configuration.readLines (lines);

    for (const auto& line : lines)
    {
        const auto start = line.trimCharactersAtStart (" ");
        const auto word = start.upToFirstOccurrenceOf (" ", false, false).trimCharactersAtEnd (";");

        // The line "  type instrument;" gives the word "type" and the value "instrument".
        if (word == "type")
            return start.fromFirstOccurrenceOf (" ", false, false).trimCharactersAtStart (" ").trimCharactersAtEnd ("; ");
    }

    return {};
}

const juce::File& ModuleChoice::choose (const Modules& modules, const juce::File& configuration)
{
    return readType (configuration) == "instrument" ? modules.instrument : modules.effect;
}
