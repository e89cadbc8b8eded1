#pragma once

#include <ModuleChoice.h>

#include <juce_core/juce_core.h>

/** tarvelin new: makes a plug-in bundle from the built module, a patch and a configuration. */
class NewCommand
{
public:
    static juce::ConsoleApplication::Command create();

private:
    static void run (const juce::ArgumentList& arguments);

    /** The modules copied without --module, by the configuration's type. */
    static ModuleChoice::Modules getDefaultModules();
};
