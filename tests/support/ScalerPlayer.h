#pragma once

#include "ScalerSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/*  Plays the stream of tests/module/Scaler through a plug-in on an audio
    thread of its own, a block at a time with a short pause, and checks every
    block: the stream at the player's gain until a state of the plug-in's own
    is restored, and from then on that plus the gain the patch saved. The
    plug-in is either a processor called as JUCE's VST3 wrapper calls it or a
    plug-in hosted through the module; it must outlive the player.
*/
class ScalerPlayer
{
public:
    static constexpr int blockSize = 256;
    static constexpr double sampleRate = 48000.0;

    /** What went wrong on the players' threads, reported on the test's own. */
    class Faults
    {
    public:
        void add (const std::string& fault)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            faults.push_back (fault);
        }

        std::vector<std::string> take()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return std::move (faults);
        }

    private:
        std::mutex mutex;
        std::vector<std::string> faults;
    };

    /** Sets the gain, prepares the plug-in and starts playing. */
    ScalerPlayer (juce::AudioProcessor& processorToUse, int gainToUse, Faults& faultsToUse)
        : processor (processorToUse), gain (gainToUse), faults (faultsToUse)
    {
        setGain (processor, gain);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~ScalerPlayer()
    {
        stop();
    }

    /** Stops playing; the plug-in stays prepared. */
    void stop()
    {
        if (! thread.joinable())
            return;

        stopping = true;
        thread.join();
    }

    /** Waits until this many blocks have been played and checked; false if they weren't within the time. */
    bool waitForBlocks (int count, std::chrono::seconds timeout = std::chrono::seconds (10)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (numChecked < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::yield();
        }

        return true;
    }

    /** From the thread that saves and restores, while the player plays. */
    void restoreItsOwnState()
    {
        saveAndRestore (processor, processor);
    }

    /** After a restore: plays one block on the calling thread and tells what differs. */
    std::string playAndCompare (int64_t start) const
    {
        return playAndCompare (processor, start, gain, gain);
    }

    int getGain() const noexcept        { return gain; }
    int getNumChecked() const noexcept  { return numChecked; }

    static void setGain (juce::AudioProcessor& processor, int gain)
    {
        processor.getParameters()[0]->setValue ((float) gain / 64.0f);
    }

    static void saveAndRestore (juce::AudioProcessor& from, juce::AudioProcessor& into)
    {
        juce::MemoryBlock state;
        from.getStateInformation (state);
        into.setStateInformation (state.getData(), (int) state.getSize());
    }

    /** Plays one block of the stream from sample start and tells what differs from the patch's answer. */
    static std::string playAndCompare (juce::AudioProcessor& processor, int64_t start, int gain, int restored)
    {
        juce::AudioBuffer<float> buffer (1, blockSize);
        ScalerSignal::fill (buffer, start);

        if (! playBlock (processor, buffer))
            return "suspended";

        return ScalerSignal::compare (buffer, start, gain, restored);
    }

private:
    /*  As JUCE's VST3 wrapper plays a block: under the callback lock, and
        silence while suspended. A plug-in hosted through the module does the
        same inside: its block is silent while its state is restored.
    */
    static bool playBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (processor.getCallbackLock());

        if (processor.isSuspended())
            return false;

        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, buffer.getNumSamples()) > 0.0f;
    }

    void run()
    {
        bool restored = false;

        for (int64_t start = 0; ! stopping; start += blockSize)
        {
            juce::AudioBuffer<float> buffer (1, blockSize);
            ScalerSignal::fill (buffer, start);

            if (playBlock (processor, buffer))
            {
                restored = restored || ScalerSignal::compare (buffer, start, gain, gain).empty();

                if (const auto fault = ScalerSignal::compare (buffer, start, gain, restored ? gain : 0); ! fault.empty())
                    faults.add ("player of gain " + std::to_string (gain) + ": " + fault);

                ++numChecked;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    juce::AudioProcessor& processor;
    const int gain;
    Faults& faults;
    std::atomic<bool> stopping { false };
    std::atomic<int> numChecked { 0 };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (ScalerPlayer)
};
