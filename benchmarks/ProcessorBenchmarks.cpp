// How long one host block takes through the processor, for several block sizes,
// with parameters, transport and MIDI going to the patch every block; a
// bypassed block, whose input is delayed by a configured latency; what a
// block adds to publish the values of the patch's GUI objects for the editor;
// how long a plug-in takes to load and be prepared, at the rate the patch
// first opens at and at another, which opens it again; and how long a patch
// takes to be opened again beside the running one, and the block that swaps it in.

#include "MovingPlayHead.h"
#include "host/TarvelinAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace
{
    constexpr auto quietPatch = TARVELIN_TEST_DIR "/processor/Quiet.pd";

    // A plug-in made of a test patch, quiet unless told, in a folder of its own.
    class BenchmarkPlugin
    {
    public:
        explicit BenchmarkPlugin (const juce::String& moreConfiguration = {}, const char* patch = quietPatch)
        {
            folder.createDirectory();
            folder.getChildFile ("Bench.so").replaceWithText ("not a real module");
            folder.getChildFile ("Bench.txt").replaceWithText ("code Bnch\ntype effect\ncompatibility 1.0.3\n"
                                                               "midiin 1\nmidiout 1\nplayhead 1\n"
                                                               "param -name Gain -default 0.5\nparam -name Mode -list a/b\n"
                                                               + moreConfiguration);
            juce::File (patch).copyFileTo (folder.getChildFile ("Bench.pd"));
            environment = TarvelinEnvironment::build (folder.getChildFile ("Bench.so"), folder.getChildFile ("missing.so"));
            processor = std::make_unique<TarvelinAudioProcessor> (*environment);
        }

        ~BenchmarkPlugin()
        {
            processor.reset();
            folder.deleteRecursively();
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tarvelin-benchmark-" + juce::Uuid().toString()) };
        std::optional<TarvelinEnvironment> environment;
        std::unique_ptr<TarvelinAudioProcessor> processor;
    };

    template <bool bypassed>
    void playBlocks (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        BenchmarkPlugin plugin (bypassed ? "latency 1000\n" : "");
        auto& processor = *plugin.processor;
        MovingPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        for (auto _ : state)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            playHead.position += blockSize;

            if constexpr (bypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["delay"] = processor.getBlockDelay();
    }

    void processBlock (benchmark::State& state)          { playBlocks<false> (state); }
    void processBlockBypassed (benchmark::State& state)  { playBlocks<true> (state); }

    void publishGuiSnapshot (benchmark::State& state, const char* patch)
    {
        BenchmarkPlugin plugin ({}, patch);
        auto& processor = *plugin.processor;
        auto& snapshot = processor.getGuiSnapshot();

        for (auto _ : state)
            snapshot.publish (processor);

        state.counters["objects"] = (double) snapshot.getGuis().size();
    }

    // With no block running, the whole reload is the calling thread's.
    void reloadPatch (benchmark::State& state)
    {
        BenchmarkPlugin plugin;
        plugin.processor->prepareToPlay (48000, 512);
        plugin.processor->suspendProcessing (true);

        for (auto _ : state)
            plugin.processor->reloadPatch();
    }

    // Only the block that swaps the engines is timed; the reload runs on another thread, as the message thread.
    void reloadSwapBlock (benchmark::State& state)
    {
        BenchmarkPlugin plugin;
        auto& processor = *plugin.processor;
        processor.prepareToPlay (48000, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            std::atomic<bool> reloaded { false };
            std::thread messageThread ([&] { processor.reloadPatch(); reloaded = true; });
            double swapSeconds = 0.0;

            while (! reloaded || swapSeconds == 0.0)
            {
                const auto* snapshot = &processor.getGuiSnapshot();
                const auto start = std::chrono::steady_clock::now();
                processor.processBlock (buffer, midi);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

                if (snapshot != &processor.getGuiSnapshot())
                    swapSeconds = took.count();

                // The gap a host leaves between blocks: without one the engine's lock never comes free for the loading.
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }

            messageThread.join();
            state.SetIterationTime (swapSeconds);
        }
    }

    void loadAndPrepare (benchmark::State& state)
    {
        BenchmarkPlugin plugin;

        for (auto _ : state)
        {
            plugin.processor = std::make_unique<TarvelinAudioProcessor> (*plugin.environment);
            plugin.processor->prepareToPlay ((double) state.range (0), 512);
        }
    }
}

BENCHMARK (loadAndPrepare)->Arg (44100)->Arg (48000)->Unit (benchmark::kMicrosecond);
BENCHMARK (reloadPatch)->Unit (benchmark::kMicrosecond);
BENCHMARK (reloadSwapBlock)->UseManualTime()->Iterations (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlock)->Arg (1)->Arg (32)->Arg (64)->Arg (100)->Arg (256)->Arg (512)->Arg (4096);
BENCHMARK (processBlockBypassed)->Arg (1)->Arg (64)->Arg (100)->Arg (512)->Arg (4096);
BENCHMARK_CAPTURE (publishGuiSnapshot, Realtime, TARVELIN_TEST_DIR "/processor/Realtime.pd");
BENCHMARK_CAPTURE (publishGuiSnapshot, Editor, TARVELIN_TEST_DIR "/../benchmarks/patches/Editor.pd");
BENCHMARK_MAIN();
