/*
 * Gathers changes as one flag per parameter, so several changes between two echoes are told once,
 * with the latest value.
 */
#include "TarvelinParameterEcho.h"

void TarvelinParameterEcho::setNumParameters (int numParameters)
{
    size = std::max (0, numParameters);
    changed = std::make_unique<std::atomic<bool>[]> ((size_t) size);
}

void TarvelinParameterEcho::markChanged (int index) noexcept
{
    if (index >= 0 && index < size)
        changed[(size_t) index].store (true, std::memory_order_release);
}

void TarvelinParameterEcho::echo (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // The flag is cleared before the value is read: a change marked meanwhile is told by the next
    // echo.
    for (int i = 0; i < std::min (size, parameters.size()); ++i)
        if (changed[(size_t) i].exchange (false, std::memory_order_acq_rel))
            parameters[i]->sendValueChangedMessageToListeners (parameters[i]->getValue());
}
