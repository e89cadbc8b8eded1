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
    ProgramList (const std::vector<std::string>& names, pd::Instance& instance, TarvelinLoadReplay& replay);

    int size() const noexcept  { return (int) names.size(); }
    int getCurrent() const noexcept  { return current; }

    /** Any thread, the audio one too: the patch hears it through the queue. */
    void choose (int index);

    /** The program the host chose, from 1; 0 while it has chosen none. */
    int getChosen() const noexcept  { return chosen; }

    juce::String getName (int index) const;
    void rename (int index, const juce::String& newName);

private:
    bool contains (int index) const noexcept  { return index >= 0 && index < size(); }

    std::vector<std::string> names;
    pd::Instance& instance;
    TarvelinLoadReplay& replay;
    int current = 0;
    std::atomic<int> chosen { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramList)
};

} // namespace tarvelin
