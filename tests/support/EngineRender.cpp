/*
 * Renders audio through a Pd engine that lives only for the call, writing the output over the
 * input buffer.
 */
#include "EngineRender.h"

#include <pd/Instance.h>

juce::File getBuiltExtraFolder()
{
    return juce::File (TARVELIN_BUILT_MODULE).getParentDirectory().getSiblingFile ("Resources").getChildFile ("extra");
}

juce::AudioBuffer<float> renderWithEngine (const juce::File& patch, juce::AudioBuffer<float> audio, double sampleRate)
{
    constexpr int tick = 64;
    pd::Instance engine;
    engine.addStandardPath (getBuiltExtraFolder().getFullPathName().toStdString());
    engine.prepareDsp (2, 2, sampleRate, tick);
    engine.openPatch (patch.getParentDirectory().getFullPathName().toStdString(), patch.getFileName().toStdString());
    engine.startDsp();

    // Only whole ticks are played: of 100 samples the first 64 are rendered and the last 36 stay
    // as they came in.
    for (int start = 0; start + tick <= audio.getNumSamples(); start += tick)
    {
        // The same pointers serve as input and output, so the buffer needs two channels.
        float* channels[] { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
        engine.processDsp (tick, 2, channels, 2, channels);
    }

    return audio;
}
