#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  Standard MIDI files through juce::MidiFile, with the events timed in whole
    samples. Reading merges every track and leaves out meta events (the file's
    tempo map is used to time the others); it adds nothing, not even the
    note-offs of notes left on. Writing makes one track of exactly the events
    given, at the given tempo, with a tick for every sample so that the times
    read back to the sample; a tempo too slow for the ticks a file can count
    is written doubled as often as needed, and a silence longer than a file
    can count between two events is bridged by the tempo event again.
*/
class MidiSequenceFile
{
public:
    static constexpr int largestTicksPerQuarterNote = 0x7fff;

    static juce::Result read (const juce::File& file, double sampleRate, juce::MidiMessageSequence& events);
    static juce::Result write (const juce::File& file, const juce::MidiMessageSequence& events, double sampleRate, double bpm);
};
