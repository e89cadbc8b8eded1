#pragma once

#include "TarvelinAudioProcessor.h"

#include <memory>
#include <optional>
#include <string>

/*  A plug-in made of a configuration and a patch of tests/processor, lying
    in a temporary folder of its own as they would beside the module.
*/
class PluginInFolder
{
public:
    PluginInFolder (const std::string& configuration, const std::string& patchFile);
    ~PluginInFolder();

    TarvelinAudioProcessor& getProcessor() noexcept  { return *processor; }

private:
    juce::File folder;
    std::optional<TarvelinEnvironment> environment;
    std::unique_ptr<TarvelinAudioProcessor> processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginInFolder)
};
