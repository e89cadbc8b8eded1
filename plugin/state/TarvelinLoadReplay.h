#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

/*  What the host gave the patch before its first preparation: the last state
    restored, and a program chosen after it. A patch opened again at the host's
    rate is given the same again, in that order. From the first preparation on
    nothing is kept.

    A state may be restored on another thread than the one that prepares; a
    program may be chosen on any thread, the audio one too, so it is kept
    without a lock.
*/
class TarvelinLoadReplay
{
public:
    TarvelinLoadReplay() = default;

    void stateRestored (const juce::XmlElement& state);
    void programChosen (int number) noexcept;

    /** Stops keeping and hands over what was kept. */
    struct Kept
    {
        std::unique_ptr<juce::XmlElement> state;
        int program = 0;    // from 1; 0 when none was chosen after the state
    };

    Kept finish();

private:
    std::atomic<bool> keeping { true };
    std::mutex stateLock;
    std::unique_ptr<juce::XmlElement> state;
    std::atomic<int> program { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinLoadReplay)
};
