#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <pd/Instance.h>

#include <initializer_list>
#include <vector>

namespace tarvelin
{

/*  The host's transport, sent to the patch's "playhead" receiver at the start
    of a block: what the host's play head says of the block's first sample.
*/
class Transport
{
public:
    explicit Transport (pd::Instance& instance);

    /** Audio thread; nothing is sent when the host has no play head or it tells nothing. */
    void send (juce::AudioPlayHead* playHead);

private:
    void sendTransportMessage (const char* selector, std::initializer_list<double> values);

    pd::Instance& instance;
    std::vector<pd::Atom> atoms;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Transport)
};

} // namespace tarvelin
