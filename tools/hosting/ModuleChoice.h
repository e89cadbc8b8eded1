#pragma once

#include <juce_core/juce_core.h>

/*  Which of the two modules a new plug-in is made from: the instrument module
    for a configuration whose "type" is "instrument", the effect module for any
    other. The configuration is read as the module reads it: the first "type"
    line counts.
*/
class ModuleChoice
{
public:
    struct Modules
    {
        juce::File effect;
        juce::File instrument;
    };

    /** The value of the configuration's first "type" line, or nothing when there is none. */
    static juce::String readType (const juce::File& configuration);

    static const juce::File& choose (const Modules& modules, const juce::File& configuration);
};
