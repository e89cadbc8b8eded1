#pragma once

#include <HostedPlugin.h>

#include <memory>
#include <string>

/*  A plug-in bundle made from a built module (the effect's by default) and a benchmark patch with a
    configuration, in a folder of its own, with every benchmark patch beside
    the module (they use each other as abstractions). Deleted with this object.
*/
class BenchmarkBundle
{
public:
    BenchmarkBundle (const std::string& name, const std::string& patchFile, const std::string& configuration,
                     const juce::File& module = juce::File (TARVELIN_BUILT_MODULE));
    ~BenchmarkBundle();

    const juce::File& getFolder() const noexcept  { return bundleFolder; }

    /** One more plug-in of the bundle, through the VST3 host; exits when it can't be loaded. */
    std::unique_ptr<HostedPlugin> load() const;

private:
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tarvelin-benchmark-" + juce::Uuid().toString()) };
    juce::File bundleFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BenchmarkBundle)
};
