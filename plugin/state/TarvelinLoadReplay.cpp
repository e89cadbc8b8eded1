#include "TarvelinLoadReplay.h"

// A state replaces what a program chosen before it did.
void TarvelinLoadReplay::stateRestored (const juce::XmlElement& restored)
{
    if (! keeping)
        return;

    auto copy = std::make_unique<juce::XmlElement> (restored);
    const std::lock_guard<std::mutex> lock (stateLock);

    if (! keeping)
        return;

    state = std::move (copy);
    program = 0;
}

void TarvelinLoadReplay::programChosen (int number) noexcept
{
    if (keeping)
        program = number;
}

TarvelinLoadReplay::Kept TarvelinLoadReplay::finish()
{
    const std::lock_guard<std::mutex> lock (stateLock);
    keeping = false;
    return { std::move (state), program.exchange (0) };
}
