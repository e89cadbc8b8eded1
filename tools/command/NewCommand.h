#pragma once

#include <juce_core/juce_core.h>

/** tarvelin new: makes a plug-in bundle from the built module, a patch and a configuration. */
class NewCommand
{
public:
    static juce::ConsoleApplication::Command create();

private:
    static void run (const juce::ArgumentList& arguments);

    /** The module copied without --module. */
    static juce::File getDefaultModule();
};
