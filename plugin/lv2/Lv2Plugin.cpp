/*
 * Runs the processor behind LV2 ports. For a block, run opens the notify sequence and writes the
 * pending parameter values, reads the control port, then plays the audio in chunks that add the
 * patch's MIDI to the same sequence. Parameter values travel to the host through one atomic flag
 * per parameter: the listener, a patch:Get, a restore and the constructor set flags, and the next
 * run writes the flagged values. The host must connect the ports and activate before it runs a
 * block; control, notify, latency and audio ports left null are skipped.
 */
#include "Lv2Plugin.h"

#include "ConfigurationFingerprint.h"
#include "Lv2Features.h"
#include "Lv2Identity.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

namespace tarvelin
{

namespace
{
    // Blocks longer than the host promised, or than this when it promised nothing, are played in parts.
    constexpr int defaultMaximumBlockSize = 4096;
}

std::unique_ptr<Lv2Plugin> Lv2Plugin::create (double sampleRate, const LV2_Feature* const* features)
{
    auto* map = findLv2Feature<LV2_URID_Map> (features, LV2_URID__map);

    if (map == nullptr)
        return {};

    // The constructor is private, so std::make_unique can't reach it.
    return std::unique_ptr<Lv2Plugin> (new Lv2Plugin (sampleRate, findMaximumBlockSize (features, *map), *map));
}

int Lv2Plugin::findMaximumBlockSize (const LV2_Feature* const* features, LV2_URID_Map& map)
{
    const auto* options = findLv2Feature<const LV2_Options_Option> (features, LV2_OPTIONS__options);
    const auto maximum = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto atomInt = map.map (map.handle, LV2_ATOM__Int);

    // The options end at an entry with key 0. A length that isn't a positive Int is passed over,
    // so the result is above 0, which the loop in processInChunks needs to move on.
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
        if (option->key == maximum && option->type == atomInt && *static_cast<const int32_t*> (option->value) > 0)
            return *static_cast<const int32_t*> (option->value);

    return defaultMaximumBlockSize;
}

// Members are built in the order the class declares them: JUCE and the message thread before the
// processor, which may need them, and the processor before the ports counted from it. The buffer
// has the larger of the two channel counts because input and output share it: one input and two
// outputs need two channels.
Lv2Plugin::Lv2Plugin (double rate, int maximumBlock, LV2_URID_Map& mapToUse)
    : map (mapToUse),
      sampleRate (rate),
      maximumBlockSize (maximumBlock),
      processor (TarvelinEnvironment::getModuleEnvironment()),
      ports { (uint32_t) processor.getTotalNumInputChannels(), (uint32_t) processor.getTotalNumOutputChannels() },
      pluginUri (Lv2Identity::findPluginUri (TarvelinEnvironment::getModuleEnvironment())),
      parameterChanged (std::make_unique<std::atomic<bool>[]> ((size_t) processor.getParameters().size())),
      audioPorts (ports.numInputs + ports.numOutputs, nullptr),
      playHead (mapToUse),
      buffer ((int) std::max (ports.numInputs, ports.numOutputs), maximumBlock)
{
    // In the order of the members of Uris, which this fills by position.
    uris = { urid (LV2_ATOM__Float), urid (LV2_ATOM__Double), urid (LV2_ATOM__Int), urid (LV2_ATOM__URID), urid (LV2_ATOM__Chunk),
             urid (LV2_ATOM__Object), urid (LV2_ATOM__Blank), urid (LV2_ATOM__Sequence), urid (LV2_MIDI__MidiEvent),
             urid (LV2_PATCH__Set), urid (LV2_PATCH__Get), urid (LV2_PATCH__property), urid (LV2_PATCH__value),
             urid (LV2_TIME__Position), urid (Lv2Identity::getStateKey (pluginUri).c_str()),
             urid (Lv2Identity::getProgramKey (pluginUri).c_str()) };

    // A URID's index here is its parameter's index in the processor, which readParameterChange and
    // writeParameter rely on. The list is filled before the listener is added, as the callback
    // reads its size.
    for (const auto& uri : Lv2Identity::makeParameterUris (pluginUri, processor.getParameters()))
        parameterUrids.push_back (urid (uri.c_str()));

    // The host reads the values it was not given once the plug-in runs.
    tellEveryValue();

    lv2_atom_forge_init (&forge, &map);
    // Room reserved ahead, so that MIDI within this size needs no allocation in run.
    hostMidi.ensureSize (4096);
    chunkMidi.ensureSize (4096);
    processor.setPlayHead (&playHead);

    // The processor's listeners are told on the message thread, and JUCE reads their list there without a lock.
    Lv2MessageThread::call ([this] { processor.addListener (this); });
    tellWhenTheConfigurationChanged();
}

// Hosts read the ports and parameters from the description, not from the configuration.
void Lv2Plugin::tellWhenTheConfigurationChanged()
{
    const auto& environment = processor.getEnvironment();
    const juce::File configuration (environment.configurationFile);

    // Without a configuration file there is nothing to compare. A mismatch only adds a message;
    // the instance is still built.
    if (configuration.existsAsFile() && ! ConfigurationFingerprint::matches (Lv2Identity::getManifestFile (environment), configuration))
        processor.addMessage (TarvelinConsoleLevel::error, ("tarvelin " + ConfigurationFingerprint::describeChange (configuration)).toStdString());
}

Lv2Plugin::~Lv2Plugin()
{
    // The call waits, so the listener is gone before the flags it sets are destroyed.
    Lv2MessageThread::call ([this] { processor.removeListener (this); });
}

// Only keeps the pointer; run uses it later. With one input and two outputs, ports 0 to 2 are
// audio, 3 is control, 4 notify and 5 latency. Higher numbers are ignored.
void Lv2Plugin::connectPort (uint32_t port, void* data) noexcept
{
    if (port < ports.control())
        audioPorts[port] = static_cast<float*> (data);
    else if (port == ports.control())
        control = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == ports.notify())
        notify = static_cast<LV2_Atom_Sequence*> (data);
    else if (port == ports.latency())
        latency = static_cast<float*> (data);
}

void Lv2Plugin::activate()
{
    // The processor is prepared for the longest chunk that processInChunks will hand it, however
    // long the host's blocks are.
    processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor.prepareToPlay (sampleRate, maximumBlockSize);
}

void Lv2Plugin::deactivate()
{
    processor.releaseResources();
}

//==============================================================================
// What the patch set of the parameters before this block goes out at its
// start, so that the patch's MIDI follows in the order of its samples.
void Lv2Plugin::run (uint32_t numSamples)
{
    if (notify != nullptr)
    {
        // The host leaves the room it has for the sequence in the atom's size. It has to be read
        // before the sequence head is written over it.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (notify), notify->atom.size);
        lv2_atom_forge_sequence_head (&forge, &notifyFrame, 0);
        writeParameterChanges();
    }

    // Comes before the audio, so that the block is played with the new values and transport. A
    // patch:Get read here sets flags after this block's values were written, so the answer goes
    // out with the next block.
    readControl();
    processInChunks (numSamples);

    if (latency != nullptr)
        *latency = (float) processor.getLatencySamples();

    if (notify != nullptr)
        lv2_atom_forge_pop (&forge, &notifyFrame);
}

// MIDI keeps its sample; the rest holds from the block's start.
void Lv2Plugin::readControl()
{
    // Cleared even without a control port, or the last block's MIDI would be played again.
    hostMidi.clear();

    if (control == nullptr)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (control, event)
    {
        const auto& atom = event->body;

        if (atom.type == uris.midiEvent && processor.acceptsMidi())
        {
            hostMidi.addEvent (LV2_ATOM_BODY_CONST (&atom), (int) atom.size, (int) event->time.frames);
        }
        else if (atom.type == uris.atomObject || atom.type == uris.atomBlank)
        {
            // Blank is the older type for the same object layout, which some hosts may still send.
            const auto& object = reinterpret_cast<const LV2_Atom_Object&> (atom);

            if (object.body.otype == uris.patchSet)
                readParameterChange (object);
            else if (object.body.otype == uris.patchGet)
                tellEveryValue();
            else if (object.body.otype == uris.timePosition)
                playHead.read (object);
        }
    }
}

// The value comes in the parameter's units, as the description gives its range.
void Lv2Plugin::readParameterChange (const LV2_Atom_Object& object)
{
    // Null to begin with, as the getter sets only what it finds.
    const LV2_Atom *property = nullptr, *value = nullptr;
    lv2_atom_object_get (&object, uris.patchProperty, &property, uris.patchValue, &value, 0);

    if (property == nullptr || property->type != uris.atomUrid || value == nullptr)
        return;

    const auto key = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
    // The position found is also the parameter's index. A property that isn't one of the
    // parameters is ignored.
    const auto found = std::find (parameterUrids.begin(), parameterUrids.end(), key);

    if (found == parameterUrids.end())
        return;

    float scaled = 0.0f;

    if (value->type == uris.atomFloat)        scaled = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    else if (value->type == uris.atomDouble)  scaled = (float) reinterpret_cast<const LV2_Atom_Double*> (value)->body;
    else if (value->type == uris.atomInt)     scaled = (float) reinterpret_cast<const LV2_Atom_Int*> (value)->body;
    else                                      return;

    auto& parameter = static_cast<TarvelinAudioParameter&> (*processor.getParameters()[(int) (found - parameterUrids.begin())]);

    // A value that can't be normalised leaves the parameter as it was. This is JUCE's setter for
    // values from the host; setValueNotifyingHost would tell the listeners too and send the value
    // back.
    if (const auto normalised = parameter.normaliseScaledValue (scaled))
        parameter.setValue (*normalised);
}

void Lv2Plugin::processInChunks (uint32_t numSamples)
{
    // With a maximum of 4096, a block of 10000 samples is played as 4096, 4096 and 1808. A block
    // of 0 samples plays nothing.
    for (uint32_t start = 0; start < numSamples; start += (uint32_t) maximumBlockSize)
        processChunk (start, std::min (numSamples - start, (uint32_t) maximumBlockSize));
}

// The processor works in place on channels of its own: the host's buffers may be shared.
void Lv2Plugin::processChunk (uint32_t start, uint32_t length)
{
    // Channels without a connected input are silenced, as they still hold the output of the chunk
    // before. All inputs are copied before any output is written, so an output that shares memory
    // with another channel's input can't spoil it.
    for (uint32_t channel = 0; channel < (uint32_t) buffer.getNumChannels(); ++channel)
    {
        if (channel < ports.numInputs && audioPorts[channel] != nullptr)
            buffer.copyFrom ((int) channel, 0, audioPorts[channel] + start, (int) length);
        else
            buffer.clear ((int) channel, 0, (int) length);
    }

    chunkMidi.clear();
    // Moves events to the chunk's own time: in the chunk that starts at 4096, an event at 5000
    // lands on 904. Events past the end of the block fall in no chunk and aren't played.
    chunkMidi.addEvents (hostMidi, (int) start, (int) length, -(int) start);

    // Refers to the buffer's channels without copying them, so the processor sees only the chunk's
    // length.
    juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), (int) length);
    processor.processBlock (chunk, chunkMidi);

    for (uint32_t channel = 0; channel < ports.numOutputs; ++channel)
        if (auto* output = audioPorts[ports.firstOutput() + channel])
            std::copy_n (buffer.getReadPointer ((int) channel), length, output + start);

    // After processBlock, chunkMidi is taken to hold what the patch sent. Without MIDI output it
    // is left unwritten, so the host's own events don't come back to it.
    if (notify != nullptr && processor.getEnvironment().midiOut)
        writePatchMidi (forge, start);

    // Advanced after each chunk, not once per block, so that the next chunk is given the position
    // of its own first sample.
    playHead.advance ((int) length, sampleRate);
}

void Lv2Plugin::writePatchMidi (LV2_Atom_Forge& atomForge, uint32_t start)
{
    for (const auto metadata : chunkMidi)
    {
        // Adding the start turns the chunk's time back into the block's: 904 becomes 5000 again. A
        // forge call gives 0 when the host's buffer has no room left, and the chunk's remaining
        // events are then dropped.
        if (lv2_atom_forge_frame_time (&atomForge, start + (uint32_t) metadata.samplePosition) == 0
            || lv2_atom_forge_atom (&atomForge, (uint32_t) metadata.numBytes, uris.midiEvent) == 0
            || lv2_atom_forge_write (&atomForge, metadata.data, (uint32_t) metadata.numBytes) == 0)
            return;
    }
}

//==============================================================================
void Lv2Plugin::writeParameterChanges()
{
    // The flag is cleared before the value is read, so a change that comes in between sets it
    // again and is sent with the next block.
    for (size_t i = 0; i < parameterUrids.size(); ++i)
        if (parameterChanged[i].exchange (false))
            writeParameter (forge, (int) i);
}

void Lv2Plugin::writeParameter (LV2_Atom_Forge& atomForge, int index)
{
    const auto& parameter = static_cast<const TarvelinAudioParameter&> (*processor.getParameters()[index]);
    LV2_Atom_Forge_Frame frame;

    // Frame 0, as these are written before the block's MIDI and a sequence must run in order of
    // time.
    if (lv2_atom_forge_frame_time (&atomForge, 0) == 0 || lv2_atom_forge_object (&atomForge, &frame, 0, uris.patchSet) == 0)
        return;

    lv2_atom_forge_key (&atomForge, uris.patchProperty);
    lv2_atom_forge_urid (&atomForge, parameterUrids[(size_t) index]);
    lv2_atom_forge_key (&atomForge, uris.patchValue);
    // In the parameter's units, the same that readParameterChange takes.
    lv2_atom_forge_float (&atomForge, parameter.getScaledValue());
    // The forge holds a pointer to this local frame, so it must be popped before the method
    // returns.
    lv2_atom_forge_pop (&atomForge, &frame);
}

void Lv2Plugin::tellEveryValue() noexcept
{
    for (size_t i = 0; i < parameterUrids.size(); ++i)
        parameterChanged[i] = true;
}

// The atomic flag is all that passes from the caller's thread to run. The value isn't kept:
// writeParameter reads the current one, so several changes before a block go out as one.
void Lv2Plugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (index >= 0 && index < (int) parameterUrids.size())
        parameterChanged[(size_t) index] = true;
}

//==============================================================================
LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The flags tell the host that the bytes may be copied as they are and used on another
    // machine. The store's own status is the result.
    return store (handle, uris.stateKey, state.getData(), state.getSize(), uris.atomChunk,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// A preset holds only the program it chooses; a saved state, the whole state.
LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;

    // Both keys are optional, and a value of another type is ignored. The state goes first, so
    // that a program given as well is chosen on top of it.
    if (const auto* state = retrieve (handle, uris.stateKey, &size, &type, &flags); state != nullptr && type == uris.atomChunk)
        processor.setStateInformation (state, (int) size);

    // Presets count programs from 1 and the processor from 0: 3 chooses program 2.
    if (const auto* program = retrieve (handle, uris.programKey, &size, &type, &flags); program != nullptr && type == uris.atomInt)
        processor.setCurrentProgram (*static_cast<const int32_t*> (program) - 1);

    tellEveryValue();

    return LV2_STATE_SUCCESS;
}

} // namespace tarvelin
