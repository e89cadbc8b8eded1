#pragma once

#include <juce_core/juce_core.h>

/*  The abstractions a patch loads from its own folder: every object whose name
    is a patch file there, or in a sub-folder that the patch names with
    [declare -path], and the abstractions those load in turn. Found by reading
    the patch files, as Pd would look them up; what lies outside the patch's
    folder (Pd's own extra abstractions, other libraries) is not listed.
*/
class PatchAbstractions
{
public:
    /** The abstractions' files, each once, in the order they are found. */
    static juce::Array<juce::File> find (const juce::File& patch);

private:
    struct Contents
    {
        juce::StringArray objectNames;
        juce::StringArray declaredPaths;
    };

    static Contents read (const juce::File& patchFile);
    static juce::File lookUp (const juce::String& objectName, const juce::File& folder, const juce::StringArray& declaredPaths);
};
