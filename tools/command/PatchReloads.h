#pragma once

#include <HostedPlugin.h>

#include <vector>

/*  The patch replacements of tarvelin render --reload-at: at its time of the
    render, each puts the content of its file in place of the plug-in's patch
    and lets the plug-in's message thread run until the plug-in has noticed
    and opened the patch again, so that the render goes on with the new patch
    from that block on. The patch file is given back its own content when
    this goes, also when the render fails.
*/
class PatchReloads
{
public:
    struct Reload
    {
        int sample = 0;   // the render's time, counted from the start of IN
        juce::File file;
    };

    /** The reloads are in time order. Without watching (the configuration's
        "reload 0") the files are put in place and nothing is waited for.
    */
    PatchReloads (const juce::File& patchFile, std::vector<Reload> reloads, bool watching);
    ~PatchReloads();

    /** Before the block that starts at this sample: the reloads due are done. */
    void beforeBlock (const HostedPlugin& plugin, int start);

    /** How long a reload may take before the render fails. */
    static constexpr int patienceMilliseconds = 60000;

private:
    void replacePatch (const HostedPlugin& plugin, const Reload& reload);
    static int countReloads (const HostedPlugin& plugin);

    const juce::File patchFile;
    const std::vector<Reload> reloads;
    const bool watching;
    juce::MemoryBlock original;
    size_t numDone = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchReloads)
};
