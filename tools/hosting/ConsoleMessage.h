#pragma once

#include <juce_core/juce_core.h>

/** One message of a plug-in's console: its level (0 Fatal, 1 Error, 2 Normal,
    3 All), the level's name and the text.
*/
struct ConsoleMessage
{
    int level = 0;
    juce::String levelName;
    juce::String text;
};
