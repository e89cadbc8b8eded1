/*
 * Measures the time and heap that creating and preparing plug-in instances takes, next to bare
 * libpd instances and engine instances made in this process. For each kind of plug-in run() builds
 * one bundle, and for each instance count it passes the four kinds of work to measure(), which
 * reads the clock and malloc's figures around the whole batch. The steps store what they make in
 * vectors outside, so that it is still alive at the second heap reading.
 */
#include "InstanceCost.h"

#include "BenchmarkBundle.h"
#include "BenchmarkPatches.h"
#include "FigureTable.h"

#include <pd/Instance.h>
#include <z_libpd.h>

#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const int instanceCounts[] = { 1, 10, 100 };

    // The heap in use, the large blocks that malloc maps apart included.
    double heapInUse()
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    }

    struct Plugin
    {
        std::string what;
        std::string module;
        std::string patch;
        std::string configuration;
    };

    const std::string instrumentHeader = "code Bnch\ntype instrument\ncompatibility 1.0.3\nmidiin 1\n";
}

InstanceCost::Cost InstanceCost::measure (int n, const std::function<void (int)>& step)
{
    using Clock = std::chrono::steady_clock;
    constexpr double megabyte = 1024.0 * 1024.0;
    const double heapBefore = heapInUse();
    const auto start = Clock::now();

    for (int i = 0; i < n; ++i)
        step (i);

    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    // For example, 10 instances that take 50 ms and raise the heap by 20971520 bytes give 5 ms and
    // 2 MB each. n must be above zero.
    return { elapsed.count() / n, (heapInUse() - heapBefore) / n / megabyte };
}

void InstanceCost::run (const BenchmarkOptions& options)
{
    const Plugin plugins[] =
    {
        { "effect without MIDI, one-object gain", TARVELIN_BUILT_AUDIO_EFFECT, "Gain", BenchmarkPatches::makeConfiguration (1) },
        { "the same, effect module (MIDI controllers)", TARVELIN_BUILT_MODULE, "Gain", BenchmarkPatches::makeConfiguration (1) },
        { "effect without MIDI, Moderate, 16 parameters", TARVELIN_BUILT_AUDIO_EFFECT, "Moderate", BenchmarkPatches::makeConfiguration (16) },
        { "instrument with MIDI, MidiEcho", TARVELIN_BUILT_INSTRUMENT, "MidiEcho", instrumentHeader + "param -name A\n" },
    };

    FigureTable table ("Instances created through the module's VST3 factory, then prepared (" + std::to_string ((int) sampleRate)
                           + " Hz, blocks of " + std::to_string (blockSize) + "), per instance",
                       { "plug-in", "instances", "libpd ms", "libpd MB", "engine ms", "engine MB", "created ms", "created MB",
                         "patch ms", "patch MB",
                         "instances/s" });

    for (const auto& plugin : plugins)
    {
        // One bundle serves all the instance counts. It outlives the plug-ins loaded from it, as
        // its folder is deleted with it.
        const BenchmarkBundle bundle ("Instances", BenchmarkPatches::getPatchFile (plugin.patch), plugin.configuration,
                                      juce::File (plugin.module));

        for (const int n : instanceCounts)
        {
            std::vector<std::unique_ptr<pd::Instance>> engines;
            const auto engine = measure (n, [&engines] (int) { engines.push_back (std::make_unique<pd::Instance>()); });
            std::vector<t_pdinstance*> bare;
            const auto libpd = measure (n, [&bare] (int) { bare.push_back (libpd_new_instance()); });
            // The engines and bare instances are released between measurements: inside a step, the
            // freed memory would be subtracted from the heap figure.
            engines.clear();

            // These are plain pointers from a C interface, so nothing else frees them.
            for (auto* instance : bare)
                libpd_free_instance (instance);

            std::vector<std::unique_ptr<HostedPlugin>> hosted;
            // Reserved before measuring, so that the vector's own storage isn't counted as part of
            // the plug-ins.
            hosted.reserve ((size_t) n);
            const auto created = measure (n, [&] (int) { hosted.push_back (bundle.load()); });
            // Prepares the plug-ins created just above, one per step, so the cost of the patch is
            // kept apart from that of creation.
            const auto patch = measure (n, [&] (int i) { hosted[(size_t) i]->getInstance().prepareToPlay (sampleRate, blockSize); });

            for (auto& instance : hosted)
                instance->getInstance().releaseResources();

            table.addRow ({ plugin.what, std::to_string (n),
                            FigureTable::format (libpd.milliseconds, 3), FigureTable::format (libpd.megabytes, 3),
                            FigureTable::format (engine.milliseconds, 3), FigureTable::format (engine.megabytes, 3),
                            FigureTable::format (created.milliseconds, 3), FigureTable::format (created.megabytes, 3),
                            FigureTable::format (patch.milliseconds, 3), FigureTable::format (patch.megabytes, 3),
                            FigureTable::format (1000.0 / created.milliseconds, 0) });
        }
    }

    table.print();
    table.save (options.figureFolder, "instances");
}
