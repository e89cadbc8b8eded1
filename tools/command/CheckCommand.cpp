#include "CheckCommand.h"
#include "CommandArguments.h"
#include "PatchLint.h"
#include "Vst3CopyOfLv2Bundle.h"

#include <HostedPlugin.h>
#include <LoadFailures.h>
#include <host/TarvelinConsole.h>
#include <lv2/ConfigurationFingerprint.h>

#include <iostream>

juce::ConsoleApplication::Command CheckCommand::create()
{
    return { "check",
             "check BUNDLE [--strict]",
             "Prints the plug-in's console errors and the patch's warnings; exit status 1 when there are errors",
             "    Loads the plug-in, prepares it at 48000 Hz with blocks of 512, plays one block of\n"
             "    silence and prints the console's Fatal and Error messages, one a line, each\n"
             "    once; then the objects the patch could not create and the files it could not\n"
             "    open. Prints nothing and exits with 0 when there are none.\n"
             "    Then warns of connections that failed while the patch loaded and of objects\n"
             "    that hear nothing because the configuration lacks a line (playhead, midiin,\n"
             "    midiout), with the line to add.\n"
             "    An LV2 bundle (NAME.lv2) is checked through a VST3 copy of it, and its\n"
             "    description must have been written from the configuration as it is now.\n"
             "    --strict      warnings count as errors for the exit status\n",
             run };
}

int CheckCommand::printWarnings (const HostedPlugin& plugin)
{
    // Reads the console itself instead of taking the messages run has already read.
    const PatchLint lint (plugin.getBundle(), plugin.readConsole());

    for (const auto& warning : lint.getWarnings())
        std::cout << "Warning: " << warning << "\n";

    return lint.getWarnings().size();
}

void CheckCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const auto bundle = arguments.takeWord ("the plug-in bundle (NAME.vst3 or NAME.lv2)");
    const bool strict = arguments.takeFlag ("--strict");
    // Comes after everything known has been taken, so whatever remains is a mistake of the user's.
    arguments.refuseLeftovers();

    const PluginBundle given (CommandArguments::resolve (bundle));
    juce::StringArray errors;
    // Declared before the plug-in, so it is destroyed after it: the copy outlives the plug-in
    // loaded from it.
    std::unique_ptr<Vst3CopyOfLv2Bundle> vst3Copy;

    if (given.isLv2())
    {
        // A mismatch is only noted as an error; the bundle is still loaded and checked, so one run
        // shows all findings.
        if (! tarvelin::ConfigurationFingerprint::matches (given.getFolder().getChildFile ("manifest.ttl"), given.getConfigurationFile()))
            errors.add ("Error: " + tarvelin::ConfigurationFingerprint::describeChange (given.getConfigurationFile()));

        vst3Copy = std::make_unique<Vst3CopyOfLv2Bundle> (given);
    }

    const auto plugin = CommandArguments::loadBundle (vst3Copy != nullptr ? vst3Copy->getFolder().getFullPathName() : bundle);

    if (! plugin->hasConsole())
        CommandArguments::fail (plugin->getBundle().getName() + " is not a Tarvelin plug-in: its module has no console");

    // Played before the console is read, so messages that only appear during processing are
    // included.
    plugin->playSilentBlock();
    const auto console = plugin->readConsole();

    // Fatal is more severe than Error and counts too.
    for (const auto& message : console)
        if (message.level <= (int) TarvelinConsoleLevel::error)
            errors.addIfNotAlreadyThere (message.levelName + ": " + message.text);

    for (const auto& error : errors)
        std::cout << error << "\n";

    // Works from the same messages as the errors above; its lines are printed without being added
    // to the count.
    const LoadFailures failures (console);

    for (const auto& object : failures.getUncreatedObjects())
        std::cout << "Could not create: " << object << "\n";

    for (const auto& file : failures.getUnopenedFiles())
        std::cout << "Could not open: " << file << "\n";

    const auto warnings = printWarnings (*plugin);
    // The call to fail below leaves by an exception, and its summary goes to another stream;
    // flushing puts the report ahead of it.
    std::cout.flush();
    int numErrors = errors.size();

    // With no errors and two warnings, --strict makes this 2 and the command fails; without it the
    // count stays 0 and the command succeeds.
    if (strict)
        numErrors += warnings;

    if (numErrors > 0)
        juce::ConsoleApplication::fail (plugin->getBundle().getName() + ": " + juce::String (numErrors)
                                            + (numErrors == 1 ? " error" : " errors"), foundErrors);
}
