#pragma once

#include <juce_core/juce_core.h>

class HostedPlugin;

/** tarvelin check: the errors a plug-in's console reports, for patch authors. */
class CheckCommand
{
public:
    static constexpr int foundErrors = 1;

    static juce::ConsoleApplication::Command create();

private:
    static void run (const juce::ArgumentList& arguments);

    /** Prints the patch's warnings and returns how many there are. */
    static int printWarnings (const HostedPlugin& plugin);
};
