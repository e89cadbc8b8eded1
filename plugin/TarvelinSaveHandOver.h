#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>

/*  A state to be saved by the audio thread at the start of a block, for a
    host thread that waits for it a bounded time. The waiting thread owns the
    state; the audio thread fills it only between take and finish.
*/
class TarvelinSaveHandOver
{
public:
    TarvelinSaveHandOver() = default;

    /** Host thread: true when a block filled the state within the limit.
        False leaves nothing pending: no block touches the state afterwards.
    */
    bool saveInNextBlock (juce::XmlElement& state, std::chrono::microseconds limit);

    /** Audio thread: the state waiting to be filled, or null. */
    juce::XmlElement* take() noexcept;

    /** Audio thread: the state taken is filled. */
    void finish() noexcept;

private:
    enum Stage { idle, requested, taken, filled };

    std::atomic<int> stage { idle };
    std::atomic<juce::XmlElement*> waiting { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinSaveHandOver)
};
