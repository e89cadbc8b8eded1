/*
 * Supplies the benchmark patches and their configuration texts, and writes both into a folder. A
 * configuration is a fixed header followed by generated or given lines, and layOut() stores it
 * with the chosen patch under one base name, among copies of all the benchmark patches.
 */
#include "BenchmarkPatches.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const std::vector<std::string>& BenchmarkPatches::getOverheadPatches()
{
    static const std::vector<std::string> patches { "Empty", "Moderate", "Heavy" };
    return patches;
}

std::string BenchmarkPatches::getPatchFile (const std::string& patch)
{
    return TARVELIN_BENCHMARK_PATCHES "/" + patch + ".pd";
}

std::string BenchmarkPatches::makeConfiguration (int numParameters)
{
    static const char* const readByThePatches[] =
    {
        "param -name Feedback -min 0 -max 100 -default 40 -label %\n",
        "param -name Mix -min 0 -max 100 -default 40 -label %\n",
        "param -name Cutoff -min 200 -max 18000 -default 6000 -label Hz\n"
    };

    std::string lines;

    // With 5 parameters this gives Feedback, Mix, Cutoff, P4 and P5; with 0 the configuration is
    // the header alone.
    for (int i = 0; i < numParameters; ++i)
        lines += i < 3 ? readByThePatches[i] : "param -name P" + std::to_string (i + 1) + " -default 0.5\n";

    return withHeader (lines);
}

std::string BenchmarkPatches::withHeader (const std::string& lines)
{
    return "code Bnch\ntype effect\ncompatibility 1.0.3\n" + lines;
}

void BenchmarkPatches::layOut (const std::string& folder, const std::string& name,
                               const std::string& patchFile, const std::string& configuration)
{
    fs::create_directories (folder);

    for (const auto& entry : fs::directory_iterator (TARVELIN_BENCHMARK_PATCHES))
        if (entry.path().extension() == ".pd")
            fs::copy_file (entry.path(), fs::path (folder) / entry.path().filename(), fs::copy_options::overwrite_existing);

    // Copied after the loop, so NAME.pd ends up as patchFile even when a benchmark patch has the
    // same file name.
    fs::copy_file (patchFile, fs::path (folder) / (name + ".pd"), fs::copy_options::overwrite_existing);
    std::ofstream (fs::path (folder) / (name + ".txt"), std::ios::binary) << configuration;
}
