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

    /** The audio thread's turn for one block; a real-time block gets none
        while another thread works on the engine.
    */
    class BlockTurn
    {
    public:
        BlockTurn (TarvelinEngineAccess& access, bool mayWait) noexcept;
        ~BlockTurn();

        explicit operator bool() const noexcept  { return owns; }

    private:
        juce::SpinLock& engine;
        const bool owns;

        JUCE_DECLARE_NON_COPYABLE (BlockTurn)
    };

    /** Another thread's turn: waits for the block in progress to end. */
    class Turn
    {
    public:
        explicit Turn (TarvelinEngineAccess& access) noexcept;
        ~Turn();

    private:
        juce::SpinLock& engine;

        JUCE_DECLARE_NON_COPYABLE (Turn)
    };

    /** Another thread's turn when the engine is free at once. */
    class TryTurn
    {
    public:
        explicit TryTurn (TarvelinEngineAccess& access) noexcept;
        ~TryTurn();

        explicit operator bool() const noexcept  { return owns; }

    private:
        juce::SpinLock& engine;
        const bool owns;

        JUCE_DECLARE_NON_COPYABLE (TryTurn)
    };

private:
    juce::SpinLock engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEngineAccess)
};
