#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <pd/Instance.h>
#include <pd/TickListener.h>

#include <array>
#include <initializer_list>

namespace tarvelin
{

/*  The host's transport, sent to the patch's "playhead" receiver at the start
    of every engine tick: what the host's play head says of the block's first
    sample, moved on to the tick's first sample at the block's tempo and the
    sample rate while the transport plays. A tick that began in the block
    before hears of this block (its tempo, whether it plays), as it holds its
    first sample.
*/
class Transport  : public pd::TickListener
{
public:
    explicit Transport (pd::Instance& instance);

    /** At the host's preparation: the rate the position moves on by. */
    void prepare (double sampleRate) noexcept;

    /** Audio thread, at a block start; nothing is sent when the host has no
        play head or it tells nothing.
    */
    void read (juce::AudioPlayHead* playHead) noexcept;

    void tickStarts (int firstSample) noexcept override;

private:
    void sendTransportMessage (const char* selector, std::initializer_list<double> values) noexcept;

    static constexpr size_t numMessages = 9;

    pd::Instance& instance;
    std::array<pd::Engine::FloatMessage, numMessages> messages;
    size_t numGathered = 0;
    juce::Optional<juce::AudioPlayHead::PositionInfo> block;
    double samplesPerSecond = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Transport)
};

} // namespace tarvelin
