#pragma once

#include "state/TarvelinLoadReplay.h"

#include <juce_core/juce_core.h>
#include <pd/Instance.h>

#include <atomic>
#include <string>
#include <vector>

namespace tarvelin
{

/*  The configuration's programs as the host sees them, and the patch's
    "program" message when the host chooses one.
*/
class ProgramList
{
public:
    /** heardAtLoad: the patch hears the program shown once it has loaded, as the configuration named them. */
    ProgramList (const std::vector<std::string>& names, bool heardAtLoad, pd::Instance& instance, TarvelinLoadReplay& replay);

    int size() const noexcept  { return (int) names.size(); }
    int getCurrent() const noexcept  { return current; }

    /** Any thread, the audio one too: the patch hears it through the queue. */
    void choose (int index);

    /** What the host shows before it chooses, for a patch that loads to hear,
        from 1: the first of the programs the configuration named; 0 for none.
    */
    int getShownFirst() const noexcept  { return heardAtLoad && size() > 0 ? 1 : 0; }

    /** The program a patch that loads hears, from 1: the one the host chose, else getShownFirst(). */
    int getHeardAtLoad() const noexcept  { return chosen > 0 ? chosen.load() : getShownFirst(); }

    juce::String getName (int index) const;
    void rename (int index, const juce::String& newName);

private:
    bool contains (int index) const noexcept  { return index >= 0 && index < size(); }

    std::vector<std::string> names;
    const bool heardAtLoad;
    pd::Instance& instance;
    TarvelinLoadReplay& replay;
    int current = 0;
    std::atomic<int> chosen { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramList)
};

} // namespace tarvelin
