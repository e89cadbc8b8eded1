#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/*  What Debian's own Pd plays from a patch, with Debian's builds of the
    libraries the engine has built in (pd-cyclone, pd-zexy, pd-iemlib,
    pd-list-abs): the patch, whose output is its one [dac~ 1 2], is copied into
    the folder with a recorder in that object's place and run by `pd -batch`
    at 48000 Hz from its first tick. Two channels; empty when Pd
    could not be run or wrote nothing.
*/
juce::AudioBuffer<float> renderWithPdBatch (const juce::File& patch, int numSamples, const juce::File& folder);
