#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  The transport of an offline render: a tempo in 4/4 and whether the song
    plays. While it plays, the position follows the rendered samples; stopped,
    it stays at the start.
*/
class RenderPlayHead  : public juce::AudioPlayHead
{
public:
    struct Transport
    {
        double bpm = 120.0;
        bool playing = false;
    };

    RenderPlayHead (Transport transport, double sampleRate);

    /** Moves the position to the start of the next block. */
    void setBlockStart (juce::int64 sample) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const Transport transport;
    const double sampleRate;
    juce::int64 blockStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderPlayHead)
};
