#pragma once

#include <juce_core/juce_core.h>

/*  The abstractions a patch loads: every object whose name is a patch file
    in the patch's folder or in a folder that a [declare -path] names (the
    loading patch's own, then those of the patches that load it, as Pd looks
    them up), every abstraction a [clone] names, and the abstractions those
    load in turn. Found by reading the patch files; objects found nowhere are
    taken for Pd's own, but for a [clone]'s, which is told.
*/
class PatchAbstractions
{
public:
    struct Found
    {
        juce::Array<juce::File> files;   // each once, in the order they are found
        juce::StringArray warnings;      // what could not be found, one a line
    };

    static Found find (const juce::File& patch);

private:
    struct Contents
    {
        juce::StringArray objectNames;
        juce::StringArray clonedNames;
        juce::StringArray declaredPaths;
    };

    static Contents read (const juce::File& patchFile);
    static juce::File lookUp (const juce::String& objectName, const juce::Array<juce::File>& folders);
};
