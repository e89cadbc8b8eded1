/*
 * Measures what note events add to the cost of a processBlock call. For each block size it builds
 * one player per event count, times them all in the same rounds, and subtracts the eventless times
 * from the others. The timed closures only refer to the players, so these must stay alive until
 * the timing is done.
 */
#include "MidiEventCost.h"

#include "BenchmarkPatches.h"
#include "BenchmarkPlugin.h"
#include "FigureTable.h"
#include "OverheadComparison.h"
#include "Rounds.h"
#include "Statistics.h"

#include <memory>

namespace
{
    constexpr int samplesPerRound = 25600;
    const int blockSizes[] = { 64, 512 };
    // The zero must stay first: run takes times[0] as the baseline without MIDI.
    const int eventCounts[] = { 0, 1, 10, 100 };

    // The host refills its buffer from the same notes before every block, as
    // one copy of their bytes: its own cost stays out of the figures.
    struct EchoPlayer
    {
        EchoPlayer (int blockSize, int numEvents)
            : plugin (BenchmarkPatches::getPatchFile ("MidiEcho"), BenchmarkPatches::withHeader ("midiin 1\nmidiout 1\n")),
              buffer (OverheadComparison::numChannels, blockSize)
        {
            // With 100 events in 64 samples the positions run from 0 to 99 * 64 / 100 = 63, so
            // some notes share a sample and none falls outside the block.
            for (int i = 0; i < numEvents; ++i)
                notes.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) 100), i * blockSize / numEvents);

            midi.ensureSize (4096);
            plugin.getProcessor().prepareToPlay (OverheadComparison::sampleRate, blockSize);
            buffer.clear();
        }

        ~EchoPlayer()  { plugin.getProcessor().releaseResources(); }

        void playBlock()
        {
            // processBlock takes this buffer for input and output alike, so it is emptied before
            // the notes return; clearQuick keeps the storage.
            midi.data.clearQuick();
            midi.data.addArray (notes.data);
            plugin.getProcessor().processBlock (buffer, midi);
        }

        BenchmarkPlugin plugin;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer notes, midi;
    };

    Rounds::Work blocksOf (EchoPlayer& player, int blocksPerRound)
    {
        return { [&player, blocksPerRound]
                 {
                     for (int i = 0; i < blocksPerRound; ++i)
                         player.playBlock();
                 },
                 blocksPerRound };
    }
}

void MidiEventCost::run (const BenchmarkOptions& options)
{
    FigureTable table ("Host MIDI in and the patch's echo out, MidiEcho.pd through processBlock",
                       { "block", "events", "us per block", "ns per event", "noise %" });

    for (const int blockSize : blockSizes)
    {
        std::vector<std::unique_ptr<EchoPlayer>> players;
        std::vector<Rounds::Work> works;
        const int blocksPerRound = samplesPerRound / blockSize;

        for (const int numEvents : eventCounts)
        {
            // Held by pointer, because the closures in works refer to the players, and a growing
            // vector would move them.
            players.push_back (std::make_unique<EchoPlayer> (blockSize, numEvents));
            works.push_back (blocksOf (*players.back(), blocksPerRound));
        }

        const auto times = Rounds::time (works, options.numRounds);

        for (size_t i = 0; i < times.size(); ++i)
        {
            const auto block = Statistics::of (times[i]);
            // The median is taken of the differences. A median of 5 us more for 10 events gives
            // 1000 * 5 / 10 = 500 ns.
            const auto perEvent = eventCounts[i] == 0
                ? std::string ("-")
                : FigureTable::format (1000.0 * Statistics::of (Rounds::differences (times[i], times[0])).median / eventCounts[i], 0);

            table.addRow ({ std::to_string (blockSize), std::to_string (eventCounts[i]),
                            FigureTable::format (block.median, 3), perEvent,
                            FigureTable::format (100.0 * block.getNoise(), 1) });
        }
    }

    table.print();
    table.save (options.figureFolder, "midi-events");
}
