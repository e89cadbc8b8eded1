#pragma once

#include "ConsoleMessage.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  What a patch could not do when it loaded, as its plug-in's console tells:
    the objects Pd could not create (the line before each "... couldn't
    create") and the files it could not open. Each is listed once, in console
    order: a patch opened again at the host's rate reports its load twice.
*/
class LoadFailures
{
public:
    explicit LoadFailures (const std::vector<ConsoleMessage>& console);

    const juce::StringArray& getUncreatedObjects() const noexcept  { return uncreatedObjects; }
    const juce::StringArray& getUnopenedFiles() const noexcept     { return unopenedFiles; }

private:
    static bool tellsOfAFileNotOpened (const juce::String& text);

    juce::StringArray uncreatedObjects;
    juce::StringArray unopenedFiles;
};
