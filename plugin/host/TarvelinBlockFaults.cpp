/*
 * Each fault has one slot, which goes from idle to raised in raise(), to told in takeTexts() and
 * back to idle in rearm(), so a fault that comes back in every block gives one text until the next
 * rearm(). The numbers wait in the slot's atomics, and the strings are built from them only in
 * takeTexts().
 */
#include "TarvelinBlockFaults.h"

#include <pd/MidiScheduler.h>

bool TarvelinBlockFaults::raise (Fault fault, int first, int second, int third) noexcept
{
    auto& slot = slots[(size_t) fault];

    // A slot already raised or told keeps the numbers of its first raise.
    if (slot.state.load (std::memory_order_acquire) != idle)
        return false;

    slot.numbers[0].store (first, std::memory_order_relaxed);
    slot.numbers[1].store (second, std::memory_order_relaxed);
    slot.numbers[2].store (third, std::memory_order_relaxed);
    // Stored last, with release: the exchange in takeTexts() that finds the slot raised then also
    // sees the three numbers.
    slot.state.store (raised, std::memory_order_release);
    return true;
}

// A fault still waiting to be told stays: it is told once, not lost.
void TarvelinBlockFaults::rearm() noexcept
{
    for (auto& slot : slots)
    {
        auto wasTold = (int) told;
        slot.state.compare_exchange_strong (wasTold, idle, std::memory_order_acq_rel);
    }
}

std::vector<std::string> TarvelinBlockFaults::takeTexts()
{
    std::vector<std::string> texts;

    // The index is the Fault's own value, so the texts come in the order of the enum, not of
    // raising.
    for (size_t i = 0; i < numFaults; ++i)
    {
        auto wasRaised = (int) raised;

        // Only one caller can win this exchange, so a text is never given out twice.
        if (slots[i].state.compare_exchange_strong (wasRaised, told, std::memory_order_acq_rel))
            texts.push_back (describe ((Fault) i, slots[i]));
    }

    return texts;
}

std::string TarvelinBlockFaults::describe (Fault fault, const Slot& slot)
{
    const auto number = [&slot] (size_t i) { return std::to_string (slot.numbers[i].load (std::memory_order_relaxed)); };

    switch (fault)
    {
        case Fault::unpreparedBlock:
            return "tarvelin audio block before prepareToPlay: the output is silent until the host prepares the plug-in.";
        case Fault::missingChannels:
            return "tarvelin audio block of " + number (0) + " channels for " + number (1) + " input and " + number (2)
                     + " output channels: the missing inputs are silent and the missing outputs are lost.";
        case Fault::fullMidiStore:
            return "tarvelin more than " + std::to_string (pd::MidiScheduler::storeCapacity)
                     + " MIDI events wait for their ticks: the oldest reach the patch early.";
        case Fault::misplacedMidi:
            return "tarvelin MIDI event at sample " + number (0) + " of a block of " + number (1)
                     + " samples: it is played at sample " + number (2) + ".";
    }

    return {};
}
