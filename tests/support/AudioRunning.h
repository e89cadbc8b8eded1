/*
 * Drives a processor from a background thread for the lifetime of one object: the constructor
 * prepares it and starts the loop, the destructor ends the loop and releases the processor. The
 * stop flag and the block counter are atomic because both threads use them.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// Runs the processor's blocks on a thread of its own, under the callback lock
// and only while processing isn't suspended, as the host's wrapper does, until
// it goes.
class AudioRunning
{
public:
    explicit AudioRunning (juce::AudioProcessor& processorToRun)
        : processor (processorToRun)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioRunning()
    {
        stopping = true;
        // Joined before releaseResources, so that no block is still running when the resources go.
        thread.join();
        processor.releaseResources();
    }

    int getNumBlocks() const noexcept  { return numBlocks; }

private:
    static constexpr int blockSize = 64;

    void run()
    {
        const auto channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        // With 0 inputs and 2 outputs the buffer has 2 channels; without any channels it still has
        // 1.
        juce::AudioBuffer<float> buffer (std::max (channels, 1), blockSize);
        juce::MidiBuffer midi;

        while (! stopping)
        {
            buffer.clear();
            midi.clear();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }
            // Rounds skipped by a suspension count too.
            ++numBlocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};
