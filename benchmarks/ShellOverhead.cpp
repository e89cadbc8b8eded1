/*
 * Sets up a prepared processor with its own buffers and wraps it in a callable, so each call costs
 * one processBlock and no setup.
 */
#include "ShellOverhead.h"

#include "BenchmarkPlugin.h"

#include <memory>

namespace
{
    struct ProcessorPlayer
    {
        ProcessorPlayer (const std::string& patchFile, const std::string& configuration, int blockSize)
            : plugin (patchFile, configuration),
              buffer (OverheadComparison::numChannels, blockSize)
        {
            plugin.getProcessor().prepareToPlay (OverheadComparison::sampleRate, blockSize);
            buffer.clear();
        }

        ~ProcessorPlayer()
        {
            plugin.getProcessor().releaseResources();
        }

        BenchmarkPlugin plugin;
        // Silent at first, then reused uncleared: what one block writes here is what the next one
        // reads as input.
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}

OverheadComparison::BlockPlayer ShellOverhead::makePlayer (const std::string& patchFile, const std::string& configuration, int blockSize)
{
    auto player = std::make_shared<ProcessorPlayer> (patchFile, configuration, blockSize);
    // The captured pointer keeps the player alive; releaseResources runs once the last copy of the
    // callable is gone.
    return [player] { player->plugin.getProcessor().processBlock (player->buffer, player->midi); };
}
