/*
 * Turns a sample position into the musical position a plug-in asks for; setBlockStart has to come
 * before each block, as getPosition works from what it stored.
 */
#include "RenderPlayHead.h"

namespace
{
    constexpr int beatsPerBar = 4;
}

RenderPlayHead::RenderPlayHead (Transport transportToUse, double rate)
    : transport (transportToUse), sampleRate (rate)
{
}

void RenderPlayHead::setBlockStart (juce::int64 sample) noexcept
{
    blockStart = transport.playing ? sample : 0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    // At 120 bpm and 48000 Hz, sample 120000 is 2.5 s or 5 quarter notes: the last bar began at
    // floor(5 / 4) * 4 = 4, and the bar count is 1.
    const auto seconds = (double) blockStart / sampleRate;
    const auto quarterNotes = seconds * transport.bpm / 60.0;

    PositionInfo position;
    position.setBpm (transport.bpm);
    position.setTimeSignature (TimeSignature { beatsPerBar, 4 });
    position.setIsPlaying (transport.playing);
    position.setTimeInSamples (blockStart);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (quarterNotes);
    position.setPpqPositionOfLastBarStart (std::floor (quarterNotes / beatsPerBar) * beatsPerBar);
    position.setBarCount ((juce::int64) std::floor (quarterNotes / beatsPerBar));
    return position;
}
