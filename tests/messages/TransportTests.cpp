#include "RecordingInstance.h"
#include "messages/Transport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
    // A host's play head that tells what it is given, or no position at all.
    class FixedPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit FixedPlayHead (std::optional<PositionInfo> positionToTell)  : position (positionToTell) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (position.has_value())
                return *position;

            return {};
        }

    private:
        std::optional<PositionInfo> position;
    };

    // The patch sends on what "playhead" gets to "tarvelin", where the instance writes it down.
    std::vector<std::string> sendThrough (juce::AudioPlayHead* playHead)
    {
        RecordingInstance engine ("transport.pd");
        tarvelin::Transport transport (engine);
        transport.send (playHead);
        return engine.takeEvents();
    }
}

TEST (Transport, EveryFieldTheHostTellsReachesThePatchInOrder)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setIsRecording (false);
    info.setIsLooping (true);
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 8.0 });
    info.setEditOriginTime (1.5);
    info.setFrameRate (juce::AudioPlayHead::fps25);
    info.setBpm (90.0);
    info.setPpqPositionOfLastBarStart (12.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
    info.setPpqPosition (13.5);
    info.setTimeInSamples (48000);
    info.setTimeInSeconds (1.0);
    FixedPlayHead playHead (info);

    const std::vector<std::string> expected
    {
        "message tarvelin playing 1",
        "message tarvelin recording 0",
        "message tarvelin looping 1 4 8",
        "message tarvelin edittime 1.5",
        "message tarvelin framerate " + std::to_string ((int) juce::AudioPlayHead::fps25),
        "message tarvelin bpm 90",
        "message tarvelin lastbar 12",
        "message tarvelin timesig 3 8",
        "message tarvelin position 13.5 48000 1"
    };

    EXPECT_EQ (sendThrough (&playHead), expected);
}

TEST (Transport, WhatTheHostLeavesOutReadsAsTheDefaults)
{
    FixedPlayHead playHead (juce::AudioPlayHead::PositionInfo {});

    const std::vector<std::string> expected
    {
        "message tarvelin playing 0",
        "message tarvelin recording 0",
        "message tarvelin looping 0 0 0",
        "message tarvelin edittime 0",
        "message tarvelin framerate " + std::to_string ((int) juce::AudioPlayHead::fpsUnknown),
        "message tarvelin bpm 120",
        "message tarvelin lastbar 0",
        "message tarvelin timesig 4 4",
        "message tarvelin position 0 0 0"
    };

    EXPECT_EQ (sendThrough (&playHead), expected);
}

TEST (Transport, NoPlayHeadOrNoPositionSendsNothing)
{
    FixedPlayHead silent (std::nullopt);

    EXPECT_TRUE (sendThrough (nullptr).empty());
    EXPECT_TRUE (sendThrough (&silent).empty());
}
