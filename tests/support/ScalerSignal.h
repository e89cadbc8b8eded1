#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>

/*  The mono stream that the tests play through tests/module/Scaler, and what
    that patch makes of it: the input times the gain parameter (0 to 64) over
    64, plus the number the patch was last given back by a restored state over
    128. Every value is a multiple of 2^-16 within the float's precision, so
    the patch's arithmetic is exact and its output is compared sample for
    sample.
*/
struct ScalerSignal
{
    /** Sample n of the stream: multiples of 1/1024 from -1 to 1. */
    static float input (int64_t n)
    {
        return (float) ((n * 37) % 2049 - 1024) / 1024.0f;
    }

    static float output (float in, int gain, int restored)
    {
        return in * ((float) gain / 64.0f) + (float) restored / 128.0f;
    }

    /** Channel 0 gets the stream from sample start on; the other channels silence. */
    static void fill (juce::AudioBuffer<float>& buffer, int64_t start)
    {
        buffer.clear();

        if (buffer.getNumChannels() > 0)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (0, i, input (start + i));
    }

    /** Empty when channel 0 holds what the patch makes of the stream from
        sample start on; otherwise the first sample that differs.
    */
    static std::string compare (const juce::AudioBuffer<float>& buffer, int64_t start, int gain, int restored)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto expected = output (input (start + i), gain, restored);

            if (buffer.getSample (0, i) != expected)
                return "sample " + std::to_string (start + i) + " is " + std::to_string (buffer.getSample (0, i))
                         + " instead of " + std::to_string (expected) + " (gain " + std::to_string (gain)
                         + ", restored " + std::to_string (restored) + ")";
        }

        return {};
    }
};
