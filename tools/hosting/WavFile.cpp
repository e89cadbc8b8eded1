/*
 * Reads or writes an audio file in one call, through a WavReader or WavWriter that lives only for
 * that call.
 */
#include "WavFile.h"

#include "WavReader.h"
#include "WavWriter.h"

juce::Result WavFile::read (const juce::File& file, Audio& audio)
{
    WavReader reader;

    if (const auto opened = reader.open (file); opened.failed())
        return opened;

    audio.sampleRate = reader.getSampleRate();
    // Comes before the read, which fills no more channels than the buffer has and needs room for
    // every sample.
    audio.samples.setSize (reader.getNumChannels(), reader.getNumSamples());
    return reader.read (audio.samples, reader.getNumChannels(), 0, reader.getNumSamples());
}

juce::Result WavFile::write (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    WavWriter writer;

    if (const auto opened = writer.open (file, samples.getNumChannels(), sampleRate); opened.failed())
        return opened;

    return writer.write (samples, 0, samples.getNumSamples());
}
