#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/*  Audio files read and written whole (see WavReader and WavWriter). Output
    is WAV with 32-bit float samples, so that what the plug-in produced is kept
    exactly.
*/
class WavFile
{
public:
    struct Audio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
    };

    static juce::Result read (const juce::File& file, Audio& audio);
    static juce::Result write (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);
};
