#pragma once

#include <juce_core/juce_core.h>

/*  Who may talk to the engine right now. While the host processes in real
    time only the audio thread does, and it never waits for the right: a
    block that finds another thread working on the engine leaves the engine
    alone. Offline, a block may wait. Other threads wait for a block to end,
    or try without waiting.
*/
class TarvelinEngineAccess
{
public:
    TarvelinEngineAccess() = default;

    /** A thread's turn on the engine for the life of the scope: it waits for
        the thread working on it now, or gets no turn when it may not wait.
    */
    class Turn
    {
    public:
        explicit Turn (TarvelinEngineAccess& access, bool mayWait = true) noexcept;
        ~Turn();

        explicit operator bool() const noexcept  { return owns; }

    private:
        juce::SpinLock& engine;
        const bool owns;

        JUCE_DECLARE_NON_COPYABLE (Turn)
    };

private:
    juce::SpinLock engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEngineAccess)
};
