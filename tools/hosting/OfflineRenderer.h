#pragma once

#include "HostedPlugin.h"
#include "RenderPlayHead.h"

#include <functional>
#include <optional>
#include <vector>

/*  Renders audio and MIDI through a hosted plug-in offline, in blocks of given
    sizes (a list is used in turn, over and over). Every block has its full
    size, the last one too: input past the end is silence.

    The output lines up with the input: after the input, silence is rendered
    for the latency the plug-in reports once prepared, and the first that many
    samples are dropped, so the output is as long as the input. MIDI, in and
    out, is timed in samples from the start of the input; the plug-in's MIDI is
    moved earlier by the latency too (not before 0), as hosts that compensate
    latency do.
*/
class OfflineRenderer
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        std::vector<int> blockSizes { 512 };
        std::optional<RenderPlayHead::Transport> transport;   // no play head without it
        std::function<void (int start)> beforeBlock;          // called before the block from start is filled
    };

    struct Result
    {
        juce::AudioBuffer<float> audio;     // the plug-in's output channels
        juce::MidiMessageSequence midi;
        int latency = 0;                    // the latency compensated
        int latencyAtEnd = 0;               // what the plug-in reports after the last block
    };

    /** Called after each block with the part rendered so far, 0 to 1. */
    using Progress = std::function<void (double)>;

    /** Where a render takes its input from and gives its output to, piece by
        piece, for audio longer than it should hold in memory.
    */
    struct Stream
    {
        int numSamples = 0;   // of the input, and so of the output

        /** Fills the first count samples of the block (which is clear), at
            most numChannels channels of it, with the input from start on.
        */
        std::function<void (juce::AudioBuffer<float>& block, int numChannels, int start, int count)> readInput;

        /** Takes count samples of every channel of the block from blockOffset:
            the output from outputStart on.
        */
        std::function<void (const juce::AudioBuffer<float>& block, int blockOffset, int outputStart, int count)> writeOutput;
    };

    OfflineRenderer (HostedPlugin& plugin, Settings settings);

    /** Prepares the plug-in, renders, and releases it. MIDI events at or after
        the end of the input are not sent.
    */
    Result render (const juce::AudioBuffer<float>& input, const juce::MidiMessageSequence& midiIn,
                   const Progress& progress = {});

    /** The same through a stream; the result's audio stays empty. */
    Result render (const Stream& stream, const juce::MidiMessageSequence& midiIn, const Progress& progress = {});

private:
    int getMaximumBlockSize() const;
    int getBlockSize (size_t blockNumber) const;
    void prepare();
    void release();
    void renderBlock (juce::AudioBuffer<float>& block, const Stream& stream,
                      const juce::MidiMessageSequence& midiIn, int start, Result& result);
    void fillBlock (juce::AudioBuffer<float>& block, const Stream& stream, int start) const;
    static void writeAlignedOutput (const Stream& stream, const juce::AudioBuffer<float>& block, int start, int latency);
    static void fillMidiBlock (juce::MidiBuffer& block, const juce::MidiMessageSequence& sequence, int start, int end);

    HostedPlugin& plugin;
    const Settings settings;
    std::optional<RenderPlayHead> playHead;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflineRenderer)
};
