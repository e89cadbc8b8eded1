/*
 * Runs the processor block by block against small Pd patches and compares what the patch prints,
 * what comes out as audio or MIDI, and which latency is reported. A test loads a configuration
 * text, prepares the processor, empties the console and plays blocks; the lines printed after that
 * are the evidence. Emptying comes after preparation because preparing itself prints channel and
 * bus lines that would mix with those under test. Parameterised suites feed tables of block sizes
 * and MIDI events through one test body. The later tests cover queued messages, which depend on
 * whether a block is running or can run, and latencies the delay can't serve.
 */
#include "ProcessorFixture.h"

#include <functional>

namespace
{
    using Level = TarvelinConsoleLevel;
    using Bytes = std::vector<juce::uint8>;
    using Lines = std::vector<std::string>;

    // Each event is added at sample 0, so the order in the list is the order in the buffer.
    juce::MidiBuffer midiOf (const std::vector<Bytes>& events)
    {
        juce::MidiBuffer buffer;

        for (const auto& event : events)
            buffer.addEvent (event.data(), (int) event.size(), 0);

        return buffer;
    }

    // Copies position and bytes out of the buffer, so that one comparison catches a wrong byte, a
    // wrong position, and a missing or extra event.
    std::vector<std::pair<int, Bytes>> eventsOf (const juce::MidiBuffer& buffer)
    {
        std::vector<std::pair<int, Bytes>> events;

        for (const auto metadata : buffer)
            events.emplace_back (metadata.samplePosition, Bytes (metadata.data, metadata.data + metadata.numBytes));

        return events;
    }

    // A host transport that stands at one place.
    class FixedPlayHead : public juce::AudioPlayHead
    {
    public:
        // With hasPosition false the host has a play head but no position to give, which is a
        // different case from no play head at all. Otherwise every field gets its own recognisable
        // value, so that a swapped pair would show in the printed lines.
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            PositionInfo info;
            info.setIsPlaying (true);
            info.setIsLooping (true);
            info.setLoopPoints (LoopPoints { 4.0, 8.0 });
            info.setEditOriginTime (1.5);
            // The patch doesn't get this number itself: a base rate of 25 is expected as
            // "framerate 2".
            info.setFrameRate (FrameRate().withBaseRate (25));
            info.setBpm (90.0);
            info.setPpqPositionOfLastBarStart (12.0);
            info.setTimeSignature (TimeSignature { 3, 8 });
            info.setPpqPosition (13.5);
            info.setTimeInSamples (44100);
            info.setTimeInSeconds (1.0);
            return info;
        }

        bool hasPosition = true;
    };
}

// The shared steps for tests that play blocks. Its takePrinted hides the fixture's function of
// that name, so a test that wants every printed line must write ProcessorFixture::takePrinted.
class BlockProcessing : public ProcessorFixture
{
protected:
    // Plays silent stereo with no MIDI, for tests that care only about messages or latency. The
    // default of 64 samples is the size prepare() announces; other sizes test what happens when a
    // host breaks its word.
    void runBlock (int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // Prepared, with what the preparation printed already taken.
    TarvelinAudioProcessor& prepare (const std::string& configuration, const std::string& patchFile = "Probe.pd")
    {
        auto& p = load (configuration, patchFile);
        p.prepareToPlay (48000, 64);
        // Without this, the channel and bus lines sent by prepareToPlay would turn up in the first
        // comparison of a test.
        takeConsole();
        return p;
    }

    // The printed lines that start with the prefix.
    Lines takePrinted (const std::string& prefix)
    {
        Lines lines;

        // The whole console is taken, not just the matching lines: what doesn't start with the
        // prefix is dropped and can't be looked at later in the test.
        for (const auto& line : ProcessorFixture::takePrinted())
            if (line.rfind (prefix, 0) == 0)
                lines.push_back (line);

        // Lines keep the order in which they were printed, which the tests compare too.
        return lines;
    }
};

//==============================================================================
struct DelayCase
{
    int maximumBlockSize;
    // Empty when the size must pass without a report.
    std::optional<std::string> message;
};

// Derives from ProcessorFixture directly because the announced size varies here, while
// BlockProcessing::prepare fixes it at 64.
class ShortBlocks : public ProcessorFixture, public testing::WithParamInterface<DelayCase> {};

TEST_P (ShortBlocks, AreReportedWithTheDelayTheyCause)
{
    auto& p = load ("");
    // Drops what loading wrote, so that the lines found below come from the preparation.
    takeConsole();
    p.prepareToPlay (44100, GetParam().maximumBlockSize);

    // The console holds other texts at this level, so only those starting with "DSP" are kept. A
    // size that needs no report must leave this list empty.
    Lines details;
    for (const auto& text : takeConsole (Level::all))
        if (text.rfind ("DSP", 0) == 0)
            details.push_back (text);

    EXPECT_EQ (details, GetParam().message.has_value() ? Lines { *GetParam().message } : Lines {});
}

// The engine works in blocks of 64. A size that divides 64 costs the missing part: 64 - 32 = 32,
// 64 - 1 = 63. 48 doesn't divide it, so the longest delay applies, 63. The report is for sizes
// below 64: 100 prints nothing, though as no multiple of 64 it is delayed as well.
INSTANTIATE_TEST_SUITE_P (Sizes, ShortBlocks, testing::Values (
    DelayCase { 32,   "DSP block size is inferior to 64 samples implying a delay of 32 samples." },
    DelayCase { 1,    "DSP block size is inferior to 64 samples implying a delay of 63 samples." },
    DelayCase { 48,   "DSP block size is inferior to 64 samples implying a delay of 63 samples." },
    DelayCase { 64,   std::nullopt },
    DelayCase { 512,  std::nullopt },
    DelayCase { 100,  std::nullopt }));

//==============================================================================
TEST_F (BlockProcessing, PreparationTellsThePatchItsChannelsAndBuses)
{
    // The second bus is declared but starts disabled, so the totals count the first alone: 2 in, 2
    // out.
    auto& p = load ("bus 2 2\nbus 1 1\n");
    takeConsole();
    p.prepareToPlay (48000, 512);

    EXPECT_EQ (ProcessorFixture::takePrinted(), (Lines { "channels: inputs 2", "channels: outputs 2",
                                                         "bus: input 2 stereo Input\\ 1",
                                                         "bus: output 2 stereo Ouput\\ 1" }));
}

TEST_F (BlockProcessing, AnEnabledBusReportsTheLayoutItWasDeclaredWith)
{
    auto& p = load ("bus 2 2\nbus 1 1\n");
    auto layout = p.getBusesLayout();
    // Switches on the second input bus, and does so in stereo although the configuration declares
    // it with one channel. The output side stays as it was.
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    // An assertion that stops the test, since a refused layout would make the lines below
    // meaningless.
    ASSERT_TRUE (p.setBusesLayout (layout));
    takeConsole();
    p.prepareToPlay (48000, 512);

    // The total follows the layout in use, 2 + 2 = 4 inputs, while the line for the second bus
    // still gives the declared "1 mono". The disabled second output has no line.
    EXPECT_EQ (ProcessorFixture::takePrinted(), (Lines { "channels: inputs 4", "channels: outputs 2",
                                                         "bus: input 2 stereo Input\\ 1",
                                                         "bus: output 2 stereo Ouput\\ 1",
                                                         "bus: input 1 mono Input\\ 2" }));
}

//==============================================================================
TEST_F (BlockProcessing, TheTransportReachesThePatchEveryBlock)
{
    auto& p = prepare ("playhead 1\n");
    FixedPlayHead playHead;
    // The processor is given a pointer, so playHead must stay alive for the blocks played below.
    p.setPlayHead (&playHead);
    runBlock();

    // One line for each property set in FixedPlayHead, in this order. The last joins three of
    // them: quarter notes, samples and seconds.
    EXPECT_EQ (takePrinted ("playhead"), (Lines { "playhead: playing 1", "playhead: recording 0",
                                                 "playhead: looping 1 4 8", "playhead: edittime 1.5",
                                                 "playhead: framerate 2", "playhead: bpm 90",
                                                 "playhead: lastbar 12", "playhead: timesig 3 8",
                                                 "playhead: position 13.5 44100 1" }));
    // Nothing in the transport moved between the blocks, and still the nine lines come again: the
    // transport isn't sent on change only.
    runBlock();
    EXPECT_EQ (takePrinted ("playhead").size(), 9u);
}

TEST_F (BlockProcessing, NoTransportIsSentWithoutAPosition)
{
    // The first block runs with no play head at all, the second with one that returns an empty
    // position. Both must stay silent, even though the configuration asks for the transport.
    auto& p = prepare ("playhead 1\n");
    runBlock();
    EXPECT_EQ (takePrinted ("playhead"), Lines {});

    FixedPlayHead playHead;
    playHead.hasPosition = false;
    p.setPlayHead (&playHead);
    runBlock();
    EXPECT_EQ (takePrinted ("playhead"), Lines {});
}

TEST_F (BlockProcessing, NoTransportIsSentWhenThePatchDidNotAskForIt)
{
    // The play head does have a position here, so the empty configuration is the one reason for
    // silence.
    auto& p = prepare ("");
    FixedPlayHead playHead;
    p.setPlayHead (&playHead);
    runBlock();

    EXPECT_EQ (takePrinted ("playhead"), Lines {});
}

//==============================================================================
TEST_F (BlockProcessing, EveryParameterIsSentInItsOwnUnitsEveryBlock)
{
    auto& p = prepare ("param -name F -min 20 -max 20000\nparam -name M -list a/b/c -default 2\n");
    // The host speaks in the range 0 to 1, the patch in the parameter's own units: 20 + 0.5 *
    // (20000 - 20) = 10010. The list parameter is sent as the index of its item, so its default of
    // 2 stands for "c".
    p.getParameters()[0]->setValue (0.5f);
    runBlock();
    runBlock();

    // The patch counts parameters from 1, the host's array from 0. Two blocks give the same pair
    // twice, since without "paramchanges 1" nothing is held back.
    EXPECT_EQ (takePrinted ("param"), (Lines { "param: 1 10010", "param: 2 2", "param: 1 10010", "param: 2 2" }));
}

// With "paramchanges 1" a block sends only the values that changed, and every
// value after what may have reset the patch's own copies of them.
TEST_F (BlockProcessing, WithParamChangesABlockSendsWhatChangedAndAllAfterWhatResetsThePatch)
{
    // F starts at 0 and G at 1, which gives the two lines in "both". After F moves to 0.25 of 0 to
    // 10 its line reads 2.5, and "moved" is the full set from then on.
    auto& p = prepare ("paramchanges 1\nprogram a\nprogram b\nparam -name F -min 0 -max 10\nparam -name G -default 1\n");
    const Lines both { "param: 1 0", "param: 2 1" };
    const Lines moved { "param: 1 2.5", "param: 2 1" };

    // The steps build on each other: the processor isn't reloaded between them, so F stays at 2.5
    // after it moved. Changing the order changes what the later steps must expect.
    const struct
    {
        const char* name;
        // Runs before the step's block, as something the host does between two blocks.
        std::function<void()> between;
        Lines sent;
    } steps[] =
    {
        { "the first block",     [] {},                                                   both },
        { "nothing changed",     [] {},                                                   {} },
        { "a value moved",       [&] { p.getParameters()[0]->setValue (0.25f); },         { "param: 1 2.5" } },
        { "a program",           [&] { p.setCurrentProgram (1); },                        moved },
        { "a restored state",    [&]
                                 {
                                     // Saving and restoring at once brings back the same values. A
                                     // comparison of values would find no change, so the full set
                                     // proves that the restoring itself triggers the sending.
                                     juce::MemoryBlock state;
                                     p.getStateInformation (state);
                                     p.setStateInformation (state.getData(), (int) state.getSize());
                                 },                                                       moved },
        { "a preparation",       [&] { p.prepareToPlay (48000, 64); },                    moved },
        { "nothing again",       [] {},                                                   {} },
    };

    for (const auto& step : steps)
    {
        step.between();
        // Throws away what the action printed by itself, so that the comparison sees the block's
        // messages alone. It has to stand between the action and the block.
        takeConsole();
        runBlock();
        EXPECT_EQ (takePrinted ("param"), step.sent) << step.name;
    }
}

// A reload's new patch gets every value as it loads, and again on its first block.
TEST_F (BlockProcessing, WithParamChangesTheFirstBlockAfterAReloadSendsEveryValue)
{
    // The first block sends every value and the second has nothing to add, so the reload starts
    // from a settled state.
    auto& p = prepare ("paramchanges 1\nparam -name F -min 0 -max 10\n");
    runBlock();
    runBlock();
    takeConsole();

    p.reloadPatch();
    runBlock();

    // Two equal lines, not one: the first is printed during reloadPatch, the second by the block.
    EXPECT_EQ (takePrinted ("param"), (Lines { "param: 1 0", "param: 1 0" }));
}

//==============================================================================
struct MidiInCase
{
    Bytes event;
    // Sysex and other raw bytes arrive one number at a time, so one event can print several lines.
    Lines printed;
};

// Names a failing case by its bytes in hexadecimal: 0x90, 60, 100 reads "90 3c 64".
std::ostream& operator<< (std::ostream& stream, const MidiInCase& midiCase)
{
    for (auto byte : midiCase.event)
        stream << juce::String::toHexString ((int) byte) << ' ';
    return stream;
}

class HostMidi : public BlockProcessing, public testing::WithParamInterface<MidiInCase> {};

// The whole printed output is compared, so an event that reached a second receiver of the patch as
// well would fail.
TEST_P (HostMidi, ReachesThePatchAsTheEngineNumbersIt)
{
    auto& p = prepare ("midiin 1\n", "Midi.pd");
    juce::AudioBuffer<float> buffer (2, 64);
    auto midi = midiOf ({ GetParam().event });
    p.processBlock (buffer, midi);

    EXPECT_EQ (ProcessorFixture::takePrinted(), GetParam().printed);
}

// Channels count from 1: the low half of 0x9f is 15, printed as 16. Programs do too, 5 becoming 6.
// A note-off is a note of velocity 0, whatever its release velocity. The bend is the second byte
// times 128 plus the first: 64 * 128 + 0 = 8192 at rest, 127 * 128 + 127 = 16383 at the top.
// Controllers print the value before the number. Sysex loses its framing bytes 0xf0 and 0xf7.
INSTANTIATE_TEST_SUITE_P (Events, HostMidi, testing::Values (
    MidiInCase { { 0x90, 60, 100 },         { "notein: 60 100 1" } },
    MidiInCase { { 0x9f, 60, 100 },         { "notein: 60 100 16" } },
    MidiInCase { { 0x90, 60, 0 },           { "notein: 60 0 1" } },
    MidiInCase { { 0x80, 60, 64 },          { "notein: 60 0 1" } },
    MidiInCase { { 0xb2, 7, 100 },          { "ctlin: 100 7 3" } },
    MidiInCase { { 0xe0, 0, 64 },           { "bendin: 8192 1" } },
    MidiInCase { { 0xe0, 127, 127 },        { "bendin: 16383 1" } },
    MidiInCase { { 0xe0, 0, 0 },            { "bendin: 0 1" } },
    MidiInCase { { 0xd0, 48 },              { "touchin: 48 1" } },
    MidiInCase { { 0xa0, 60, 48 },          { "polytouchin: 48 60 1" } },
    MidiInCase { { 0xc0, 5 },               { "pgmin: 6 1" } },
    MidiInCase { { 0xf0, 0x7e, 0x7f, 0xf7 }, { "sysexin: 126 1", "sysexin: 127 1" } },
    MidiInCase { { 0xf8 },                  { "midirealtimein: 248 0" } },
    MidiInCase { { 0xff },                  { "midirealtimein: 255 0" } },
    MidiInCase { { 0xf2, 16, 32 },          { "midiin: 242 1", "midiin: 16 1", "midiin: 32 1" } }));

// Nothing printed isn't enough: the event must also still be in the buffer, since without "midiout
// 1" the patch doesn't replace it.
TEST_F (BlockProcessing, HostMidiStaysOutWhenThePatchDidNotAskForIt)
{
    auto& p = prepare ("", "Midi.pd");
    juce::AudioBuffer<float> buffer (2, 64);
    auto midi = midiOf ({ { 0x90, 60, 100 } });
    p.processBlock (buffer, midi);

    EXPECT_EQ (ProcessorFixture::takePrinted(), Lines {});
    EXPECT_EQ (eventsOf (midi).size(), 1u) << "the host's events pass through";
}

//==============================================================================
struct MidiOutCase
{
    // The name in the patch's engine that the atoms are sent to, as if an object of the patch had
    // sent them.
    std::string receiver;
    std::vector<pd::Atom> atoms;
    Bytes event;
};

// Several cases share a receiver, so the test's index is needed to tell them apart.
std::ostream& operator<< (std::ostream& stream, const MidiOutCase& midiCase)
{
    return stream << midiCase.receiver;
}

class PatchMidi : public BlockProcessing, public testing::WithParamInterface<MidiOutCase> {};

TEST_P (PatchMidi, ReplacesTheHostsEventsAtTheStartOfTheBlock)
{
    auto& p = prepare ("midiout 1\n", "Midi.pd");
    // Sent before the block, so the event waits until processBlock collects it.
    p.sendList (GetParam().receiver, GetParam().atoms);
    juce::AudioBuffer<float> buffer (2, 64);
    // Two host events, at samples 0 and 10. Neither may survive, which shows that the buffer is
    // replaced and not added to.
    auto midi = midiOf ({ { 0x90, 1, 1 } });
    midi.addEvent (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 3), 10);
    p.processBlock (buffer, midi);

    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 0, GetParam().event } }));
}

// The reverse of the numbering on the way in, with one difference: the bend is centred on 0 here,
// so 8192 is added. 0 gives bytes 0 and 64, 8191 gives 16383 or 127 and 127, and -8192 gives 0. A
// note with velocity 0 leaves as a note-off, 0x80, and program 6 leaves as 5.
INSTANTIATE_TEST_SUITE_P (Events, PatchMidi, testing::Values (
    MidiOutCase { "noteout",      { 60, 100, 1 }, { 0x90, 60, 100 } },
    MidiOutCase { "noteout",      { 60, 100, 16 }, { 0x9f, 60, 100 } },
    MidiOutCase { "noteout",      { 60, 0.0f, 1 }, { 0x80, 60, 0 } },
    MidiOutCase { "ctlout",       { 100, 7, 2 },  { 0xb1, 7, 100 } },
    MidiOutCase { "bendout",      { 0.0f, 1 },    { 0xe0, 0, 64 } },
    MidiOutCase { "bendout",      { 8191, 1 },    { 0xe0, 127, 127 } },
    MidiOutCase { "bendout",      { -8192, 1 },   { 0xe0, 0, 0 } },
    MidiOutCase { "pgmout",       { 6, 1 },       { 0xc0, 5 } },
    MidiOutCase { "touchout",     { 48, 1 },      { 0xd0, 48 } },
    MidiOutCase { "polytouchout", { 48, 60, 1 },  { 0xa0, 60, 48 } },
    MidiOutCase { "midiout",      { 248, 0.0f },  { 0xf8 } }));

TEST_F (BlockProcessing, ThePatchesMidiIsNotReadWhenItDidNotAskForIt)
{
    auto& p = prepare ("", "Midi.pd");
    p.sendList ("noteout", { 60, 100, 1 });
    juce::AudioBuffer<float> buffer (2, 64);
    auto midi = midiOf ({ { 0x90, 1, 1 } });
    p.processBlock (buffer, midi);

    // The host's note stays and the patch's own note isn't added to it.
    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 0, { 0x90, 1, 1 } } }));
}

//==============================================================================
TEST_F (BlockProcessing, ABypassedBlockKeepsTheAudioAndTheMessagesButNotTheTransport)
{
    auto& p = prepare ("playhead 1\nparam -name A\n");
    FixedPlayHead playHead;
    p.setPlayHead (&playHead);

    // A rising ramp in the left channel: every sample differs from its neighbours, so a shift by a
    // single sample would show.
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, (float) i);
    juce::MidiBuffer midi;
    p.processBlockBypassed (buffer, midi);

    // The complete output is compared: the parameter's line proves that messages still go out, and
    // the lack of "playhead" lines that the transport doesn't.
    EXPECT_EQ (ProcessorFixture::takePrinted(), Lines { "param: 1 0" });
    // Exact equality, with no delay: a size of 64 under a configuration without latency has
    // nothing to make up for.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (0, i), (float) i);
}

//==============================================================================
// The output is the input, late by the delay the processor reports.
class PassThrough : public BlockProcessing, public testing::WithParamInterface<std::vector<int>> {};

TEST_P (PassThrough, IsTheInputDelayedByTheReportedLatency)
{
    const auto& sizes = GetParam();
    auto& p = load ("");
    // Announces the largest size in the list, as a host must; the smaller ones then come as
    // shorter blocks within the promise.
    p.prepareToPlay (48000, *std::max_element (sizes.begin(), sizes.end()));
    // Read after the preparation, since the delay depends on the announced size.
    const int latency = p.getLatencySamples();
    std::vector<float> input, output;

    // Whole blocks only: a shorter one would be a size the host did not announce.
    for (size_t block = 0; input.size() < 3000; ++block)
    {
        // Goes round the list again until 3000 samples are in, so uneven sizes meet the engine's
        // block limits at many different offsets.
        const int size = sizes[block % sizes.size()];
        juce::AudioBuffer<float> buffer (2, size);

        for (int i = 0; i < size; ++i)
        {
            // Values count up from 1 and never are 0, so a 0 in the output can only be the delay.
            // Whole numbers this small are exact in a float, which allows the exact comparison
            // below.
            input.push_back ((float) input.size() + 1.0f);
            buffer.setSample (0, i, input.back());
            buffer.setSample (1, i, -input.back());
        }

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // The buffer is processed in place, so the left channel now holds output. The right one,
        // the negated input, isn't compared.
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);
    }

    // A latency raised during the run would make the comparison below use the wrong offset.
    ASSERT_EQ (p.getLatencySamples(), latency);

    // With a latency of 63, outputs 0 to 62 must be 0 and output 63 must be the first input, 1.
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ (output[i], i < (size_t) latency ? 0.0f : input[i - (size_t) latency]) << "sample " << i;
}

// The last list is prepared with 300 and mixes sizes below, at and above 64, a single sample among
// them.
INSTANTIATE_TEST_SUITE_P (BlockSizes, PassThrough, testing::Values (
    std::vector<int> { 64 }, std::vector<int> { 512 }, std::vector<int> { 1 }, std::vector<int> { 32 },
    std::vector<int> { 100 }, std::vector<int> { 17, 300, 64, 1, 99 }));

//==============================================================================
// Messages queued by other threads wait while a block runs.
TEST_F (BlockProcessing, AQueuedMessageWaitsForTheNextBlockWhileOneRuns)
{
    auto& p = prepare ("");
    // Stands in for a block on the audio thread until end() is called. It must end before
    // runBlock, which plays a real one.
    BlockInProgress block (p);
    p.enqueueMessages ("print", "hello", {});
    // Captured while the block is held and checked after it has ended: this is the moment when
    // nothing may have arrived.
    const auto printedWhileLocked = ProcessorFixture::takePrinted();
    block.end();
    runBlock();

    EXPECT_EQ (printedWhileLocked, Lines {});
    EXPECT_EQ (ProcessorFixture::takePrinted(), Lines { "print: hello" });
}

// While the host processes, only its audio thread talks to the engine.
TEST_F (BlockProcessing, AQueuedMessageWaitsForTheNextBlockWhileTheHostProcesses)
{
    // Unlike the test above, no block is running here. Being prepared is enough to make the
    // message wait.
    auto& p = prepare ("");
    p.enqueueMessages ("print", "hello", {});
    EXPECT_EQ (ProcessorFixture::takePrinted(), Lines {});

    runBlock();
    EXPECT_EQ (ProcessorFixture::takePrinted(), Lines { "print: hello" });
}

// Goes through the states in which no audio thread would come to collect the message: not yet
// prepared, suspended, released, and rendering offline.
TEST_F (BlockProcessing, AQueuedMessageArrivesAtOnceWhenNoBlockCanRun)
{
    auto& p = load ("");
    p.enqueueMessages ("print", "unprepared", {});
    EXPECT_EQ (takePrinted ("print:"), Lines { "print: unprepared" });

    p.prepareToPlay (48000, 64);
    p.suspendProcessing (true);
    p.enqueueMessages ("print", "suspended", {});
    EXPECT_EQ (takePrinted ("print:"), Lines { "print: suspended" });

    p.suspendProcessing (false);
    // Processing is on again, so "left" has to wait. releaseResources must hand it over, or it
    // would be stuck with no block to come; it therefore prints before "released".
    p.enqueueMessages ("print", "left", {});
    p.releaseResources();
    p.enqueueMessages ("print", "released", {});
    EXPECT_EQ (takePrinted ("print:"), (Lines { "print: left", "print: released" }));

    p.prepareToPlay (48000, 64);
    p.setNonRealtime (true);
    p.enqueueMessages ("print", "offline", {});
    EXPECT_EQ (takePrinted ("print:"), Lines { "print: offline" });
}

// A latency beyond any sense still plays: the bypassed audio is delayed as far as it goes, and the console says so.
TEST_F (BlockProcessing, ALatencyTooLongForTheBypassDelayIsReported)
{
    auto& p = load ("latency 2000000\n");
    // Empties the errors of the loading, so the comparison below sees the preparation's alone.
    takeErrors();
    p.prepareToPlay (48000, 64);

    // The host is still told the configured latency in full; only the delay of the bypassed audio
    // is cut, to 1048576 samples.
    EXPECT_EQ (p.getLatencySamples(), 2000000);
    EXPECT_EQ (takeErrors(), (std::vector<std::string> { "tarvelin latency of 2000000 samples: the bypassed audio is delayed by only 1048576 samples." }));

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlockBypassed (buffer, midi);
    // Silence in must give silence out, so the shortened delay line may not return stray values.
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

// A host that announced 64 samples and sends 100 gets the longest delay from then on.
TEST_F (BlockProcessing, ABlockTheDelayCannotServeRaisesTheLatencyOnce)
{
    auto& p = load ("latency 10\n");
    p.prepareToPlay (48000, 64);
    ASSERT_EQ (p.getLatencySamples(), 10);

    // 100 isn't a multiple of 64, so the delay rises by the longest one: 10 + 63 = 73.
    runBlock (100);
    EXPECT_EQ (p.getLatencySamples(), 73);
    // Neither a fitting block nor another odd one may move it again, up or down: the rise doesn't
    // add up to 136.
    runBlock (64);
    runBlock (17);
    EXPECT_EQ (p.getLatencySamples(), 73);
}
