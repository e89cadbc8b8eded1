#include "MidiRoute.h"

namespace tarvelin
{

namespace
{
    // Bytes for the patch's MIDI of a block: small blocks return at once what it
    // sent at the start of a tick, over all the blocks that the tick gathers.
    constexpr int patchMidiRoom = 4096;

    // The engine's pitch bend is centred on 0, the host's on 8192.
    constexpr int pitchBendCentre = 8192;

    // The engine counts MIDI channels from 0, hosts from 1.
    int hostChannel (int engineChannel)
    {
        return juce::jlimit (1, 16, engineChannel + 1);
    }
}

MidiRoute::MidiRoute (pd::Instance& instanceToUse, const TarvelinEnvironment& environmentToUse, BlockReports& reportsToUse)
    : instance (instanceToUse), environment (environmentToUse), reports (reportsToUse)
{
    if (environment.runsPatch())
        patchMidi.ensureSize (patchMidiRoom);
}

void MidiRoute::scheduleHostMidi (const juce::MidiBuffer& hostMidi, int numSamples)
{
    for (const auto metadata : hostMidi)
        if (! instance.scheduleMidi (placeInBlock (metadata, numSamples), metadata.data, metadata.numBytes))
            reports.fault (TarvelinBlockFaults::Fault::fullMidiStore);
}

void MidiRoute::returnPatchMidiOfBlock (juce::MidiBuffer& hostMidi, int numSamples)
{
    instance.dequeueMidi (numSamples);
    returnPatchMidi (hostMidi);
}

void MidiRoute::passWhileBypassed (juce::MidiBuffer& hostMidi, int numSamples)
{
    instance.dispatchScheduledMidi();
    releaseWaitingPatchMidi();

    if (environment.midiIn)
    {
        for (const auto metadata : hostMidi)
        {
            instance.scheduleMidi (0, metadata.data, metadata.numBytes);
            instance.dispatchScheduledMidi();

            if (environment.midiOut)
                instance.dequeueAllMidiAt (placeInBlock (metadata, numSamples));
        }
    }

    if (environment.midiOut)
        returnPatchMidi (hostMidi);
}

void MidiRoute::releaseWaitingPatchMidi()
{
    if (environment.midiOut)
        instance.dequeueAllMidiAt (0);
}

// A host event placed outside its block counts as at the block's nearest end.
int MidiRoute::placeInBlock (const juce::MidiMessageMetadata& event, int numSamples)
{
    const int sample = juce::jlimit (0, std::max (0, numSamples - 1), event.samplePosition);

    if (sample != event.samplePosition)
        reports.fault (TarvelinBlockFaults::Fault::misplacedMidi, event.samplePosition, numSamples, sample);

    return sample;
}

// Exchanging buffers keeps both allocations.
void MidiRoute::returnPatchMidi (juce::MidiBuffer& hostMidi)
{
    hostMidi.swapWith (patchMidi);
    patchMidi.clear();
}

//==============================================================================
void MidiRoute::noteOn (int channel, int pitch, int velocity, int sample)
{
    if (velocity != 0)
        patchMidi.addEvent (juce::MidiMessage::noteOn (hostChannel (channel), pitch, (juce::uint8) velocity), sample);
    else
        patchMidi.addEvent (juce::MidiMessage::noteOff (hostChannel (channel), pitch, (juce::uint8) 0), sample);
}

void MidiRoute::controlChange (int channel, int controller, int value, int sample)
{
    patchMidi.addEvent (juce::MidiMessage::controllerEvent (hostChannel (channel), controller, value), sample);
}

void MidiRoute::programChange (int channel, int program, int sample)
{
    patchMidi.addEvent (juce::MidiMessage::programChange (hostChannel (channel), program), sample);
}

void MidiRoute::pitchBend (int channel, int value, int sample)
{
    patchMidi.addEvent (juce::MidiMessage::pitchWheel (hostChannel (channel), value + pitchBendCentre), sample);
}

void MidiRoute::aftertouch (int channel, int value, int sample)
{
    patchMidi.addEvent (juce::MidiMessage::channelPressureChange (hostChannel (channel), value), sample);
}

void MidiRoute::polyAftertouch (int channel, int pitch, int value, int sample)
{
    patchMidi.addEvent (juce::MidiMessage::aftertouchChange (hostChannel (channel), pitch, value), sample);
}

// Only a status byte can start an event of its own.
void MidiRoute::midiByte (int byte, int sample)
{
    if (byte >= 0x80 && byte <= 0xff)
    {
        const auto statusByte = (juce::uint8) byte;
        patchMidi.addEvent (&statusByte, 1, sample);
    }
}

} // namespace tarvelin
