#include "Transport.h"

#include <algorithm>
#include <cmath>

namespace tarvelin
{

namespace
{
    // What the host tells, moved on by the given amount; what it leaves out stays 0.
    double movedOn (juce::Optional<double> value, double by) noexcept
    {
        return value.hasValue() ? *value + by : 0.0;
    }

    // The start of the bar that holds the quarter note, counted in bars of the
    // time signature from the one the host tells.
    double barStartOf (double quarterNote, double lastBar, juce::AudioPlayHead::TimeSignature signature) noexcept
    {
        if (signature.numerator <= 0 || signature.denominator <= 0)
            return lastBar;

        const auto barLength = 4.0 * signature.numerator / signature.denominator;
        return lastBar + barLength * std::floor ((quarterNote - lastBar) / barLength);
    }
}

Transport::Transport (pd::Instance& instanceToUse)  : instance (instanceToUse)
{
}

void Transport::prepare (double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        samplesPerSecond = sampleRate;
}

void Transport::read (juce::AudioPlayHead* playHead) noexcept
{
    block = playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
}

void Transport::tickStarts (int firstSample) noexcept
{
    if (! block.hasValue())
        return;

    const auto& position = *block;

    // What a host leaves out reads as JUCE's defaults: 120 bpm in 4/4, at 0.
    const auto loop = position.getLoopPoints().orFallback (juce::AudioPlayHead::LoopPoints {});
    const auto timeSignature = position.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    const auto frameRate = position.getFrameRate().orFallback (juce::AudioPlayHead::FrameRate {}).getType();
    const auto bpm = position.getBpm().orFallback (120.0);

    // A stopped transport stands where the host says.
    const auto samples = position.getIsPlaying() ? (double) firstSample : 0.0;
    const auto seconds = samples / samplesPerSecond;
    const auto quarterNote = movedOn (position.getPpqPosition(), seconds * bpm / 60.0);
    const auto lastBar = position.getPpqPositionOfLastBarStart().orFallback (0.0);
    const auto timeInSamples = position.getTimeInSamples();

    numGathered = 0;
    sendTransportMessage ("playing",   { position.getIsPlaying() ? 1.0 : 0.0 });
    sendTransportMessage ("recording", { position.getIsRecording() ? 1.0 : 0.0 });
    sendTransportMessage ("looping",   { position.getIsLooping() ? 1.0 : 0.0, loop.ppqStart, loop.ppqEnd });
    sendTransportMessage ("edittime",  { position.getEditOriginTime().orFallback (0.0) });
    sendTransportMessage ("framerate", { (double) frameRate });
    sendTransportMessage ("bpm",       { bpm });
    sendTransportMessage ("lastbar",   { samples == 0.0 || ! position.getPpqPosition().hasValue()
                                             ? lastBar : barStartOf (quarterNote, lastBar, timeSignature) });
    sendTransportMessage ("timesig",   { (double) timeSignature.numerator, (double) timeSignature.denominator });
    sendTransportMessage ("position",  { quarterNote,
                                         timeInSamples.hasValue() ? (double) *timeInSamples + samples : 0.0,
                                         movedOn (position.getTimeInSeconds(), seconds) });

    instance.sendFloatMessages ("playhead", messages.data(), numGathered);
}

// Gathered, to go to the patch together: one engine scope and lock for the tick.
void Transport::sendTransportMessage (const char* selector, std::initializer_list<double> values) noexcept
{
    auto& message = messages[numGathered++];
    message.selector = selector;
    message.numValues = (int) std::min (values.size(), message.values.size());
    std::transform (values.begin(), values.begin() + message.numValues, message.values.begin(),
                    [] (double value) { return (float) value; });
}

} // namespace tarvelin
