#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/*  An audio file read in pieces through JUCE's audio formats, so that a long
    file needn't be held in memory at once.
*/
class WavReader
{
public:
    /** Fails, naming the file, when it can't be read or is too long. */
    juce::Result open (const juce::File& file);

    int getNumChannels() const noexcept  { return (int) reader->numChannels; }
    int getNumSamples() const noexcept   { return (int) reader->lengthInSamples; }
    double getSampleRate() const noexcept  { return reader->sampleRate; }
    const juce::File& getFile() const noexcept  { return file; }

    /** Reads count samples of the file from start into the block's first
        channels at 0, at most numChannels of them; other channels are left
        as they are.
    */
    juce::Result read (juce::AudioBuffer<float>& block, int numChannels, int start, int count);

private:
    juce::File file;
    std::unique_ptr<juce::AudioFormatReader> reader;
};
