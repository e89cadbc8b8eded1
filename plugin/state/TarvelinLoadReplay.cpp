#include "TarvelinLoadReplay.h"

#include <utility>

// A state replaces what came before it but the program chosen just before.
bool TarvelinLoadReplay::stateRestored (const juce::XmlElement& restored)
{
    if (! keeping)
        return false;

    auto copy = std::make_unique<juce::XmlElement> (restored);
    const std::lock_guard<std::mutex> lock (stateLock);

    if (! keeping)
        return false;

    state = std::move (copy);
    programBefore = program.exchange (0);
    return true;
}

/*  A program chosen while the patch opens is either taken by finish() or
    taken back here, never both: the caller then gives it to the open patch.
*/
bool TarvelinLoadReplay::programChosen (int number) noexcept
{
    if (! keeping)
        return false;

    program = number;
    return keeping || program.exchange (0) != number;
}

TarvelinLoadReplay::Kept TarvelinLoadReplay::finish()
{
    const std::lock_guard<std::mutex> lock (stateLock);
    keeping = false;
    return { std::exchange (programBefore, 0), std::move (state), program.exchange (0) };
}
