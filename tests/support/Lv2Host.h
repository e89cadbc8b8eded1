#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/*  A small offline LV2 host on Debian's lilv, as the lilv-based hosts load a
    plug-in: the bundle's description read by lilv, the module instantiated
    with a URID map and the block length among its options, audio rendered in
    blocks of a given size. What it sends on the control port (patch:Set of a
    parameter's property, MIDI) goes into the next block; what comes back on
    the notify port is read after each block. States go through lilv as
    hosts save them (Turtle text), presets through lilv too.
*/
class Lv2Host
{
public:
    Lv2Host (const juce::File& bundle, double sampleRate, int blockSize);
    ~Lv2Host();

    bool isLoaded() const noexcept  { return instance != nullptr; }
    std::string getUri() const;

    /** In the parameter's units, as the description gives its range. */
    void setParameter (const std::string& propertyUri, float value);
    void addMidi (int sample, std::vector<uint8_t> bytes);

    /** A time:Position at the next block's start, from bar 0, in 4/4. */
    void setTransport (double beatsPerMinute, bool playing);

    /** Renders the input (as many channels as the plug-in's inputs) in blocks; the MIDI given goes in the first. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int numOutputChannels);

    /** The patch:Set messages the plug-in sent, in order: the property's URI and the value. */
    std::vector<std::pair<std::string, float>> takeParameterChanges();
    /** The MIDI the plug-in sent, at its sample from the start of the render. */
    std::vector<std::pair<int, std::vector<uint8_t>>> takeMidi();

    std::string saveState();
    void restoreState (const std::string& turtle);
    void applyPreset (const std::string& presetUri);
    float getLatency() const noexcept  { return latency; }

private:
    struct Urids
    {
        LV2_URID map (const char* uri);
        const char* unmap (LV2_URID urid) const;

        std::map<std::string, LV2_URID> ids;
        std::vector<std::string> uris;
    };

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid);

    void connectPorts (uint32_t numSamples);
    void writeControl();
    void readNotify (int blockStart);
    void runBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int start, int length);

    const int blockSize;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    Urids urids;
    LV2_URID_Map map { &urids, mapUri };
    LV2_URID_Unmap unmap { &urids, unmapUri };
    int32_t maximumBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;

    uint32_t numAudioInputs = 0, numAudioOutputs = 0, controlPort = 0, notifyPort = 0, latencyPort = 0;
    std::vector<uint32_t> audioInputs, audioOutputs;
    std::vector<uint8_t> controlBuffer, notifyBuffer;
    std::vector<std::pair<std::string, float>> pendingParameters;
    std::optional<std::pair<double, bool>> pendingTransport;
    std::vector<std::pair<int, std::vector<uint8_t>>> pendingMidi, receivedMidi;
    std::vector<std::pair<std::string, float>> parameterChanges;
    std::vector<std::vector<float>> silentInputs, discardedOutputs;
    float latency = 0.0f;
};
