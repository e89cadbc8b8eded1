// How long one host block takes through the processor, for several block sizes,
// with parameters, transport and MIDI going to the patch every block; and how
// long a plug-in takes to load and be prepared, at the rate the patch first
// opens at and at another, which opens it again.

#include "MovingPlayHead.h"
#include "TarvelinAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace
{
    // A plug-in made of a quiet test patch, in a folder of its own.
    class BenchmarkPlugin
    {
    public:
        BenchmarkPlugin()
        {
            folder.createDirectory();
            folder.getChildFile ("Bench.so").replaceWithText ("not a real module");
            folder.getChildFile ("Bench.txt").replaceWithText ("code Bnch\ntype effect\ncompatibility 1.0.3\n"
                                                               "midiin 1\nmidiout 1\nplayhead 1\n"
                                                               "param -name Gain -default 0.5\nparam -name Mode -list a/b\n");
            juce::File (TARVELIN_TEST_DIR "/processor/Quiet.pd").copyFileTo (folder.getChildFile ("Bench.pd"));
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

    void processBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        BenchmarkPlugin plugin;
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
            processor.processBlock (buffer, midi);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["delay"] = processor.getBlockDelay();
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
BENCHMARK (processBlock)->Arg (1)->Arg (32)->Arg (64)->Arg (100)->Arg (256)->Arg (512)->Arg (4096);
BENCHMARK_MAIN();
