#pragma once

#include <juce_core/juce_core.h>

/** tarvelin info: what a host learns about a plug-in, as text or JSON. */
class InfoCommand
{
public:
    static juce::ConsoleApplication::Command create();

private:
    static void run (const juce::ArgumentList& arguments);
};
