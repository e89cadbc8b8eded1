/*
 * Opens an audio file with whichever of JUCE's basic formats recognises it and reads ranges of it
 * as floats; open has to succeed before read or the getters for its properties, which use the
 * reader unchecked.
 */
#include "WavReader.h"

#include <limits>

juce::Result WavReader::open (const juce::File& fileToRead)
{
    file = fileToRead;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    reader.reset (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("Can't read the audio file " + file.getFullPathName());

    // Positions and counts are int here; below this limit getNumSamples can cast the length
    // without loss.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("The audio file is too long: " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result WavReader::read (juce::AudioBuffer<float>& block, int numChannels, int start, int count)
{
    const int channels = std::min ({ numChannels, getNumChannels(), block.getNumChannels() });

    if (channels <= 0 || count <= 0)
        return juce::Result::ok();

    if (! reader->read (block.getArrayOfWritePointers(), channels, start, count))
        return juce::Result::fail ("Can't read the samples of " + file.getFullPathName());

    return juce::Result::ok();
}
