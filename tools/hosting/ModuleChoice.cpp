/*
 * Picks a module by looking up options line by line in the configuration text.
 */
#include "ModuleChoice.h"

juce::String ModuleChoice::readOption (const juce::File& configuration, const juce::String& option)
{
    juce::StringArray lines;
    configuration.readLines (lines);

    for (const auto& line : lines)
    {
        // "  midiin 1;" gives the word "midiin" and the value "1". Only spaces separate, and an
        // option without a value gives an empty string.
        const auto start = line.trimCharactersAtStart (" ");
        const auto word = start.upToFirstOccurrenceOf (" ", false, false).trimCharactersAtEnd (";");

        if (word == option)
            return start.fromFirstOccurrenceOf (" ", false, false).trimCharactersAtStart (" ").trimCharactersAtEnd ("; ");
    }

    return {};
}

bool ModuleChoice::readsMidi (const juce::File& configuration)
{
    const auto value = readOption (configuration, "midiin");
    // Digits are compared as a number, so "01" counts too, but "1.0" doesn't.
    return value.equalsIgnoreCase ("true") || (value.isNotEmpty() && value.containsOnly ("0123456789") && value.getIntValue() == 1);
}

const juce::File& ModuleChoice::choose (const Modules& modules, const juce::File& configuration)
{
    if (readType (configuration) == "instrument")
        return modules.instrument;

    return readsMidi (configuration) ? modules.effect : modules.audioEffect;
}
