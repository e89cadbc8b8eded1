#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

/*  What a patch plays in an engine of the test's own process, driven directly:
    prepared at the rate before the patch opens, as Pd opens a patch, with the
    built module's extra folder on its standard path. Two channels in and out,
    in ticks of 64 samples.
*/
juce::AudioBuffer<float> renderWithEngine (const juce::File& patch, juce::AudioBuffer<float> audio, double sampleRate);

/** Where the built module's bundle keeps Pd's extra abstractions. */
juce::File getBuiltExtraFolder();

inline void expectSameRender (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                << "channel " << channel << ", sample " << i;
}
