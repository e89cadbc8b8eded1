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

    // The patch sends on what "playhead" gets to "tarvelin", where the instance writes it down:
    // what a tick that starts at that sample of the block hears.
    std::vector<std::string> sendThrough (juce::AudioPlayHead* playHead, int tickStart = 0, double sampleRate = 48000.0)
    {
        RecordingInstance engine ("transport.pd");
        tarvelin::Transport transport (engine);
        transport.prepare (sampleRate);
        transport.read (playHead);
        transport.tickStarts (tickStart);
        return engine.takeEvents();
    }

    // The messages "tarvelin" gets for a list of "selector values" parts apart by commas.
    std::vector<std::string> heard (const std::string& parts)
    {
        std::vector<std::string> messages;

        for (const auto& part : juce::StringArray::fromTokens (parts, ",", ""))
            messages.push_back ("message tarvelin " + part.trim().toStdString());

        return messages;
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

    EXPECT_EQ (sendThrough (&playHead),
               heard ("playing 1, recording 0, looping 1 4 8, edittime 1.5, framerate " + std::to_string ((int) juce::AudioPlayHead::fps25)
                      + ", bpm 90, lastbar 12, timesig 3 8, position 13.5 48000 1"));
}

TEST (Transport, WhatTheHostLeavesOutReadsAsTheDefaults)
{
    FixedPlayHead playHead (juce::AudioPlayHead::PositionInfo {});

    EXPECT_EQ (sendThrough (&playHead),
               heard ("playing 0, recording 0, looping 0 0 0, edittime 0, framerate " + std::to_string ((int) juce::AudioPlayHead::fpsUnknown)
                      + ", bpm 120, lastbar 0, timesig 4 4, position 0 0 0"));
}

TEST (Transport, NoPlayHeadOrNoPositionSendsNothing)
{
    FixedPlayHead silent (std::nullopt);

    EXPECT_TRUE (sendThrough (nullptr).empty());
    EXPECT_TRUE (sendThrough (&silent).empty());
}

// A tick hears the position of its own first sample: moved on from the
// block's at the block's tempo while the transport plays, standing otherwise.
TEST (Transport, ATickHearsThePositionOfItsFirstSample)
{
    struct Case
    {
        bool playing;
        int tickStart;
        std::string position, lastBar;
    };

    // 120 bpm at 48 kHz: 24000 samples a quarter note; the block starts at 3.5 in a bar from 0.
    const std::vector<Case> cases {
        { true,       0, "position 3.5 84000 1.75", "lastbar 0" },
        { true,   24000, "position 4.5 108000 2.25", "lastbar 4" },
        { true,     -36, "position 3.4985 83964 1.74925", "lastbar 0" },
        { true, -108000, "position -1 -24000 -0.5", "lastbar -4" },
        { false,  24000, "position 3.5 84000 1.75", "lastbar 0" } };

    for (const auto& c : cases)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (c.playing);
        info.setBpm (120.0);
        info.setPpqPositionOfLastBarStart (0.0);
        info.setPpqPosition (3.5);
        info.setTimeInSamples (84000);
        info.setTimeInSeconds (1.75);
        FixedPlayHead playHead (info);

        const auto events = sendThrough (&playHead, c.tickStart);
        const auto has = [&events] (const std::string& text)
        {
            return std::find (events.begin(), events.end(), "message tarvelin " + text) != events.end();
        };

        EXPECT_TRUE (has (c.position)) << c.tickStart << " playing " << c.playing;
        EXPECT_TRUE (has (c.lastBar)) << c.tickStart << " playing " << c.playing;
    }
}
