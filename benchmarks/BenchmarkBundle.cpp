/*
 * Builds a VST3 bundle on disk for one benchmark patch and loads plug-ins from it. The constructor
 * lays the patches out twice, first as sources for PluginBundle::create and then inside the
 * finished bundle, and load() opens that bundle as often as asked. A failed creation or load ends
 * the program with a message on stderr.
 */
#include "BenchmarkBundle.h"

#include "BenchmarkPatches.h"

#include <PluginBundle.h>

#include <cstdlib>
#include <iostream>

namespace
{
    [[noreturn]] void fail (const juce::String& text)
    {
        std::cerr << "benchmark: " << text << std::endl;
        std::exit (1);
    }
}

BenchmarkBundle::BenchmarkBundle (const std::string& name, const std::string& patchFile, const std::string& configuration,
                                  const juce::File& module)
{
    const auto sources = folder.getChildFile ("sources");
    BenchmarkPatches::layOut (sources.getFullPathName().toStdString(), name, patchFile, configuration);

    const auto result = PluginBundle::create (name, { module, sources.getChildFile (name + ".pd"),
                                                      sources.getChildFile (name + ".txt") },
                                              folder, true);
    if (result.failed())
        fail (result.getErrorMessage());

    bundleFolder = folder.getChildFile (name + ".vst3");
    const auto moduleFolder = PluginBundle (bundleFolder).getModuleFile().getParentDirectory();
    // The bundle was only handed the module, NAME.pd and NAME.txt, so the other patches are added
    // beside the module here.
    BenchmarkPatches::layOut (moduleFolder.getFullPathName().toStdString(), name, patchFile, configuration);
}

BenchmarkBundle::~BenchmarkBundle()
{
    folder.deleteRecursively();
}

std::unique_ptr<HostedPlugin> BenchmarkBundle::load() const
{
    juce::String error;
    auto plugin = HostedPlugin::load (bundleFolder, error);

    if (plugin == nullptr)
        fail (error);

    return plugin;
}
