#include "Transport.h"

#include <algorithm>

namespace tarvelin
{

Transport::Transport (pd::Instance& instanceToUse)  : instance (instanceToUse)
{
    atoms.reserve (3);
    atoms.resize (1);
}

void Transport::send (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    // What a host leaves out reads as JUCE's defaults: 120 bpm in 4/4, at 0.
    const auto loop = position->getLoopPoints().orFallback (juce::AudioPlayHead::LoopPoints {});
    const auto timeSignature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    const auto frameRate = position->getFrameRate().orFallback (juce::AudioPlayHead::FrameRate {}).getType();

    sendTransportMessage ("playing",   { position->getIsPlaying() ? 1.0 : 0.0 });
    sendTransportMessage ("recording", { position->getIsRecording() ? 1.0 : 0.0 });
    sendTransportMessage ("looping",   { position->getIsLooping() ? 1.0 : 0.0, loop.ppqStart, loop.ppqEnd });
    sendTransportMessage ("edittime",  { position->getEditOriginTime().orFallback (0.0) });
    sendTransportMessage ("framerate", { (double) frameRate });
    sendTransportMessage ("bpm",       { position->getBpm().orFallback (120.0) });
    sendTransportMessage ("lastbar",   { position->getPpqPositionOfLastBarStart().orFallback (0.0) });
    sendTransportMessage ("timesig",   { (double) timeSignature.numerator, (double) timeSignature.denominator });
    sendTransportMessage ("position",  { position->getPpqPosition().orFallback (0.0),
                                         (double) position->getTimeInSamples().orFallback (0),
                                         position->getTimeInSeconds().orFallback (0.0) });
}

// The atoms stay within the room reserved at construction: no allocation.
void Transport::sendTransportMessage (const char* selector, std::initializer_list<double> values)
{
    atoms.resize (values.size());
    std::transform (values.begin(), values.end(), atoms.begin(),
                    [] (double value) { return pd::Atom ((float) value); });
    instance.sendMessage ("playhead", selector, atoms);
    atoms.resize (1);
}

} // namespace tarvelin
