#pragma once

#include "configuration/TarvelinEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/Engine.h>

namespace tarvelin
{

/*  The buses the configuration declares: which of the host's layouts the
    plug-in takes, and what the patch is told of them. (What the host is
    offered is the processor's: JUCE keeps that type to its processors.)
*/
class BusLayouts
{
public:
    static bool isSupported (const TarvelinEnvironment& environment, const juce::AudioProcessor::BusesLayout& layout);

    /** The channels and buses the host prepared, told to the patch of that engine. */
    static void describeToPatch (const juce::AudioProcessor& processor, pd::Engine& target);

private:
    static void describeBusToPatch (pd::Engine& target, const juce::AudioProcessor::Bus& bus, const char* selector);

    BusLayouts() = delete;
};

} // namespace tarvelin
