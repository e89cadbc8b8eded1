#include "CheckCommand.h"
#include "CommandArguments.h"

#include <HostedPlugin.h>
#include <LoadFailures.h>
#include <TarvelinConsole.h>

#include <iostream>

juce::ConsoleApplication::Command CheckCommand::create()
{
    return { "check",
             "check BUNDLE",
             "Prints the plug-in's console errors; exit status 1 when there are any",
             "    Loads the plug-in, prepares it at 48000 Hz with blocks of 512, plays one block of\n"
             "    silence and prints the console's Fatal and Error messages, one a line, each\n"
             "    once; then the objects the patch could not create and the files it could not\n"
             "    open. Prints nothing and exits with 0 when there are none.\n",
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
    const auto console = plugin->readConsole();
    juce::StringArray errors;

    // Fatal is more severe than Error and counts too.
    for (const auto& message : console)
        if (message.level <= (int) TarvelinConsoleLevel::error)
            errors.addIfNotAlreadyThere (message.levelName + ": " + message.text);

    for (const auto& error : errors)
        std::cout << error << "\n";

    const LoadFailures failures (console);

    for (const auto& object : failures.getUncreatedObjects())
        std::cout << "Could not create: " << object << "\n";

    for (const auto& file : failures.getUnopenedFiles())
        std::cout << "Could not open: " << file << "\n";

    std::cout.flush();
    const int numErrors = errors.size();

    if (numErrors > 0)
        juce::ConsoleApplication::fail (plugin->getBundle().getName() + ": " + juce::String (numErrors)
                                            + (numErrors == 1 ? " error" : " errors"), foundErrors);
}
