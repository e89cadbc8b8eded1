#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

/*  What a block finds wrong in the host's calls, told in the console once per
    preparation. The audio thread only raises a fault, with the numbers its
    text needs, and never allocates; the text is written later, off it.
*/
class TarvelinBlockFaults
{
public:
    enum class Fault { unpreparedBlock, missingChannels, fullMidiStore, misplacedMidi };

    TarvelinBlockFaults() = default;

    /** Audio thread. True when the fault is new: its text then waits for takeTexts(). */
    bool raise (Fault fault, int first = 0, int second = 0, int third = 0) noexcept;

    /** A new preparation: the faults already told may be raised again. */
    void rearm() noexcept;

    /** The texts of the faults raised since the last call, which are then told. */
    std::vector<std::string> takeTexts();

private:
    enum State { idle, raised, told };

    struct Slot
    {
        std::atomic<int> state { idle };
        std::array<std::atomic<int>, 3> numbers {};   // written only while idle, by the audio thread
    };

    static std::string describe (Fault fault, const Slot& slot);

    static constexpr size_t numFaults = 4;
    std::array<Slot, numFaults> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinBlockFaults)
};
