#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/*  A WAV file of 32-bit float samples written in pieces through JUCE's WAV
    format, so that what the plug-in produced is kept exactly and a long file
    needn't be held in memory at once. The file is complete when the writer goes.
*/
class WavWriter
{
public:
    /** Replaces the file with an empty one; fails, naming the file, when it can't. */
    juce::Result open (const juce::File& file, int numChannels, double sampleRate);

    /** Appends count samples of the block's channels from offset. */
    juce::Result write (const juce::AudioBuffer<float>& block, int offset, int count);

private:
    juce::File file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
