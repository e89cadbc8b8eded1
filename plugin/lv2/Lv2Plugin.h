#pragma once

#include "Lv2MessageThread.h"
#include "Lv2PlayHead.h"
#include "Lv2Ports.h"
#include "host/TarvelinAudioProcessor.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tarvelin
{

/*  One plug-in instance as an LV2 host runs it: the shared processor behind
    the ports Lv2Ports numbers. The host's parameter changes (patch:Set, in
    the parameters' units), transport (time:Position) and MIDI come on the
    control port; what the patch sets of the parameters, and after a restore
    every value, goes back as patch:Set on the notify port, with the patch's
    MIDI when the configuration says "midiout 1". The state is the
    processor's, saved whole; a preset holding only a program number chooses
    that program. JUCE's message loop runs on a thread of its own, as the
    processor's timers need one.
*/
class Lv2Plugin  : private juce::AudioProcessorListener
{
public:
    /** Null when the host gives no URID map, which the plug-in needs. */
    static std::unique_ptr<Lv2Plugin> create (double sampleRate, const LV2_Feature* const* features);

    ~Lv2Plugin() override;

    TarvelinAudioProcessor& getProcessor() noexcept  { return processor; }

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t numSamples);
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    Lv2Plugin (double sampleRate, int maximumBlockSize, LV2_URID_Map& map);

    static int findMaximumBlockSize (const LV2_Feature* const* features, LV2_URID_Map& map);
    void tellWhenTheConfigurationChanged();

    void readControl();
    void readParameterChange (const LV2_Atom_Object& object);
    void processInChunks (uint32_t numSamples);
    void processChunk (uint32_t start, uint32_t length);
    void writeParameterChanges();

    /** The next block tells the host every parameter's value. */
    void tellEveryValue() noexcept;
    void writeParameter (LV2_Atom_Forge& forge, int index);
    void writePatchMidi (LV2_Atom_Forge& forge, uint32_t start);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    LV2_URID urid (const char* uri) const  { return map.map (map.handle, uri); }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::SharedResourcePointer<Lv2MessageThread> messageThread;
    LV2_URID_Map& map;
    const double sampleRate;
    const int maximumBlockSize;
    TarvelinAudioProcessor processor;
    const Lv2Ports ports;
    const std::string pluginUri;
    std::vector<LV2_URID> parameterUrids;
    std::unique_ptr<std::atomic<bool>[]> parameterChanged;

    struct Uris
    {
        LV2_URID atomFloat, atomDouble, atomInt, atomUrid, atomChunk, atomObject, atomBlank, atomSequence, midiEvent,
                 patchSet, patchGet, patchProperty, patchValue, timePosition, stateKey, programKey;
    } uris;

    std::vector<float*> audioPorts;
    const LV2_Atom_Sequence* control = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    float* latency = nullptr;

    Lv2PlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer hostMidi, chunkMidi;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame notifyFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Plugin)
};

} // namespace tarvelin
