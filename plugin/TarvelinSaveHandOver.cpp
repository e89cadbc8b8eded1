#include "TarvelinSaveHandOver.h"

#include <thread>

namespace
{
    // The waiting thread looks this often: short against a block period.
    constexpr std::chrono::microseconds pollPeriod { 100 };
}

bool TarvelinSaveHandOver::saveInNextBlock (juce::XmlElement& state, std::chrono::microseconds limit)
{
    waiting.store (&state);
    stage.store (requested);
    const auto deadline = std::chrono::steady_clock::now() + limit;

    while (stage.load() != filled)
    {
        // Withdrawn unless a block has taken it already; that one is nearly done.
        if (std::chrono::steady_clock::now() >= deadline)
        {
            if (int expected = requested; stage.compare_exchange_strong (expected, idle))
            {
                waiting.store (nullptr);
                return false;
            }
        }

        std::this_thread::sleep_for (pollPeriod);
    }

    waiting.store (nullptr);
    stage.store (idle);
    return true;
}

juce::XmlElement* TarvelinSaveHandOver::take() noexcept
{
    if (int expected = requested; stage.load (std::memory_order_relaxed) == requested
                                   && stage.compare_exchange_strong (expected, taken))
        return waiting.load();

    return nullptr;
}

void TarvelinSaveHandOver::finish() noexcept
{
    stage.store (filled);
}
