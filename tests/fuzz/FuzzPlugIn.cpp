/*
 * Runs a real processor on a given configuration and patch. Both files must be in place before the
 * environment is built, and the processor is made from that environment.
 */
#include "FuzzPlugIn.h"

FuzzPlugIn::FuzzPlugIn (const std::string& configuration, const juce::File& patch)
{
    folder.writeFile ("Fuzz.txt", configuration.data(), configuration.size());
    folder.copyFile (patch, "Fuzz.pd");
    environment = folder.buildEnvironment();
    processor = std::make_unique<TarvelinAudioProcessor> (*environment);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    // Drops what start-up printed, so the first report doesn't begin with it.
    takeConsole();
}

std::vector<std::string> FuzzPlugIn::takeConsole()
{
    processor->dequeuePrints();
    std::vector<std::string> messages;
    const auto all = TarvelinConsoleLevel::all;

    // Removing message 0 moves the next one up, so index 0 is read each time.
    while (processor->getNumberOfMessages (all) > 0)
    {
        const auto message = processor->getMessage (all, 0);
        messages.push_back (std::string (TarvelinConsoleLevel::names[message.level]) + ": " + message.text);
        processor->removeMessage (all, 0);
    }

    return messages;
}
