#pragma once

#include "host/TarvelinConsole.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/*  The console's messages from the patch's opening. When the patch is opened
    again (at the host's rate) they are forgotten, so that the author reads
    each load error once, as the opening that runs gives it.
*/
class TarvelinLoadMessages
{
public:
    using Console = TarvelinConsole<TarvelinConsoleLevel::numLevels>;

    explicit TarvelinLoadMessages (Console& consoleToWatch) noexcept  : console (consoleToWatch) {}

    /** Before the patch is opened. */
    void openingStarts();

    /** Once everything the opening printed is in the console. */
    void openingEnded();

    /** Removes the opening's messages, if they are all still where they were. */
    void forgetOpening();

private:
    Console& console;
    uint64_t first = 0;
    std::vector<Console::Message> messages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinLoadMessages)
};
