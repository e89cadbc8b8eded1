#pragma once

#include "FuzzModuleFolder.h"
#include "host/TarvelinAudioProcessor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/*  A plug-in called Fuzz, made from a configuration text and a patch file as
    they would lie beside the module, and prepared to play. The fuzz targets
    keep one for all their inputs.
*/
class FuzzPlugIn
{
public:
    static constexpr int sampleRate = 48000;
    static constexpr int maximumBlockSize = 256;

    FuzzPlugIn (const std::string& configuration, const juce::File& patch);

    TarvelinAudioProcessor& getProcessor() noexcept  { return *processor; }

    /** Files what the patch printed, then empties the console; returns its
        messages as level name, colon, space and text ("Error: tarvelin ...").
    */
    std::vector<std::string> takeConsole();

private:
    FuzzModuleFolder folder;
    std::optional<TarvelinEnvironment> environment;
    std::unique_ptr<TarvelinAudioProcessor> processor;

    JUCE_DECLARE_NON_COPYABLE (FuzzPlugIn)
};
