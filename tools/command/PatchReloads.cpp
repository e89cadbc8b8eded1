/*
 * Writes replacement files over the plug-in's patch between the blocks of a render and runs the
 * message loop until the plug-in's console shows that the patch was read again. The constructor
 * keeps the patch's own bytes, beforeBlock() works through the reloads with numDone as its
 * position, and the destructor writes the bytes back if numDone has moved.
 * ConsoleApplication::fail throws, so a failing reload also gets there.
 */
#include "PatchReloads.h"

#include <iostream>

PatchReloads::PatchReloads (const juce::File& patchFileToReplace, std::vector<Reload> reloadsToDo, bool isWatching)
    : patchFile (patchFileToReplace), reloads (std::move (reloadsToDo)), watching (isWatching)
{
    if (reloads.empty())
        return;

    if (! patchFile.loadFileAsData (original))
        juce::ConsoleApplication::fail ("tarvelin: can't read the patch file " + patchFile.getFullPathName());

    if (! watching)
        std::cerr << "tarvelin: the configuration says reload 0: the patch file is replaced, the plug-in does not open it again" << std::endl;
}

PatchReloads::~PatchReloads()
{
    if (numDone > 0 && ! patchFile.replaceWithData (original.getData(), original.getSize()))
        std::cerr << "tarvelin: can't put the patch file " << patchFile.getFullPathName() << " back" << std::endl;
}

void PatchReloads::beforeBlock (const HostedPlugin& plugin, int start)
{
    // With blocks of 512, a reload at sample 1000 is not due at 512 and is done before the block
    // at 1024. Several due at once are done in turn.
    while (numDone < reloads.size() && reloads[numDone].sample <= start)
        replacePatch (plugin, reloads[numDone]);
}

// The plug-in's message thread tells, once it has read the patch again (and
// whether that worked or not), which files it watches from then on.
void PatchReloads::replacePatch (const HostedPlugin& plugin, const Reload& reload)
{
    juce::MemoryBlock content;

    if (! reload.file.loadFileAsData (content))
        juce::ConsoleApplication::fail ("tarvelin: can't read " + reload.file.getFullPathName());

    // Counted before the write, so that the plug-in's answer to it can't already be part of the
    // count.
    const int reloadsBefore = countReloads (plugin);
    // Raised before the write, so that the destructor puts the patch back even when the write or
    // the wait fails.
    ++numDone;
    juce::MemoryBlock current;

    // The plug-in opens no patch written again as it was.
    if (patchFile.loadFileAsData (current) && current == content)
        return;

    if (! patchFile.replaceWithData (content.getData(), content.getSize()))
        juce::ConsoleApplication::fail ("tarvelin: can't write the patch file " + patchFile.getFullPathName());

    if (! watching)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) patienceMilliseconds;

    while (countReloads (plugin) == reloadsBefore)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            juce::ConsoleApplication::fail ("tarvelin: the plug-in did not open " + reload.file.getFullPathName() + " within "
                                                + juce::String (patienceMilliseconds / 1000) + " seconds");

        // Sleeping instead would keep this thread from delivering the messages the plug-in needs
        // to notice the change.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

// Only the difference between two counts matters, so the lines of the first load do no harm.
int PatchReloads::countReloads (const HostedPlugin& plugin)
{
    int count = 0;

    for (const auto& message : plugin.readConsole())
        if (message.text.startsWith ("tarvelin watching "))
            ++count;

    return count;
}
