#include "ProgramList.h"

#include "configuration/TarvelinUtf8.h"

namespace tarvelin
{

ProgramList::ProgramList (const std::vector<std::string>& programNames, bool heardAtLoadToUse, pd::Instance& instanceToUse,
                          TarvelinLoadReplay& replayToUse)
    : names (programNames), heardAtLoad (heardAtLoadToUse), instance (instanceToUse), replay (replayToUse)
{
}

void ProgramList::choose (int index)
{
    if (! contains (index))
        return;

    current = index;
    chosen = index + 1;

    // The patch still to open gets it once it is open.
    if (replay.programChosen (index + 1))
        return;

    // Queued, as a host may choose programs on its audio thread: the pump or
    // the next block delivers it.
    instance.enqueueMessages ("program", "float", { pd::Atom ((float) (index + 1)) });
}

juce::String ProgramList::getName (int index) const
{
    if (! contains (index))
        return {};

    return toJuceString (names[(size_t) index]);
}

void ProgramList::rename (int index, const juce::String& newName)
{
    if (contains (index))
        names[(size_t) index] = newName.toStdString();
}

} // namespace tarvelin
