/*
 * Runs JUCE's message loop on its own thread; the constructor waits until that thread is the
 * message thread, or for ten seconds.
 */
#include "Lv2MessageThread.h"

namespace tarvelin
{

Lv2MessageThread::Lv2MessageThread()  : juce::Thread ("Tarvelin LV2 messages")
{
    startThread();
    started.wait (10000);
}

Lv2MessageThread::~Lv2MessageThread()
{
    signalThreadShouldExit();
    stopThread (-1);
}

void Lv2MessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    // The dispatch returns when nothing is pending, so the exit flag is checked again after a
    // millisecond.
    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

} // namespace tarvelin
