/*
 * Loads one bundle, has it play a silent block and prints a report about it on stdout, as text or
 * as JSON. create gives JUCE the help texts together with run, which does the work once the
 * command is chosen. All arguments are taken and checked before the plug-in is loaded.
 */
#include "InfoCommand.h"
#include "CommandArguments.h"

#include <PluginReport.h>

#include <iostream>

juce::ConsoleApplication::Command InfoCommand::create()
{
    return { "info",
             "info BUNDLE [--json]",
             "Describes the plug-in of a bundle as a VST3 host sees it",
             "    Name, vendor, version, category (\"Fx\" for the effect module, \"Instrument|Synth\"\n"
             "    for the instrument module) and whether hosts take it for an instrument, the\n"
             "    class IDs of the module's factory and the controller named by the component,\n"
             "    buses and the main-bus layouts accepted\n"
             "    (0 to 8 channels each), latency, tail, MIDI flags, parameters (numbered from 1:\n"
             "    name, label, text of the current value, default, number of steps), programs\n"
             "    (numbered from 1) and the plug-in's console at level All. The plug-in is\n"
             "    prepared at 48000 Hz with blocks of 512 and plays one block of silence first,\n"
             "    so the latency is the one for those settings.\n"
             "    --json        print the same as one JSON object\n",
             run };
}

void InfoCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const bool asJson = arguments.takeFlag ("--json");
    const auto bundle = arguments.takeWord ("the plug-in bundle (NAME.vst3)");
    arguments.refuseLeftovers();
    const auto plugin = CommandArguments::loadBundle (bundle);

    // This has to come before the report is made: the latency and the console it shows are those
    // of a plug-in that has already been prepared and has played.
    plugin->playSilentBlock();
    HostedPlugin::letTheModuleTellTheHost();
    const auto report = PluginReport::describe (*plugin);
    // Both forms print the same report object, so the choice of form changes nothing that was
    // measured.
    std::cout << (asJson ? juce::JSON::toString (report) : PluginReport::toText (report)) << std::endl;
}
