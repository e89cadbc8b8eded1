#pragma once

#include "HostedPlugin.h"

#include <atomic>
#include <thread>

/*  Plays silence through a hosted plug-in on a thread of its own, block after
    block at the pace of real time, as a host's audio thread does while the
    plug-in's editor is open: the patch gets its parameters and the transport
    on every block. Made and deleted on the message thread; the plug-in is
    prepared for it and released after it.
*/
class AudioThread
{
public:
    explicit AudioThread (HostedPlugin& plugin,
                          double sampleRate = HostedPlugin::defaultSampleRate,
                          int blockSize = HostedPlugin::defaultBlockSize);
    ~AudioThread();

    int getNumBlocks() const noexcept  { return numBlocks; }

private:
    void run();

    juce::AudioPluginInstance& instance;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> stopping { false };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioThread)
};
