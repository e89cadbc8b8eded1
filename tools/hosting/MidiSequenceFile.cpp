#include "MidiSequenceFile.h"

juce::Result MidiSequenceFile::read (const juce::File& file, double sampleRate, juce::MidiMessageSequence& events)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;

    if (stream.failedToOpen() || ! midiFile.readFrom (stream))
        return juce::Result::fail ("Can't read the MIDI file " + file.getFullPathName());

    midiFile.convertTimestampTicksToSeconds();
    events.clear();

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* event : *midiFile.getTrack (track))
            if (! event->message.isMetaEvent())
                events.addEvent (juce::MidiMessage (event->message, event->message.getTimeStamp() * sampleRate));

    return juce::Result::ok();
}

juce::Result MidiSequenceFile::write (const juce::File& file, const juce::MidiMessageSequence& events, double sampleRate, double bpm)
{
    const auto ticksPerSample = bpm / 60.0 * ticksPerQuarterNote / sampleRate;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60'000'000.0 / bpm)));

    for (const auto* event : events)
    {
        track.addEvent (juce::MidiMessage (event->message, std::round (event->message.getTimeStamp() * ticksPerSample)));
    }

    track.updateMatchedPairs();
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarterNote);
    midiFile.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (stream.failedToOpen() || ! midiFile.writeTo (stream))
        return juce::Result::fail ("Can't write the MIDI file " + file.getFullPathName());

    return juce::Result::ok();
}
