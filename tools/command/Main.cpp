// tarvelin: a VST3 host for Tarvelin plug-ins on the command line. It makes
// plug-in bundles, describes and checks them, renders audio through them and
// takes pictures of their editors.

#include "CheckCommand.h"
#include "CommandArguments.h"
#include "InfoCommand.h"
#include "NewCommand.h"
#include "RenderCommand.h"
#include "SnapshotCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    constexpr auto introduction =
        "tarvelin: make, describe, check, render and picture Tarvelin plug-ins through their VST3 module.\n"
        "Options take their value as --option VALUE or --option=VALUE. Exit status: 0 done,\n"
        "1 failed (or check found errors), 2 bad command line, missing bundle or unreadable input.\n";

    // Arguments are kept as given: JUCE's parsing constructor trims and unquotes
    // them, which would hide the spaces around a plug-in name.
    juce::ArgumentList makeArgumentList (int argc, char* argv[])
    {
        juce::ArgumentList arguments (juce::String::fromUTF8 (argv[0]), juce::StringArray());

        for (int i = 1; i < argc; ++i)
            arguments.arguments.add ({ juce::String::fromUTF8 (argv[i]) });

        return arguments;
    }

    void refuseUnknownCommand (const juce::ArgumentList& arguments)
    {
        CommandArguments::fail ((arguments.size() == 0 ? juce::String ("no command given")
                                                       : "unknown command " + arguments[0].text)
                                + " (see tarvelin --help)");
    }

    void printHelp (const juce::ConsoleApplication& application, const juce::ArgumentList& arguments)
    {
        std::cout << introduction << std::endl;

        for (const auto& command : application.getCommands())
        {
            if (command.argumentDescription.isNotEmpty())
            {
                application.printCommandDetails (arguments, command);
                std::cout << std::endl;
            }
        }
    }
}

int main (int argc, char* argv[])
{
    const auto commandLine = makeArgumentList (argc, argv);

    // Kept until JUCE has shut down, which closes its connections to the display.
    const auto display = SnapshotCommand::prepareDisplay (commandLine);
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::ConsoleApplication application;

    application.addCommand (NewCommand::create());
    application.addCommand (InfoCommand::create());
    application.addCommand (CheckCommand::create());
    application.addCommand (RenderCommand::create());
    application.addCommand (SnapshotCommand::create (display.get()));
    application.addCommand ({ "--help|-h|help", "--help", "Prints every command and option", {},
                              [&application] (const juce::ArgumentList& arguments) { printHelp (application, arguments); } });
    application.addDefaultCommand ({ {}, {}, {}, {}, refuseUnknownCommand });

    return application.findAndRunCommand (commandLine, true);
}
