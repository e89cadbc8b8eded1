#include "NewCommand.h"
#include "CommandArguments.h"
#include "InstalledModule.h"

#include <ModuleChoice.h>
#include <PluginBundle.h>

#include <iostream>

juce::ConsoleApplication::Command NewCommand::create()
{
    return { "new",
             "new NAME --patch P.pd --config C.txt [--with PATH]... [--into DIR] [--module M] [--force]",
             "Makes the plug-in bundle NAME.vst3 from the module, a patch and a configuration",
             "    The bundle holds a real copy of the module, renamed NAME.so, with copies of the\n"
             "    patch and the configuration beside it as NAME.pd and NAME.txt, and the\n"
             "    abstractions the patch loads (from its folder, from the folders its\n"
             "    [declare -path] names, and those its [clone] objects name) at their places\n"
             "    beside it; one whose place would lie outside the bundle, or a [clone]'s that\n"
             "    can't be found, is a warning naming the --with to give instead.\n"
             "    --with PATH   a file or folder the patch reads at run time, copied beside it\n"
             "                  (at its place when it lies in the patch's folder); repeatable\n"
             "    --into DIR    where to make it (default ~/.vst3, made when missing)\n"
             "    --module M    the module to copy, a bundle or its .so (default: the one built\n"
             "                  or installed with this tool for the configuration's type: for\n"
             "                  \"type instrument\" the instrument module\n"
             "                  " + getDefaultModules().instrument.getFullPathName() + ",\n"
             "                  for an effect with \"midiin 1\" the effect module\n"
             "                  " + getDefaultModules().effect.getFullPathName() + ",\n"
             "                  otherwise the audio effect module, without MIDI\n"
             "                  " + getDefaultModules().audioEffect.getFullPathName() + ")\n"
             "    --force       replace an existing NAME.vst3 instead of refusing\n"
             "    NAME must make a file name valid on Linux and Windows: not empty, no control\n"
             "    characters, none of / \\ : * ? \" < > |, no leading or trailing space, no\n"
             "    leading or trailing dot, not a Windows device name (CON, NUL, COM1...).\n",
             run };
}

ModuleChoice::Modules NewCommand::getDefaultModules()
{
    return { InstalledModule::locate (juce::File (TARVELIN_DEFAULT_MODULE)),
             InstalledModule::locate (juce::File (TARVELIN_INSTRUMENT_MODULE_FILE)),
             InstalledModule::locate (juce::File (TARVELIN_AUDIO_EFFECT_MODULE_FILE)) };
}

void NewCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const auto name = arguments.takeWord ("the plug-in name");
    const auto patch = arguments.takeOption ("--patch");
    const auto configuration = arguments.takeOption ("--config");
    const auto into = arguments.takeOption ("--into");
    const auto module = arguments.takeOption ("--module");
    const bool replaceExisting = arguments.takeFlag ("--force");
    const auto carried = arguments.takeRepeatedOption ("--with");
    arguments.refuseLeftovers();

    if (const auto nameCheck = PluginBundle::checkName (name); nameCheck.failed())
        CommandArguments::fail (nameCheck.getErrorMessage());

    if (! patch.has_value() || ! configuration.has_value())
        CommandArguments::fail ("new needs --patch and --config");

    const auto folder = into.has_value() ? CommandArguments::resolve (*into)
                                         : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    const auto configurationFile = CommandArguments::resolve (*configuration);
    PluginBundle::Sources sources { module.has_value() ? CommandArguments::resolve (*module)
                                                       : ModuleChoice::choose (getDefaultModules(), configurationFile),
                                    CommandArguments::resolve (*patch),
                                    configurationFile, {} };

    for (const auto& path : carried)
        sources.carried.add (CommandArguments::resolve (path));

    if (const auto sourcesCheck = PluginBundle::checkSources (sources); sourcesCheck.failed())
        CommandArguments::fail (sourcesCheck.getErrorMessage());

    juce::StringArray warnings;

    if (const auto result = PluginBundle::create (name, sources, folder, replaceExisting, &warnings); result.failed())
        juce::ConsoleApplication::fail ("tarvelin: " + result.getErrorMessage());

    for (const auto& warning : warnings)
        std::cout << warning << "\n";

    std::cout << "Made " << folder.getChildFile (name + ".vst3").getFullPathName() << std::endl;
}
