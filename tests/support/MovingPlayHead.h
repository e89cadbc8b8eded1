#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport at 120 bpm that plays on; the caller moves its position.
class MovingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeInSamples (position);
        info.setPpqPosition ((double) position / 24000.0);
        return info;
    }

    int64_t position = 0;
};
