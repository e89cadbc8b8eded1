/*
 * Builds a callable that sends one prepared buffer through the processor. Construction,
 * preparation and allocation happen in makePlayer, outside the call that gets timed.
 */
#include "ShellOverhead.h"

#include "BenchmarkPatches.h"
#include "BenchmarkPlugin.h"

#include <memory>

namespace
{
    struct ProcessorPlayer
    {
        ProcessorPlayer (const std::string& patchFile, int numParameters, int blockSize)
            : plugin (patchFile, BenchmarkPatches::makeConfiguration (numParameters)),
              buffer (OverheadComparison::numChannels, blockSize)
        {
            plugin.getProcessor().prepareToPlay (OverheadComparison::sampleRate, blockSize);
            // A new AudioBuffer holds uninitialised samples. Later calls reuse the buffer as the
            // previous block left it.
            buffer.clear();
        }

        ~ProcessorPlayer()
        {
            plugin.getProcessor().releaseResources();
        }

        BenchmarkPlugin plugin;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}

OverheadComparison::BlockPlayer ShellOverhead::makePlayer (const std::string& patchFile, int numParameters, int blockSize)
{
    auto player = std::make_shared<ProcessorPlayer> (patchFile, numParameters, blockSize);
    // Copies of the closure share one player through the shared_ptr; destroying the last copy
    // releases the processor's resources.
    return [player] { player->plugin.getProcessor().processBlock (player->buffer, player->midi); };
}
