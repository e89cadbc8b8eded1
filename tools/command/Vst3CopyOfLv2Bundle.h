#pragma once

#include <PluginBundle.h>

/*  The same plug-in as an LV2 bundle, as a VST3 bundle in a folder of its
    own for as long as this lives: the patch, the configuration and what the
    bundle carries beside them, with the VST3 module the configuration's type
    takes. The checks that load a plug-in load this copy: both modules run the
    same shared code on the same files.
*/
class Vst3CopyOfLv2Bundle
{
public:
    /** Fails through the command line's failure when the copy can't be made. */
    explicit Vst3CopyOfLv2Bundle (const PluginBundle& lv2Bundle);
    ~Vst3CopyOfLv2Bundle();

    juce::File getFolder() const;

private:
    static bool isTheLv2BundlesOwn (const juce::File& file, const PluginBundle& lv2Bundle);

    const juce::String name;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3CopyOfLv2Bundle)
};
