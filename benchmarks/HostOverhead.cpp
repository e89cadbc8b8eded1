/*
 * Lets OverheadComparison play a patch through the built module in the VST3 host. makePlayer()
 * loads and prepares the plug-in beforehand, so a call of the returned function costs just one
 * processBlock.
 */
#include "HostOverhead.h"

#include "BenchmarkBundle.h"

namespace
{
    struct HostedPlayer
    {
        HostedPlayer (const std::string& patchFile, const std::string& configuration, int blockSize)
            : bundle ("Bench", patchFile, configuration),
              plugin (bundle.load()),
              buffer (OverheadComparison::numChannels, blockSize)
        {
            plugin->getInstance().prepareToPlay (OverheadComparison::sampleRate, blockSize);
            buffer.clear();
        }

        ~HostedPlayer()
        {
            plugin->getInstance().releaseResources();
        }

        // Must stay before plugin: load() needs the bundle, and the plug-in has to go before the
        // bundle's folder is deleted.
        BenchmarkBundle bundle;
        std::unique_ptr<HostedPlugin> plugin;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}

OverheadComparison::BlockPlayer HostOverhead::makePlayer (const std::string& patchFile, const std::string& configuration, int blockSize)
{
    auto player = std::make_shared<HostedPlayer> (patchFile, configuration, blockSize);
    return [player] { player->plugin->getInstance().processBlock (player->buffer, player->midi); };
}
