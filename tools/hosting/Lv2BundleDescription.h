#pragma once

#include <juce_core/juce_core.h>

/*  An LV2 bundle's description (manifest.ttl, NAME.ttl), which its module
    writes for the plug-in it is: the module reads its configuration as it
    will when a host loads it, so the description always matches it.
*/
class Lv2BundleDescription
{
public:
    /** Loads the module for a moment and has it write; an empty uri gives the default one. */
    static juce::Result write (const juce::File& moduleFile, const juce::String& uri);
};
