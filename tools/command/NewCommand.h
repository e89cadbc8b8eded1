#pragma once

#include <ModuleChoice.h>
#include <PluginBundle.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** tarvelin new: makes a plug-in bundle from the built module, a patch and a configuration. */
class NewCommand
{
public:
    static juce::ConsoleApplication::Command create();

    /** The modules copied without --module, by the configuration's type. */
    static ModuleChoice::Modules getDefaultModules();
    static ModuleChoice::Modules getDefaultLv2Modules();

private:
    static void run (const juce::ArgumentList& arguments);

    /** The formats --format names, vst3 without it; refuses others. */
    static std::vector<PluginBundle::Format> readFormats (const std::optional<juce::String>& option);

    static void make (const juce::String& name, const PluginBundle::Sources& sources, const juce::File& folder,
                      bool replaceExisting, PluginBundle::Format format);
};
