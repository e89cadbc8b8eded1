#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

/*  What the host gave before the patch opened: the last state restored, the
    program chosen just before it and one chosen after it. The patch, once
    open, is given them in that order; from then on nothing is kept and the
    callers give the patch what the host gives.

    A state is restored, and the patch opened, under the engine work lock; a
    program may be chosen on any thread, the audio one too, so it is kept
    without a lock.
*/
class TarvelinLoadReplay
{
public:
    TarvelinLoadReplay() = default;

    /** True while the patch has not opened yet. */
    bool isKeeping() const noexcept  { return keeping; }

    /** Returns true when the state was kept for the patch still to open. */
    bool stateRestored (const juce::XmlElement& state);

    /** Returns true when the program was kept for the patch still to open. */
    bool programChosen (int number) noexcept;

    /** While the patch has not opened and no program was chosen after the
        last state restored (if any), what the patch would save is what that
        state holds of it: nothing, when the host restored none.
    */
    bool canAnswerSave() const noexcept  { return keeping && program == 0; }

    /** The last state restored, or nullptr; under the engine work lock. */
    const juce::XmlElement* getState() const noexcept  { return state.get(); }

    /** Stops keeping and hands over what was kept. */
    struct Kept
    {
        int programBefore = 0;   // from 1; 0 when none was chosen just before the state
        std::unique_ptr<juce::XmlElement> state;
        int program = 0;    // from 1; 0 when none was chosen after the state
    };

    Kept finish();

private:
    std::atomic<bool> keeping { true };
    std::mutex stateLock;
    int programBefore = 0;
    std::unique_ptr<juce::XmlElement> state;
    std::atomic<int> program { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinLoadReplay)
};
