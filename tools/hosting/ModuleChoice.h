#pragma once

#include <juce_core/juce_core.h>

/*  Which of the modules a new plug-in is made from: the instrument module for
    a configuration whose "type" is "instrument", the effect module for an
    effect that takes MIDI ("midiin 1"), the audio effect module, without the
    parameters that stand for MIDI controllers, for any other. The
    configuration is read as the module reads it: the first line of an option
    counts.
*/
class ModuleChoice
{
public:
    struct Modules
    {
        juce::File effect;
        juce::File instrument;
        juce::File audioEffect;
    };

    /** The value of the configuration's first line of that option, or nothing when there is none. */
    static juce::String readOption (const juce::File& configuration, const juce::String& option);

    /** The value of the configuration's first "type" line, or nothing when there is none. */
    static juce::String readType (const juce::File& configuration)  { return readOption (configuration, "type"); }

    /** Whether the configuration's first "midiin" line says 1 (or true), as the module reads it. */
    static bool readsMidi (const juce::File& configuration);

    static const juce::File& choose (const Modules& modules, const juce::File& configuration);
};
