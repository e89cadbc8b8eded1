#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <thread>

/*  Work for the audio thread to do at the start of a block on an object that
    another thread owns and waits for a bounded time: a state to be saved, a
    patch opened again to be swapped in. The waiting thread owns the object;
    the audio thread uses it only between take and finish. Neither side
    allocates or takes a lock.
*/
template <typename Work>
class TarvelinBlockHandOver
{
public:
    TarvelinBlockHandOver() = default;

    /** Waiting thread: true when a block did the work within the limit.
        False leaves nothing pending: no block touches the object afterwards.
    */
    bool doInNextBlock (Work& work, std::chrono::microseconds limit)
    {
        waiting.store (&work);
        stage.store (requested);
        const auto deadline = std::chrono::steady_clock::now() + limit;

        while (stage.load() != done)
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

    /** Audio thread: the object waiting for its work, or null. */
    Work* take() noexcept
    {
        if (int expected = requested; stage.load (std::memory_order_relaxed) == requested
                                       && stage.compare_exchange_strong (expected, taken))
            return waiting.load();

        return nullptr;
    }

    /** Audio thread: the work on the object taken is done. */
    void finish() noexcept
    {
        stage.store (done);
    }

private:
    enum Stage { idle, requested, taken, done };

    // The waiting thread looks this often: short against a block period.
    static constexpr std::chrono::microseconds pollPeriod { 100 };

    std::atomic<int> stage { idle };
    std::atomic<Work*> waiting { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinBlockHandOver)
};
