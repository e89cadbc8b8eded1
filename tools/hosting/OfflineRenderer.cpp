#include "OfflineRenderer.h"

OfflineRenderer::OfflineRenderer (HostedPlugin& pluginToUse, Settings settingsToUse)
    : plugin (pluginToUse), settings (std::move (settingsToUse))
{
    jassert (! settings.blockSizes.empty());
}

int OfflineRenderer::getMaximumBlockSize() const
{
    return *std::max_element (settings.blockSizes.begin(), settings.blockSizes.end());
}

int OfflineRenderer::getBlockSize (size_t blockNumber) const
{
    return settings.blockSizes[blockNumber % settings.blockSizes.size()];
}

OfflineRenderer::Result OfflineRenderer::render (const juce::AudioBuffer<float>& input,
                                                 const juce::MidiMessageSequence& midiIn,
                                                 const Progress& progress)
{
    auto& instance = plugin.getInstance();
    prepare();

    Result result;
    result.latency = plugin.readModuleLatency();
    result.audio.setSize (instance.getTotalNumOutputChannels(), input.getNumSamples());

    const int renderLength = input.getNumSamples() + result.latency;
    juce::AudioBuffer<float> block (std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()),
                                    getMaximumBlockSize());
    size_t blockNumber = 0;

    for (int start = 0; start < renderLength; start += block.getNumSamples())
    {
        block.setSize (block.getNumChannels(), getBlockSize (blockNumber++), false, false, true);
        renderBlock (block, input, midiIn, start, result);

        if (progress != nullptr)
            progress (std::min (1.0, (double) (start + block.getNumSamples()) / renderLength));
    }

    result.latencyAtEnd = plugin.readModuleLatency();
    release();
    return result;
}

void OfflineRenderer::prepare()
{
    auto& instance = plugin.getInstance();

    if (settings.transport.has_value())
        playHead.emplace (*settings.transport, settings.sampleRate);

    instance.setPlayHead (playHead.has_value() ? &*playHead : nullptr);
    instance.setNonRealtime (true);
    instance.prepareToPlay (settings.sampleRate, getMaximumBlockSize());
}

void OfflineRenderer::release()
{
    auto& instance = plugin.getInstance();
    instance.releaseResources();
    instance.setNonRealtime (false);
    instance.setPlayHead (nullptr);
    playHead.reset();
}

void OfflineRenderer::renderBlock (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input,
                                   const juce::MidiMessageSequence& midiIn, int start, Result& result)
{
    fillBlock (block, input, start);
    fillMidiBlock (midi, midiIn, start, std::min (start + block.getNumSamples(), input.getNumSamples()));

    if (playHead.has_value())
        playHead->setBlockStart (start);

    plugin.getInstance().processBlock (block, midi);
    keepAlignedOutput (result, block, start);

    for (const auto event : midi)
        result.midi.addEvent (event.getMessage(), std::max (0, start + event.samplePosition - result.latency));
}

// The first latency samples of the rendered stream are dropped, and what the
// last block renders past the end.
void OfflineRenderer::keepAlignedOutput (Result& result, const juce::AudioBuffer<float>& block, int start)
{
    const int skipped = juce::jlimit (0, block.getNumSamples(), result.latency - start);
    const int outputStart = start + skipped - result.latency;
    const int length = std::min (block.getNumSamples() - skipped, result.audio.getNumSamples() - outputStart);

    if (length <= 0)
        return;

    for (int channel = 0; channel < result.audio.getNumChannels(); ++channel)
        result.audio.copyFrom (channel, outputStart, block, channel, skipped, length);
}

void OfflineRenderer::fillBlock (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input, int start) const
{
    block.clear();
    const int numChannels = std::min (input.getNumChannels(), plugin.getInstance().getTotalNumInputChannels());
    const int length = std::min (block.getNumSamples(), input.getNumSamples() - start);

    if (length > 0)
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);
}

// The events from start up to (not including) end, placed at their samples in the block.
void OfflineRenderer::fillMidiBlock (juce::MidiBuffer& block, const juce::MidiMessageSequence& sequence, int start, int end)
{
    block.clear();

    for (int i = sequence.getNextIndexAtTime (start); i < sequence.getNumEvents(); ++i)
    {
        const auto& message = sequence.getEventPointer (i)->message;

        if (message.getTimeStamp() >= end)
            break;

        block.addEvent (message, (int) (message.getTimeStamp() - start));
    }
}
