#pragma once

#include "ScalerSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/*  Calls a plug-in as a host would, playing the stream of tests/module/Scaler
    into channel 0 and keeping what came out since the last preparation. The
    plug-in is a processor or a plug-in hosted through the module; the
    function tells the latency it reports now.
*/
class ScalerHost
{
public:
    ScalerHost (juce::AudioProcessor& processorToUse, int gainToUse, std::function<int()> readLatencyToUse)
        : processor (processorToUse), gain (gainToUse), readLatency (std::move (readLatencyToUse)) {}

    void prepare (double sampleRate, int maximumBlockSize)
    {
        processor.prepareToPlay (sampleRate, maximumBlockSize);
        sent = 0;
        received.clear();
    }

    void release()  { processor.releaseResources(); }

    /** Asks for a main input and a main output bus of these layouts; false when the plug-in refuses. */
    bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return processor.setBusesLayout (layout);
    }

    void play (int numSamples, int numChannels = 1)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        ScalerSignal::fill (buffer, sent);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        lastBlock = juce::AudioBuffer<float> (buffer);

        // Without channels nothing of the stream goes in or comes out.
        if (numChannels == 0)
            return;

        received.insert (received.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
        sent += numSamples;
    }

    void playBlocks (int numBlocks, int numSamples)
    {
        for (int i = 0; i < numBlocks; ++i)
            play (numSamples);
    }

    /** Empty when every sample since the preparation is the patch's answer
        to the stream, late by the latency reported: silence before it.
    */
    std::string compareWithPatch (int64_t from = 0) const
    {
        const int latency = readLatency();

        for (auto n = (size_t) from; n < received.size(); ++n)
        {
            const auto expected = (int64_t) n < latency ? 0.0f : ScalerSignal::output (ScalerSignal::input ((int64_t) n - latency), gain, 0);

            if (received[n] != expected)
                return "sample " + std::to_string (n) + " is " + std::to_string (received[n]) + " instead of "
                         + std::to_string (expected) + " with a latency of " + std::to_string (latency);
        }

        return {};
    }

    /** Empty when every sample since the preparation is the stream itself: nothing played it. */
    std::string compareWithStream() const
    {
        for (size_t n = 0; n < received.size(); ++n)
            if (received[n] != ScalerSignal::input ((int64_t) n))
                return "sample " + std::to_string (n) + " is not the stream's";

        return {};
    }

    /** Empty when every sample of the last block's channels is 0. */
    std::string compareLastBlockWithSilence() const
    {
        for (int channel = 0; channel < lastBlock.getNumChannels(); ++channel)
            for (int i = 0; i < lastBlock.getNumSamples(); ++i)
                if (lastBlock.getSample (channel, i) != 0.0f)
                    return "channel " + std::to_string (channel) + " sample " + std::to_string (i) + " is not silent";

        return {};
    }

    int64_t getNumReceived() const  { return (int64_t) received.size(); }

    juce::AudioProcessor& processor;

private:
    const int gain;
    const std::function<int()> readLatency;
    int64_t sent = 0;
    std::vector<float> received;
    juce::AudioBuffer<float> lastBlock;

    JUCE_DECLARE_NON_COPYABLE (ScalerHost)
};
