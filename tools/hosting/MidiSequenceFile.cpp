/*
 * Converts between MIDI files and event sequences whose timestamps count samples. Reading merges
 * the tracks into one sequence without their meta events; writing makes a single track whose ticks
 * are at least as fine as samples.
 */
#include "MidiSequenceFile.h"

juce::Result MidiSequenceFile::read (const juce::File& file, double sampleRate, juce::MidiMessageSequence& events)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;

    if (stream.failedToOpen() || ! midiFile.readFrom (stream, false))
        return juce::Result::fail ("Can't read the MIDI file " + file.getFullPathName());

    // Has to come before the loop, which drops the tempo events this conversion needs. An event at
    // 0.5 seconds then lands on sample 24000 at 48000 Hz.
    midiFile.convertTimestampTicksToSeconds();
    events.clear();

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* event : *midiFile.getTrack (track))
            if (! event->message.isMetaEvent())
                events.addEvent (juce::MidiMessage (event->message, std::round (event->message.getTimeStamp() * sampleRate)));

    return juce::Result::ok();
}

juce::Result MidiSequenceFile::write (const juce::File& file, const juce::MidiMessageSequence& events, double sampleRate, double bpm)
{
    // The tempo as the file stores it, in whole microseconds per quarter note.
    auto microsecondsPerQuarterNote = std::max (1, juce::roundToInt (60'000'000.0 / bpm));
    // Halving the quarter note halves the ticks it needs. The file's tempo doubles with it, but
    // the events keep their times, as the tick scale is worked out from the halved value.
    while (microsecondsPerQuarterNote * sampleRate / 1.0e6 > largestTicksPerQuarterNote)
        microsecondsPerQuarterNote /= 2;

    // Rounding up keeps at least one tick per sample, so different samples get different ticks:
    // 20353.8 samples in a quarter note become 20354 ticks.
    const auto ticksPerQuarterNote = (int) std::ceil (microsecondsPerQuarterNote * sampleRate / 1.0e6);
    const auto ticksPerSample = ticksPerQuarterNote * 1.0e6 / (microsecondsPerQuarterNote * sampleRate);
    const auto tempo = juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote);
    juce::MidiMessageSequence track;
    track.addEvent (tempo);
    double lastTick = 0.0;

    for (const auto* event : events)
    {
        const auto tick = std::round (event->message.getTimeStamp() * ticksPerSample);

        // A file counts at most this many ticks between two events: longer
        // silences are bridged by the tempo again, which readers skip.
        for (constexpr double longestGap = 0x0fffffff; tick - lastTick > longestGap;)
        {
            lastTick += longestGap;
            track.addEvent (juce::MidiMessage (tempo, lastTick));
        }

        track.addEvent (juce::MidiMessage (event->message, tick));
        lastTick = tick;
    }

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarterNote);
    midiFile.addTrack (track);

    // JUCE's output stream would append to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (stream.failedToOpen() || ! midiFile.writeTo (stream))
        return juce::Result::fail ("Can't write the MIDI file " + file.getFullPathName());

    return juce::Result::ok();
}
