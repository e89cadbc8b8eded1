#pragma once

#include "host/TarvelinAudioProcessor.h"
#include "configuration/TarvelinEnvironment.h"

#include <memory>
#include <optional>
#include <string>

/*  A processor built in-process on a patch and a configuration, laid out
    beside a stand-in module file in a folder of its own.
*/
class BenchmarkPlugin
{
public:
    BenchmarkPlugin (const std::string& patchFile, const std::string& configuration);
    ~BenchmarkPlugin();

    TarvelinAudioProcessor& getProcessor() noexcept  { return *processor; }

private:
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tarvelin-benchmark-" + juce::Uuid().toString()) };
    std::optional<TarvelinEnvironment> environment;
    std::unique_ptr<TarvelinAudioProcessor> processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchmarkPlugin)
};
