/*
 * Feeds a plug-in empty blocks from a thread that lives as long as the object.
 */
#include "AudioThread.h"

#include <chrono>

AudioThread::AudioThread (HostedPlugin& plugin, double sampleRateToUse, int blockSizeToUse)
    : instance (plugin.getInstance()),
      sampleRate (sampleRateToUse),
      blockSize (blockSizeToUse)
{
    instance.prepareToPlay (sampleRate, blockSize);
    thread = std::thread ([this] { run(); });
}

AudioThread::~AudioThread()
{
    stopping = true;
    // Joined before the resources are released, so no block is still being processed then.
    thread.join();
    instance.releaseResources();
}

void AudioThread::run()
{
    using Clock = std::chrono::steady_clock;
    const auto blockDuration = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
    juce::AudioBuffer<float> buffer (std::max ({ 1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() }), blockSize);
    juce::MidiBuffer midi;
    auto nextBlock = Clock::now();

    while (! stopping)
    {
        buffer.clear();
        midi.clear();
        instance.processBlock (buffer, midi);
        ++numBlocks;

        // Counted from the previous deadline, not from now, so processing time adds no drift: 480
        // samples at 48000 Hz stay 10 ms apart.
        nextBlock += blockDuration;
        std::this_thread::sleep_until (nextBlock);
    }
}
