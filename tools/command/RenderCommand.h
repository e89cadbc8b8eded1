/*
 * Describes the render command as static functions around one set of options. create() registers
 * run(), which fills Options from the arguments, loads and sets up the plug-in and calls render()
 * or renderSilence(); both pass on to renderStream(). No object holds state between the steps:
 * what they share travels in Options, the renderer's settings and references.
 */
#pragma once

#include "PatchReloads.h"

#include <OfflineRenderer.h>

#include <functional>
#include <optional>
#include <vector>

// Used here only by reference, so these declarations are enough and the headers are included by
// the source file.
class CommandArguments;
class WavReader;
class WavWriter;

/** tarvelin render: plays a WAV file (and MIDI) through a plug-in offline. */
class RenderCommand
{
public:
    static juce::ConsoleApplication::Command create();

private:
    // What the command line asked for, before the plug-in is known. An empty optional means that
    // the option was not given.
    struct Options
    {
        std::vector<int> blockSizes;
        std::optional<double> sampleRate;
        std::optional<double> length;         // seconds of silence instead of an input file
        juce::StringArray parameterSettings;   // INDEX=VALUE
        std::optional<int> program;            // from 1
        std::optional<juce::File> midiIn, midiOut, stateIn, stateOut;
        // Empty when neither --bpm nor --playing was given.
        std::optional<RenderPlayHead::Transport> transport;
        bool wholeConsole = false;             // every level, not only the errors
        juce::StringArray reloads;             // SECONDS:FILE, in time order
    };

    static void run (const juce::ArgumentList& arguments);
    static Options takeOptions (CommandArguments& arguments);
    static std::vector<int> takeBlockSizes (CommandArguments& arguments);
    static std::optional<RenderPlayHead::Transport> takeTransport (CommandArguments& arguments);
    static std::optional<juce::File> takeFile (CommandArguments& arguments, juce::StringRef option);
    static std::vector<PatchReloads::Reload> readReloads (const juce::StringArray& reloads, double sampleRate);
    static bool watchesItsPatch (const PluginBundle& bundle);

    // Has to run after the load and before the render.
    static void setUpPlugin (HostedPlugin& plugin, const Options& options);
    static OfflineRenderer::Result render (HostedPlugin& plugin, WavReader& input, WavWriter& output,
                                           const juce::MidiMessageSequence& midiIn, OfflineRenderer::Settings settings);
    static OfflineRenderer::Result renderSilence (HostedPlugin& plugin, int numSamples, WavWriter& output,
                                                  const juce::MidiMessageSequence& midiIn, OfflineRenderer::Settings settings);
    // The integers readInput gets are the number of channels, the start and the count of samples.
    static OfflineRenderer::Result renderStream (HostedPlugin& plugin, int numSamples,
                                                 std::function<void (juce::AudioBuffer<float>&, int, int, int)> readInput,
                                                 WavWriter& output, const juce::MidiMessageSequence& midiIn,
                                                 OfflineRenderer::Settings settings);
    // Fails for lengths below one sample or too long for an int.
    static int lengthInSamples (double seconds, double sampleRate);
    static void saveState (juce::AudioPluginInstance& instance, const juce::File& file);
    static void printConsole (const HostedPlugin& plugin, bool wholeConsole);
};
