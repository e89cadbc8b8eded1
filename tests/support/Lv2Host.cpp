/*
 * Runs one LV2 plug-in offline. The constructor loads the bundle, instantiates the plug-in, sorts
 * its ports and activates it; if the plug-in can't be found or instantiated, instance stays null,
 * so isLoaded has to be asked before rendering or using states. Setters only queue, and render
 * cuts the input into blocks that runBlock takes through writeControl, the plug-in's run and
 * readNotify. What came back waits until the take methods fetch it. Both directions share one URID
 * table and two fixed atom buffers.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cstring>

namespace
{
    // Bytes in the control buffer and in the notify buffer alike; all events of one block, headers
    // included, have to fit.
    constexpr size_t atomBufferSize = 65536;

    // Owns a lilv node for the length of a scope. It must not be copied, as both copies would free
    // the same node.
    struct Node
    {
        explicit Node (LilvNode* n) : node (n) {}
        ~Node() { lilv_node_free (node); }
        LilvNode* node;
    };
}

// A URI keeps the number it got first. The URI is appended before the size is read, so numbers
// start at 1: the first URI gets 1, the second 2. LV2 reserves 0 for no URID.
LV2_URID Lv2Host::Urids::map (const char* uri)
{
    if (const auto found = ids.find (uri); found != ids.end())
        return found->second;

    uris.emplace_back (uri);
    return ids[uri] = (LV2_URID) uris.size();
}

// The reverse of map, shifted by one: 1 reads uris[0]. With three URIs known, both 0 and 4 give
// null.
const char* Lv2Host::Urids::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// LV2 calls back through plain C functions, so the handle carries the Urids object that the map
// and unmap members were set up with.
LV2_URID Lv2Host::mapUri (LV2_URID_Map_Handle handle, const char* uri)         { return static_cast<Urids*> (handle)->map (uri); }
const char* Lv2Host::unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)   { return static_cast<Urids*> (handle)->unmap (urid); }

Lv2Host::Lv2Host (const juce::File& bundle, double sampleRate, int blockSizeToUse)
    : blockSize (blockSizeToUse), maximumBlockLength (blockSizeToUse)
{
    world = lilv_world_new();
    // A bundle is a folder, and lilv expects its URI to end in a slash; the comparison with each
    // plug-in's bundle URI below relies on the same form.
    const Node bundleNode (lilv_new_file_uri (world, nullptr, (bundle.getFullPathName() + "/").toRawUTF8()));
    lilv_world_load_bundle (world, bundleNode.node);

    const auto* plugins = lilv_world_get_all_plugins (world);

    // When a bundle describes several plug-ins, the last one listed is kept.
    LILV_FOREACH (plugins, i, plugins)
    {
        const auto* candidate = lilv_plugins_get (plugins, i);

        if (lilv_node_equals (lilv_plugin_get_bundle_uri (candidate), bundleNode.node))
            plugin = candidate;
    }

    if (plugin == nullptr)
        return;

    // The option points at the maximumBlockLength member rather than at a copy, so the value lives
    // as long as the instance. The zeroed entry ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, map.map (map.handle, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                  map.map (map.handle, LV2_ATOM__Int), &maximumBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    featureList = { { LV2_URID__map, &map }, { LV2_URID__unmap, &unmap }, { LV2_OPTIONS__options, options.data() } };

    // The pointers go to elements of featureList, which therefore must not grow or be reassigned
    // from here on. The list is kept because the state calls pass it again.
    for (auto& feature : featureList)
        features.push_back (&feature);

    features.push_back (nullptr);
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
        return;

    const Node audio (lilv_new_uri (world, LV2_CORE__AudioPort));
    const Node input (lilv_new_uri (world, LV2_CORE__InputPort));
    const Node atom (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const Node control (lilv_new_uri (world, LV2_CORE__ControlPort));

    // The audio lists keep port order, so entry i serves channel i of the buffers. A control port
    // of either direction is taken as the latency, the last one winning.
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, input.node);

        if (lilv_port_is_a (plugin, port, audio.node))
            (isInput ? audioInputs : audioOutputs).push_back (index);
        else if (lilv_port_is_a (plugin, port, atom.node))
            (isInput ? controlPort : notifyPort) = index;
        else if (lilv_port_is_a (plugin, port, control.node))
            latencyPort = index;
    }

    // Sized before the ports are connected and never resized afterwards, since the plug-in holds
    // on to these pointers from block to block.
    controlBuffer.resize (atomBufferSize);
    notifyBuffer.resize (atomBufferSize);
    silentInputs.assign (audioInputs.size(), std::vector<float> ((size_t) blockSize, 0.0f));
    discardedOutputs.assign (audioOutputs.size(), std::vector<float> ((size_t) blockSize, 0.0f));
    lilv_instance_connect_port (instance, controlPort, controlBuffer.data());
    lilv_instance_connect_port (instance, notifyPort, notifyBuffer.data());
    lilv_instance_connect_port (instance, latencyPort, &latency);
    lilv_instance_activate (instance);
}

// The instance goes before the world, because the plug-in description it was made from belongs to
// the world.
Lv2Host::~Lv2Host()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

std::string Lv2Host::getUri() const
{
    return plugin != nullptr ? lilv_node_as_uri (lilv_plugin_get_uri (plugin)) : std::string();
}

// Nothing reaches the plug-in until the next block. Parameters and MIDI pile up in the order of
// the calls, while a second setTransport before that block replaces the first.
void Lv2Host::setParameter (const std::string& propertyUri, float value)  { pendingParameters.emplace_back (propertyUri, value); }
void Lv2Host::addMidi (int sample, std::vector<uint8_t> bytes)            { pendingMidi.emplace_back (sample, std::move (bytes)); }
void Lv2Host::setTransport (double beatsPerMinute, bool playing)          { pendingTransport = std::pair (beatsPerMinute, playing); }

// What waits goes at the block's start; MIDI at its sample, within the block.
void Lv2Host::writeControl()
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);
    lv2_atom_forge_set_buffer (&forge, controlBuffer.data(), controlBuffer.size());
    LV2_Atom_Forge_Frame sequence;
    // Unit 0 means that event times count in frames. What is written while a frame is open adds to
    // its size, so each object is popped before the next event starts.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [property, value] : pendingParameters)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, map.map (map.handle, LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map.map (map.handle, LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map.map (map.handle, property.c_str()));
        lv2_atom_forge_key (&forge, map.map (map.handle, LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    // Sent once and then forgotten: later blocks carry no position until setTransport is called
    // again.
    if (pendingTransport.has_value())
    {
        const auto urid = [this] (const char* uri) { return map.map (map.handle, uri); };
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, urid (LV2_TIME__frame));
        lv2_atom_forge_long (&forge, 0);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__bar));
        lv2_atom_forge_long (&forge, 0);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__barBeat));
        lv2_atom_forge_float (&forge, 0.0f);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatUnit));
        lv2_atom_forge_int (&forge, 4);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerBar));
        lv2_atom_forge_float (&forge, 4.0f);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float (&forge, (float) pendingTransport->first);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__speed));
        lv2_atom_forge_float (&forge, pendingTransport->second ? 1.0f : 0.0f);
        lv2_atom_forge_pop (&forge, &object);
        pendingTransport.reset();
    }

    // Events must not go back in time, so MIDI follows the events at frame 0. It isn't sorted
    // here: callers add it by ascending sample, counted from the next block's start.
    for (const auto& [sample, bytes] : pendingMidi)
    {
        lv2_atom_forge_frame_time (&forge, sample);
        lv2_atom_forge_atom (&forge, (uint32_t) bytes.size(), map.map (map.handle, LV2_MIDI__MidiEvent));
        // The write pads the body to 8 bytes, which the next event's alignment needs. A 3-byte
        // note takes 24: 8 for the time, 8 for the atom header, 3 of body and 5 of padding.
        lv2_atom_forge_write (&forge, bytes.data(), (uint32_t) bytes.size());
    }

    lv2_atom_forge_pop (&forge, &sequence);
    pendingParameters.clear();
    pendingMidi.clear();

    // The plug-in writes its answers in the room the host gives.
    auto* notify = reinterpret_cast<LV2_Atom*> (notifyBuffer.data());
    // Set again for every block, as the plug-in overwrites it with its sequence. The size leaves
    // out the 8-byte header: 65536 - 8 = 65528.
    notify->type = map.map (map.handle, LV2_ATOM__Chunk);
    notify->size = (uint32_t) (notifyBuffer.size() - sizeof (LV2_Atom));
}

void Lv2Host::readNotify (int blockStart)
{
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (notifyBuffer.data());

    // The type is still the Chunk set by writeControl when the plug-in wrote no sequence.
    if (sequence->atom.type != map.map (map.handle, LV2_ATOM__Sequence))
        return;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type == map.map (map.handle, LV2_MIDI__MidiEvent))
        {
            const auto* bytes = static_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&event->body));
            // Event times count from the block: frame 10 of the block at 512 is stored as 522.
            receivedMidi.emplace_back (blockStart + (int) event->time.frames, std::vector<uint8_t> (bytes, bytes + event->body.size));
            continue;
        }

        const auto& object = reinterpret_cast<const LV2_Atom_Object&> (event->body);

        // The object's own type is only read once the body is known to be an object.
        if (event->body.type != map.map (map.handle, LV2_ATOM__Object) || object.body.otype != map.map (map.handle, LV2_PATCH__Set))
            continue;

        // A key the object lacks leaves its pointer null; a set without both keys, or with a value
        // that is no float, is passed over.
        const LV2_Atom *property = nullptr, *value = nullptr;
        lv2_atom_object_get (&object, map.map (map.handle, LV2_PATCH__property), &property,
                             map.map (map.handle, LV2_PATCH__value), &value, 0);

        if (property != nullptr && value != nullptr && value->type == map.map (map.handle, LV2_ATOM__Float))
            parameterChanges.emplace_back (urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                           reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
}

// Audio ports are connected anew for each block because the pointers move with start. Ports beyond
// the buffer's channels get a spare block: with mono input, a second input port reads silence.
void Lv2Host::runBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int start, int length)
{
    for (size_t i = 0; i < audioInputs.size(); ++i)
        lilv_instance_connect_port (instance, audioInputs[i], (int) i < input.getNumChannels()
                                                                  ? const_cast<float*> (input.getReadPointer ((int) i, start))
                                                                  : silentInputs[i].data());

    for (size_t i = 0; i < audioOutputs.size(); ++i)
        lilv_instance_connect_port (instance, audioOutputs[i], (int) i < output.getNumChannels()
                                                                   ? output.getWritePointer ((int) i, start)
                                                                   : discardedOutputs[i].data());

    // This has to come before the run, since it also makes room for the answers that readNotify
    // reads after it.
    writeControl();
    lilv_instance_run (instance, (uint32_t) length);
    readNotify (start);
}

juce::AudioBuffer<float> Lv2Host::render (const juce::AudioBuffer<float>& input, int numOutputChannels)
{
    juce::AudioBuffer<float> output (numOutputChannels, input.getNumSamples());
    output.clear();

    // The last block may be shorter: 1000 samples in blocks of 256 end with one of 232. An empty
    // input runs no block and leaves the queues waiting. The block size must be above zero for the
    // loop to advance.
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
        runBlock (input, output, start, std::min (blockSize, input.getNumSamples() - start));

    return output;
}

// The exchange leaves an empty list behind, so each message is handed out once.
std::vector<std::pair<std::string, float>> Lv2Host::takeParameterChanges()  { return std::exchange (parameterChanges, {}); }
std::vector<std::pair<int, std::vector<uint8_t>>> Lv2Host::takeMidi()       { return std::exchange (receivedMidi, {}); }

std::string Lv2Host::saveState()
{
    // No callback for port values is given, so the state holds just what the plug-in saves itself.
    auto* state = lilv_state_new_from_instance (plugin, instance, &map, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    char* text = lilv_state_to_string (world, &map, &unmap, state, "urn:tarvelin:test:state", nullptr);
    // Copied before lilv's text is freed; a failed conversion gives an empty string.
    std::string turtle (text != nullptr ? text : "");
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

void Lv2Host::restoreState (const std::string& turtle)
{
    auto* state = lilv_state_new_from_string (world, &map, turtle.c_str());
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    lilv_state_free (state);
}

void Lv2Host::applyPreset (const std::string& presetUri)
{
    const Node preset (lilv_new_uri (world, presetUri.c_str()));
    // The preset's own description has to be in the world before a state can be made from it.
    lilv_world_load_resource (world, preset.node);
    auto* state = lilv_state_new_from_world (world, &map, preset.node);
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    lilv_state_free (state);
}
