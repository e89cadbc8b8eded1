/*
 * Runs a processor in this process on files in a temporary folder, which have to be written before
 * the environment is built from their paths.
 */
#include "BenchmarkPlugin.h"
#include "BenchmarkPatches.h"

BenchmarkPlugin::BenchmarkPlugin (const std::string& patchFile, const std::string& configuration)
{
    BenchmarkPatches::layOut (folder.getFullPathName().toStdString(), "Bench", patchFile, configuration);
    folder.getChildFile ("Bench.so").replaceWithText ("not a real module");
    environment = TarvelinEnvironment::build (folder.getChildFile ("Bench.so"), folder.getChildFile ("missing.so"));
    processor = std::make_unique<TarvelinAudioProcessor> (*environment);
}

BenchmarkPlugin::~BenchmarkPlugin()
{
    // The processor goes first, while its files still exist.
    processor.reset();
    folder.deleteRecursively();
}
