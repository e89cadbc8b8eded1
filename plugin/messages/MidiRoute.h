#pragma once

#include "configuration/TarvelinEnvironment.h"
#include "host/BlockReports.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <pd/Instance.h>

namespace tarvelin
{

/*  The host's MIDI to the patch and the patch's MIDI to the host, each at its
    sample: the host's events wait in the engine (its MIDI scheduler) for the
    ticks that hold them; what the patch sends is gathered here, at the sample
    of the block it leaves at, and replaces the host's events. Only as the
    configuration's "midiin" and "midiout" say.
*/
class MidiRoute
{
public:
    MidiRoute (pd::Instance& instance, const TarvelinEnvironment& environment, BlockReports& reports);

    /** Block start: the host's events of the coming block. */
    void receiveFromHost (const juce::MidiBuffer& hostMidi, int numSamples)
    {
        if (environment.midiIn)
            scheduleHostMidi (hostMidi, numSamples);
    }

    /** Block end: the patch's MIDI that leaves within the block replaces the host's. */
    void sendToHost (juce::MidiBuffer& hostMidi, int numSamples)
    {
        if (environment.midiOut)
            returnPatchMidiOfBlock (hostMidi, numSamples);
    }

    /*  While the host bypasses the plug-in the engine stands still: whatever
        waits for a tick goes to the patch first; then each host event reaches
        it at once, and what the patch answers leaves at the event's sample.
    */
    void passWhileBypassed (juce::MidiBuffer& hostMidi, int numSamples);

    /** Before the patch is replaced: what it sent leaves at the start of the block. */
    void releaseWaitingPatchMidi();

    /** What the patch sends, at the sample of the block where it leaves. */
    void noteOn (int channel, int pitch, int velocity, int sample);
    void controlChange (int channel, int controller, int value, int sample);
    void programChange (int channel, int program, int sample);
    void pitchBend (int channel, int value, int sample);
    void aftertouch (int channel, int value, int sample);
    void polyAftertouch (int channel, int pitch, int value, int sample);
    void midiByte (int byte, int sample);

private:
    void scheduleHostMidi (const juce::MidiBuffer& hostMidi, int numSamples);
    void returnPatchMidiOfBlock (juce::MidiBuffer& hostMidi, int numSamples);
    int placeInBlock (const juce::MidiMessageMetadata& event, int numSamples);
    void returnPatchMidi (juce::MidiBuffer& hostMidi);

    pd::Instance& instance;
    const TarvelinEnvironment& environment;
    BlockReports& reports;
    juce::MidiBuffer patchMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRoute)
};

} // namespace tarvelin
