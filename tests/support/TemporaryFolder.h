#pragma once

#include <juce_core/juce_core.h>

#include <stdlib.h>

#include <string>

/*  A new folder in the temporary directory, made by the system under a name
    no other process has: test cases run side by side in many processes (and
    several suites at once on one machine), and a name drawn from JUCE's
    random numbers, seeded from the clock, may come up twice. The caller
    deletes it. An empty File when the system can't make one.
*/
inline juce::File makeTemporaryFolder (const std::string& prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

    return mkdtemp (pattern.data()) != nullptr ? juce::File (pattern) : juce::File();
}
