#pragma once

#include <juce_events/juce_events.h>

#include <type_traits>

namespace juce
{
    // JUCE's own Linux message loop step (juce_events), which it declares where it needs it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace tarvelin
{

/*  JUCE's message loop on a thread of its own, for a host that runs none
    for the plug-in: the processor's timers (the host notifier's deliveries,
    the patch watcher) need one. Shared by the instances of the module
    (juce::SharedResourcePointer): started with the first, stopped with the last.
*/
class Lv2MessageThread  : private juce::Thread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread() override;

    /** Runs the function on JUCE's message thread and waits for it. */
    template <typename Function>
    static void call (Function&& function)
    {
        juce::MessageManager::getInstance()->callFunctionOnMessageThread ([] (void* f) -> void*
        {
            (*static_cast<std::remove_reference_t<Function>*> (f))();
            return nullptr;
        }, &function);
    }

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2MessageThread)
};

} // namespace tarvelin
