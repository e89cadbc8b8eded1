#include "CheckCommand.h"
#include "CommandArguments.h"

#include <HostedPlugin.h>
#include <TarvelinConsole.h>

#include <iostream>

juce::ConsoleApplication::Command CheckCommand::create()
{
    return { "check",
             "check BUNDLE",
             "Prints the plug-in's console errors; exit status 1 when there are any",
             "    Loads the plug-in, prepares it at 48000 Hz with blocks of 512, plays one block of\n"
             "    silence and prints the console's Fatal and Error messages, one a line. Prints\n"
             "    nothing and exits with 0 when there are none.\n",
             run };
}

void CheckCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const auto bundle = arguments.takeWord ("the plug-in bundle (NAME.vst3)");
    arguments.refuseLeftovers();
    const auto plugin = CommandArguments::loadBundle (bundle);

    if (! plugin->hasConsole())
        CommandArguments::fail (plugin->getBundle().getName() + " is not a Tarvelin plug-in: its module has no console");

    plugin->playSilentBlock();
    int numErrors = 0;

    for (const auto& message : plugin->readConsole())
    {
        // Fatal is more severe than Error and counts too.
        if (message.level <= (int) TarvelinConsoleLevel::error)
        {
            std::cout << message.levelName << ": " << message.text << "\n";
            ++numErrors;
        }
    }

    std::cout.flush();

    if (numErrors > 0)
        juce::ConsoleApplication::fail (plugin->getBundle().getName() + ": " + juce::String (numErrors)
                                            + (numErrors == 1 ? " error" : " errors"), foundErrors);
}
