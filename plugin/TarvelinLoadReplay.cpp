#include "TarvelinLoadReplay.h"

// A state replaces what a program chosen before it did.
void TarvelinLoadReplay::stateRestored (const juce::XmlElement& restored)
{
    if (! keeping)
        return;

    state = std::make_unique<juce::XmlElement> (restored);
    program = 0;
}

void TarvelinLoadReplay::programChosen (int number) noexcept
{
    if (keeping)
        program = number;
}

TarvelinLoadReplay::Kept TarvelinLoadReplay::finish()
{
    keeping = false;
    return { std::move (state), program.exchange (0) };
}
