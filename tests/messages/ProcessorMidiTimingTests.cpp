// Host MIDI reaches the patch at its own sample, and the patch's MIDI leaves
// at the sample of its time, whatever the host's blocks.

#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <algorithm>
#include <numeric>

namespace
{
    // A note-on, or a note-off when the velocity is 0, at a sample of the host's stream.
    struct Note
    {
        int sample;
        int velocity;
    };

    // What the host gets back: a MIDI event at a sample of its stream.
    struct Returned
    {
        int sample;
        std::vector<juce::uint8> bytes;

        bool operator== (const Returned& other) const  { return sample == other.sample && bytes == other.bytes; }
    };

    std::ostream& operator<< (std::ostream& stream, const Returned& event)
    {
        stream << event.sample << ':';
        for (auto byte : event.bytes)
            stream << ' ' << (int) byte;
        return stream;
    }

    juce::MidiMessage messageOf (const Note& note)
    {
        return note.velocity > 0 ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) note.velocity)
                                 : juce::MidiMessage::noteOff (1, 60, (juce::uint8) 64);
    }

    std::vector<juce::uint8> echoOf (const Note& note)
    {
        return note.velocity > 0 ? std::vector<juce::uint8> { 0x90, 60, (juce::uint8) note.velocity }
                                 : std::vector<juce::uint8> { 0x80, 60, 0 };
    }

    // On both sides of ticks and of blocks; a note and its note-off close together.
    const std::vector<Note> notes { { 0, 10 }, { 1, 20 }, { 63, 30 }, { 64, 40 }, { 100, 50 },
                                    { 1000, 60 }, { 1001, 0 }, { 4095, 70 }, { 4100, 80 }, { 5000, 0 } };
}

/*  MidiTiming.pd turns each note's velocity into a [vline~] step on output 1
    and a [sig~] step on output 2, echoes the note with [noteout], sends
    controller 7 with [ctlout] 100 samples after the last of a run of notes
    (a [delay] that each note starts again), and counts the notes it got
    (printed on a bang to "count").
*/
class MidiTiming : public ProcessorFixture
{
protected:
    static constexpr int streamLength = 8192;

    TarvelinAudioProcessor& prepareTiming (int maximumBlockSize, double sampleRate = 48000)
    {
        auto& p = loadModuleFixture ("MidiTiming");
        p.prepareToPlay (sampleRate, maximumBlockSize);
        takeConsole();
        output.setSize (2, streamLength);
        output.clear();
        returned.clear();
        return p;
    }

    // Plays the notes through blocks of the sizes in turn, collecting the output.
    void play (const std::vector<int>& blockSizes, const std::vector<Note>& notesToPlay)
    {
        size_t next = 0;

        for (int start = 0, block = 0; start < streamLength; ++block)
        {
            const int size = std::min (blockSizes[(size_t) block % blockSizes.size()], streamLength - start);
            juce::AudioBuffer<float> buffer (2, size);
            buffer.clear();
            juce::MidiBuffer midi;

            for (; next < notesToPlay.size() && notesToPlay[next].sample < start + size; ++next)
                midi.addEvent (messageOf (notesToPlay[next]), notesToPlay[next].sample - start);

            processor->processBlock (buffer, midi);
            collect (buffer, midi, start);
            start += size;
        }
    }

    void collect (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start)
    {
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, buffer, channel, 0, buffer.getNumSamples());

        for (const auto metadata : midi)
            returned.push_back ({ start + metadata.samplePosition,
                                  std::vector<juce::uint8> (metadata.data, metadata.data + metadata.numBytes) });
    }

    // The level a step output holds from each note's sample on, checked where it changes.
    void expectSteps (int channel, const std::vector<Note>& steps, int delay)
    {
        float before = 0.0f;

        for (const auto& step : steps)
        {
            const int at = step.sample + delay;
            EXPECT_EQ (output.getSample (channel, at), (float) step.velocity) << "output " << channel + 1 << " at " << at;

            if (at > 0 && output.getSample (channel, at - 1) != (float) step.velocity)
            {
                EXPECT_EQ (output.getSample (channel, at - 1), before) << "output " << channel + 1 << " just before " << at;
            }

            before = (float) step.velocity;
        }
    }

    // Each note's echo and the controllers of the [delay], at the host samples
    // that carry the engine's samples of their times.
    template <typename HostSampleOf>
    static std::vector<Returned> expectedReturns (HostSampleOf&& hostSampleOf)
    {
        std::vector<Returned> expected;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            expected.push_back ({ hostSampleOf (notes[i].sample), echoOf (notes[i]) });
            if (i + 1 == notes.size() || notes[i + 1].sample - notes[i].sample > 100)
                expected.push_back ({ hostSampleOf (notes[i].sample + 100), { 0xb0, 7, 1 } });
        }
        std::stable_sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.sample < b.sample; });
        return expected;
    }

    // The notes' steps at their samples (and at their ticks' starts), their
    // echo at their samples and the [delay] counted from them, all late by the latency.
    void expectEveryNoteInPlace (int delay)
    {
        expectSteps (0, notes, delay);

        std::vector<Note> tickSteps;
        for (const auto& note : notes)
        {
            const int tickStart = note.sample / 64 * 64;
            if (! tickSteps.empty() && tickSteps.back().sample == tickStart)
                tickSteps.back().velocity = note.velocity;
            else
                tickSteps.push_back ({ tickStart, note.velocity });
        }
        expectSteps (1, tickSteps, delay);

        EXPECT_EQ (returned, expectedReturns ([delay] (int engineSample) { return engineSample + delay; }));

        EXPECT_EQ (takeErrors(), std::vector<std::string>());
    }

    juce::AudioBuffer<float> output;
    std::vector<Returned> returned;
};

//==============================================================================
struct BlockCase
{
    std::string name;
    std::vector<int> blockSizes;
};

class HostBlocks : public MidiTiming, public testing::WithParamInterface<BlockCase> {};

TEST_P (HostBlocks, PlaceEveryNoteAtItsSampleBothWays)
{
    const auto& sizes = GetParam().blockSizes;
    auto& p = prepareTiming (*std::max_element (sizes.begin(), sizes.end()));
    play (sizes, notes);
    expectEveryNoteInPlace (p.getLatencySamples());
}

INSTANTIATE_TEST_SUITE_P (Sizes, HostBlocks, testing::Values (
    BlockCase { "Of1",        { 1 } },
    BlockCase { "Of37",       { 37 } },
    BlockCase { "Of64",       { 64 } },
    BlockCase { "Of100",      { 100 } },
    BlockCase { "Of512",      { 512 } },
    BlockCase { "Of1000",     { 1000 } },
    BlockCase { "Of4096",     { 4096 } },
    BlockCase { "Changing",   { 100, 1, 37, 512, 64, 1000, 3 } }),
    nameOf<BlockCase>);

// The engine's ticks are not exactly 64 samples of the plug-in's arithmetic at
// every rate; over long blocks the difference must not move an event.
class SampleRates : public MidiTiming, public testing::WithParamInterface<double> {};

TEST_P (SampleRates, PlaceEveryNoteAtItsSampleInLongBlocks)
{
    auto& p = prepareTiming (8192, GetParam());
    play ({ 8192 }, notes);
    expectEveryNoteInPlace (p.getLatencySamples());
}

INSTANTIATE_TEST_SUITE_P (Rates, SampleRates, testing::Values (8000.0, 22050.0, 44100.0, 88200.0, 96000.0, 192000.0, 384000.0));

//==============================================================================
TEST_F (MidiTiming, ANoteAndItsNoteOffInOneLongBlockBothReachThePatch)
{
    auto& p = prepareTiming (4096);
    play ({ 4096 }, { { 10, 90 }, { 20, 0 } });
    p.sendBang ("count");

    EXPECT_EQ (ProcessorFixture::takePrinted(), (std::vector<std::string> { "count: 2" }));
    expectSteps (0, { { 10, 90 }, { 20, 0 } }, 0);
}

// The store of events waiting for their tick holds 4096: more in one block
// reach the patch early, oldest first, and none is lost.
TEST_F (MidiTiming, AFullStoreHandsItsOldestEventsOverEarlyAndLosesNone)
{
    auto& p = prepareTiming (64);
    const int numNotes = pd::MidiScheduler::storeCapacity + 100;

    for (int round = 0; round < 2; ++round)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        for (int i = 0; i < numNotes; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) (1 + i % 127)), 32);
        p.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (0, 63), (float) (1 + (numNotes - 1) % 127)) << "the last note is the last one played";
    }

    EXPECT_EQ (takeErrors(), (std::vector<std::string> {
        "tarvelin more than 4096 MIDI events wait for their ticks: the oldest reach the patch early." })) << "said once";
    p.sendBang ("count");
    EXPECT_EQ (ProcessorFixture::takePrinted(), (std::vector<std::string> { "count: " + std::to_string (2 * numNotes) }));
}

// A host that places events outside the block: they are played at its ends, and the console says so once.
TEST_F (MidiTiming, EventsOutsideTheBlockArePlayedAtItsEnds)
{
    auto& p = prepareTiming (64);
    for (int round = 0; round < 2; ++round)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10), -5);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 20), 100);
        p.processBlock (buffer, midi);
        collect (buffer, midi, 64 * round);
    }

    EXPECT_EQ (takeErrors(), (std::vector<std::string> {
        "tarvelin MIDI event at sample -5 of a block of 64 samples: it is played at sample 0." }));
    expectSteps (0, { { 0, 10 }, { 63, 20 }, { 64, 10 }, { 127, 20 } }, 0);
    p.sendBang ("count");
    EXPECT_EQ (ProcessorFixture::takePrinted(), (std::vector<std::string> { "count: 4" }));
}

// While bypassed the engine stands still: what waits for a tick reaches the
// patch first, then each event of the block, answered at its own sample.
TEST_F (MidiTiming, WhileBypassedWaitingEventsGoFirstAndAnswersKeepTheirSamples)
{
    auto& p = prepareTiming (1000);
    ASSERT_EQ (p.getLatencySamples(), 63);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 10), 950);   // its tick runs, its echo leaves later
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 20), 990);   // its tick has not run
    p.processBlock (buffer, midi);
    EXPECT_EQ (midi.getNumEvents(), 0);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 64), 500);
    p.processBlockBypassed (buffer, midi);
    collect (buffer, midi, 0);

    EXPECT_EQ (returned, (std::vector<Returned> { { 0, { 0x90, 60, 10 } }, { 0, { 0x90, 60, 20 } }, { 500, { 0x80, 60, 0 } } }));
}

// A block the delay cannot serve makes it grow: what the patch sends from then
// on leaves as much later as its audio does.
TEST_F (MidiTiming, APatchsMidiMovesWithItsAudioWhenTheDelayGrows)
{
    auto& p = prepareTiming (512);
    play ({ 512, 512, 100 }, notes);
    ASSERT_EQ (p.getLatencySamples(), 63);

    EXPECT_EQ (returned, expectedReturns ([] (int engineSample) { return engineSample + (engineSample < 1024 ? 0 : 63); }));
    EXPECT_EQ (output.getSample (0, 4095 + 62), 0.0f);
    EXPECT_EQ (output.getSample (0, 4095 + 63), 70.0f);
}
