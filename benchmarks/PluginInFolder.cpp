/*
 * Lays out a plug-in folder under a fresh random name, so that runs don't collide, and builds a
 * processor on it.
 */
#include "PluginInFolder.h"

PluginInFolder::PluginInFolder (const std::string& configuration, const std::string& patchFile)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("tarvelin-benchmark-" + juce::Uuid().toString()))
{
    folder.createDirectory();
    folder.getChildFile ("Bench.so").replaceWithText ("not a real module");
    folder.getChildFile ("Bench.txt").replaceWithText ("code Bnch\ntype effect\ncompatibility 1.0.3\n" + configuration);
    juce::File (TARVELIN_TEST_DIR "/processor/" + patchFile).copyFileTo (folder.getChildFile ("Bench.pd"));
    environment = TarvelinEnvironment::build (folder.getChildFile ("Bench.so"), folder.getChildFile ("missing.so"));
    processor = std::make_unique<TarvelinAudioProcessor> (*environment);
}

PluginInFolder::~PluginInFolder()
{
    // Destroyed by hand while its files still exist; left to the member's own destructor, it would
    // go after the folder.
    processor.reset();
    folder.deleteRecursively();
}
