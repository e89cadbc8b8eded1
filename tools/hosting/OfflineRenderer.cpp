/*
 * Drives a hosted plug-in block by block and cuts its reported latency off the front of what it
 * produces. The buffer version of render wraps its two buffers in a Stream and hands over to the
 * stream version, which runs prepare, the block loop and release in that order. Each block is
 * filled with input and MIDI, processed in place, and written out shifted by the latency. The play
 * head and the MIDI buffer are members shared by these steps, so one object runs one render at a
 * time.
 */
#include "OfflineRenderer.h"

OfflineRenderer::OfflineRenderer (HostedPlugin& pluginToUse, Settings settingsToUse)
    : plugin (pluginToUse), settings (std::move (settingsToUse))
{
    // An empty list would leave no maximum to take and a division by zero in getBlockSize.
    jassert (! settings.blockSizes.empty());
}

int OfflineRenderer::getMaximumBlockSize() const
{
    return *std::max_element (settings.blockSizes.begin(), settings.blockSizes.end());
}

int OfflineRenderer::getBlockSize (size_t blockNumber) const
{
    // With the sizes 64 and 512, blocks 0, 1 and 2 have 64, 512 and 64 samples.
    return settings.blockSizes[blockNumber % settings.blockSizes.size()];
}

OfflineRenderer::Result OfflineRenderer::render (const juce::AudioBuffer<float>& input,
                                                 const juce::MidiMessageSequence& midiIn,
                                                 const Progress& progress)
{
    juce::AudioBuffer<float> output;
    output.setSize (plugin.getInstance().getTotalNumOutputChannels(), input.getNumSamples());

    const Stream stream { input.getNumSamples(),
                          [&input] (juce::AudioBuffer<float>& block, int numChannels, int start, int count)
                          {
                              // Plug-in inputs beyond the input's own channels stay silent, as the
                              // block was cleared before.
                              for (int channel = 0; channel < std::min (numChannels, input.getNumChannels()); ++channel)
                                  block.copyFrom (channel, 0, input, channel, start, count);
                          },
                          [&output] (const juce::AudioBuffer<float>& block, int blockOffset, int outputStart, int count)
                          {
                              for (int channel = 0; channel < output.getNumChannels(); ++channel)
                                  output.copyFrom (channel, outputStart, block, channel, blockOffset, count);
                          } };

    auto result = render (stream, midiIn, progress);
    result.audio = std::move (output);
    return result;
}

OfflineRenderer::Result OfflineRenderer::render (const Stream& stream, const juce::MidiMessageSequence& midiIn,
                                                 const Progress& progress)
{
    auto& instance = plugin.getInstance();
    prepare();

    Result result;
    // Read only after prepare, because the latency may depend on the sample rate and block size
    // given there.
    result.latency = plugin.readModuleLatency();

    // 1000 samples with a latency of 100 make 1100; in blocks of 512 these start at 0, 512 and
    // 1024.
    const int renderLength = stream.numSamples + result.latency;
    // processBlock takes input and leaves output in the same buffer, so it needs the larger of the
    // two channel counts.
    juce::AudioBuffer<float> block (std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()),
                                    getMaximumBlockSize());
    size_t blockNumber = 0;

    for (int start = 0; start < renderLength; start += block.getNumSamples())
    {
        // Allocated at the largest size above, the buffer is only resized within that memory here.
        // The loop then advances by this block's size.
        block.setSize (block.getNumChannels(), getBlockSize (blockNumber++), false, false, true);

        if (settings.beforeBlock != nullptr)
            settings.beforeBlock (start);

        renderBlock (block, stream, midiIn, start, result);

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
    // Destroyed only after the plug-in has let go of its pointer to it.
    playHead.reset();
}

void OfflineRenderer::renderBlock (juce::AudioBuffer<float>& block, const Stream& stream,
                                   const juce::MidiMessageSequence& midiIn, int start, Result& result)
{
    fillBlock (block, stream, start);
    // In blocks past the input, end lies before start, so no event is sent while the latency is
    // rendered.
    fillMidiBlock (midi, midiIn, start, std::min (start + block.getNumSamples(), stream.numSamples));

    if (playHead.has_value())
        playHead->setBlockStart (start);

    // From here on, midi holds what the plug-in put out instead of the events sent to it.
    plugin.getInstance().processBlock (block, midi);
    writeAlignedOutput (stream, block, start, result.latency);

    // A message from the buffer is stamped with its sample in the block already.
    for (const auto event : midi)
        result.midi.addEvent (event.getMessage().withTimeStamp (std::max (0, start + event.samplePosition - result.latency)));
}

// The first latency samples of the rendered stream are dropped, and what the
// last block renders past the end.
void OfflineRenderer::writeAlignedOutput (const Stream& stream, const juce::AudioBuffer<float>& block, int start, int latency)
{
    // With a latency of 600 and blocks of 512, the first block is skipped whole. The second skips
    // 88 samples and writes its other 424 from output sample 0.
    const int skipped = juce::jlimit (0, block.getNumSamples(), latency - start);
    const int outputStart = start + skipped - latency;
    const int length = std::min (block.getNumSamples() - skipped, stream.numSamples - outputStart);

    if (length > 0)
        stream.writeOutput (block, skipped, outputStart, length);
}

void OfflineRenderer::fillBlock (juce::AudioBuffer<float>& block, const Stream& stream, int start) const
{
    // Removes the previous block's output, which would otherwise be heard as input.
    block.clear();
    const int length = std::min (block.getNumSamples(), stream.numSamples - start);

    if (length > 0)
        stream.readInput (block, plugin.getInstance().getTotalNumInputChannels(), start, length);
}

// The events from start up to (not including) end, placed at their samples in the block.
void OfflineRenderer::fillMidiBlock (juce::MidiBuffer& block, const juce::MidiMessageSequence& sequence, int start, int end)
{
    block.clear();

    // Both the search for the first event and the early break rely on a sequence sorted by time.
    for (int i = sequence.getNextIndexAtTime (start); i < sequence.getNumEvents(); ++i)
    {
        const auto& message = sequence.getEventPointer (i)->message;

        if (message.getTimeStamp() >= end)
            break;

        block.addEvent (message, (int) (message.getTimeStamp() - start));
    }
}
