/*
 * Turns the command line into plug-in bundles: run takes all arguments, refuses what is left, then
 * works out the folder, the module and the sources for each format and passes them to make.
 * Without --module the configuration decides which of the default modules is copied, and those are
 * looked up in the installation before the build tree. Mistakes in the arguments or the sources
 * end with the usage error status, a bundle that can't be written with the ordinary failure
 * status.
 */
#include "NewCommand.h"
#include "CommandArguments.h"
#include "InstalledModule.h"

#include <ModuleChoice.h>
#include <PluginBundle.h>

#include <iostream>

juce::ConsoleApplication::Command NewCommand::create()
{
    // The default module paths are put into the text when it is built, so the help names the files
    // this very copy of the tool would use. The tool registers all its commands at each start, so
    // these lookups on disk happen even when another command is run.
    return { "new",
             "new NAME --patch P.pd --config C.txt [--with PATH]... [--format F] [--into DIR] [--module M] [--uri U] [--force]",
             "Makes the plug-in bundle NAME.vst3 (or NAME.lv2) from the module, a patch and a configuration",
             "    The bundle holds a real copy of the module, renamed NAME.so, with copies of the\n"
             "    patch and the configuration beside it as NAME.pd and NAME.txt, and the\n"
             "    abstractions the patch loads (from its folder, from the folders its\n"
             "    [declare -path] names, and those its [clone] objects name) at their places\n"
             "    beside it; one whose place would lie outside the bundle, or a [clone]'s that\n"
             "    can't be found, is a warning naming the --with to give instead.\n"
             "    --with PATH   a file or folder the patch reads at run time, copied beside it\n"
             "                  (at its place when it lies in the patch's folder); repeatable\n"
             "    --format F    vst3 (the default), lv2, or vst3,lv2 for both; an LV2 bundle is\n"
             "                  flat (NAME.so, NAME.pd, NAME.txt in NAME.lv2) and holds its\n"
             "                  description (manifest.ttl, NAME.ttl), which the module writes\n"
             "                  from the configuration: make the bundle again when it changes\n"
             "    --into DIR    where to make it (default ~/.vst3 and ~/.lv2, made when missing)\n"
             "    --uri U       the LV2 plug-in's URI (default urn:tarvelin:CODE:NAME)\n"
             "    --module M    the module to copy, a bundle or its .so (default: the one built\n"
             "                  or installed with this tool for the configuration's type: for\n"
             "                  \"type instrument\" the instrument module\n"
             "                  " + getDefaultModules().instrument.getFullPathName() + ",\n"
             "                  for an effect with \"midiin 1\" the effect module\n"
             "                  " + getDefaultModules().effect.getFullPathName() + ",\n"
             "                  otherwise the audio effect module, without MIDI\n"
             "                  " + getDefaultModules().audioEffect.getFullPathName() + ")\n"
             "    --force       replace an existing bundle instead of refusing\n"
             "    NAME must make a file name valid on Linux and Windows: not empty, no control\n"
             "    characters, none of / \\ : * ? \" < > |, no leading or trailing space, no\n"
             "    leading or trailing dot, not a Windows device name (CON, NUL, COM1...).\n",
             run };
}

ModuleChoice::Modules NewCommand::getDefaultModules()
{
    // The values go to the members of Modules by position, so their order must follow that struct.
    // Each one is the installed bundle when there is one, otherwise the built file.
    return { InstalledModule::locate (juce::File (TARVELIN_DEFAULT_MODULE)),
             InstalledModule::locate (juce::File (TARVELIN_INSTRUMENT_MODULE_FILE)),
             InstalledModule::locate (juce::File (TARVELIN_AUDIO_EFFECT_MODULE_FILE)) };
}

// LV2 gives MIDI its own port: one effect module serves with or without it.
ModuleChoice::Modules NewCommand::getDefaultLv2Modules()
{
   #ifdef TARVELIN_LV2_MODULE_FILE
    // The same file fills the first and the third place, so an effect gets this module whether or
    // not its configuration asks for MIDI.
    const auto effect = InstalledModule::locate (juce::File (TARVELIN_LV2_MODULE_FILE));
    return { effect, InstalledModule::locate (juce::File (TARVELIN_LV2_INSTRUMENT_MODULE_FILE)), effect };
   #else
    // Built without LV2 modules, the tool has no default to offer for that format; run asks for
    // this value only for lv2 without --module.
    return {};
   #endif
}

std::vector<PluginBundle::Format> NewCommand::readFormats (const std::optional<juce::String>& option)
{
    std::vector<PluginBundle::Format> formats;

    // Words are compared exactly and in order: "vst3,lv2" gives both formats, vst3 first, while
    // "vst3, lv2" is refused because the second word starts with a space. The refusal may read
    // *option, since the default word matches the first branch and never gets there.
    for (const auto& word : juce::StringArray::fromTokens (option.value_or ("vst3"), ",", {}))
    {
        if (word == "vst3")
            formats.push_back (PluginBundle::Format::vst3);
        else if (word == "lv2")
            formats.push_back (PluginBundle::Format::lv2);
        else
            CommandArguments::fail ("--format " + *option + ": the formats are vst3 and lv2, apart by a comma");
    }

    return formats;
}

void NewCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const auto name = arguments.takeWord ("the plug-in name");
    const auto patch = arguments.takeOption ("--patch");
    const auto configuration = arguments.takeOption ("--config");
    const auto into = arguments.takeOption ("--into");
    const auto module = arguments.takeOption ("--module");
    const auto formats = readFormats (arguments.takeOption ("--format"));
    const auto uri = arguments.takeOption ("--uri");
    const bool replaceExisting = arguments.takeFlag ("--force");
    const auto carried = arguments.takeRepeatedOption ("--with");
    // Everything the command knows must be taken above this line, or it would be refused here as
    // unknown.
    arguments.refuseLeftovers();

    if (const auto nameCheck = PluginBundle::checkName (name); nameCheck.failed())
        CommandArguments::fail (nameCheck.getErrorMessage());

    // The two options are read without a further check below, so this must stay ahead of their
    // use.
    if (! patch.has_value() || ! configuration.has_value())
        CommandArguments::fail ("new needs --patch and --config");

    // Resolved once, because the file serves twice: it is copied into the bundle and it decides
    // the default module.
    const auto configurationFile = CommandArguments::resolve (*configuration);

    // The bundles are made one after the other, and a failure ends the tool at once: with
    // "vst3,lv2", a VST3 bundle already made stays when the LV2 one fails.
    for (const auto format : formats)
    {
        const bool lv2 = format == PluginBundle::Format::lv2;
        // With --into both formats land in the same folder, told apart by their extension; without
        // it each goes to its own folder in the home directory.
        const auto folder = into.has_value() ? CommandArguments::resolve (*into)
                                             : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (lv2 ? ".lv2" : ".vst3");
        // A given --module is used for each format named, and the configuration is then not
        // consulted for the choice.
        PluginBundle::Sources sources { module.has_value() ? CommandArguments::resolve (*module)
                                                           : ModuleChoice::choose (lv2 ? getDefaultLv2Modules() : getDefaultModules(),
                                                                                   configurationFile),
                                        CommandArguments::resolve (*patch),
                                        configurationFile, {}, uri.value_or ("") };

        for (const auto& path : carried)
            sources.carried.add (CommandArguments::resolve (path));

        make (name, sources, folder, replaceExisting, format);
    }
}

void NewCommand::make (const juce::String& name, const PluginBundle::Sources& sources, const juce::File& folder,
                       bool replaceExisting, PluginBundle::Format format)
{
    // Checked apart from the creation so that bad sources end with the usage error status, while a
    // failure in create below ends with status 1.
    if (const auto sourcesCheck = PluginBundle::checkSources (sources); sourcesCheck.failed())
        CommandArguments::fail (sourcesCheck.getErrorMessage());

    juce::StringArray warnings;

    if (const auto result = PluginBundle::create (name, sources, folder, replaceExisting, &warnings, format); result.failed())
        juce::ConsoleApplication::fail ("tarvelin: " + result.getErrorMessage());

    // Reached only when the bundle was made; after a failure the tool has ended with the error
    // alone and the warnings are not shown.
    for (const auto& warning : warnings)
        std::cout << warning << "\n";

    std::cout << "Made " << folder.getChildFile (name + PluginBundle::getExtension (format)).getFullPathName() << std::endl;
}
