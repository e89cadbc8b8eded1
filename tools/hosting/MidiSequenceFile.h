#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  Standard MIDI files through juce::MidiFile, with the events timed in samples.
    Reading merges every track and leaves out meta events (the file's tempo
    map is used to time the others). Writing makes one track at the given
    tempo, with ticks fine enough to keep events within about a sample.
*/
class MidiSequenceFile
{
public:
    static constexpr int ticksPerQuarterNote = 15360;

    static juce::Result read (const juce::File& file, double sampleRate, juce::MidiMessageSequence& events);
    static juce::Result write (const juce::File& file, const juce::MidiMessageSequence& events, double sampleRate, double bpm);
};
