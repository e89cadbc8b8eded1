/*
 * Takes the console's message count when an opening starts, copies what was added once it ends,
 * and later removes that run, provided each entry still has the same level and text.
 */
#include "TarvelinLoadMessages.h"

namespace
{
    constexpr auto all = TarvelinConsoleLevel::all;
}

void TarvelinLoadMessages::openingStarts()
{
    first = console.getNumberOfMessages (all);
    messages.clear();
}

void TarvelinLoadMessages::openingEnded()
{
    for (auto i = first; i < console.getNumberOfMessages (all); ++i)
        messages.push_back (console.getMessage (all, i));
}

// Messages removed or cleared since leave the rest alone: nothing else goes.
void TarvelinLoadMessages::forgetOpening()
{
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const auto message = console.getMessage (all, first + i);

        if (message.level != messages[i].level || message.text != messages[i].text)
        {
            messages.clear();
            return;
        }
    }

    // Each removal brings the next message down to the same index.
    for (size_t i = 0; i < messages.size(); ++i)
        console.removeMessage (all, first);

    messages.clear();
}
