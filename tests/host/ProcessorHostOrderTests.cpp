// Hosts that call the processor in odd orders, at every sample rate and block
// size hosts use, with channel layouts the configuration refuses and blocks
// without the plug-in's channels: nothing breaks, the output is what the
// patch makes of the input (late by the latency the plug-in reports) or
// silence, and the console says what the plug-in could not do. A refused
// layout is the answer to the host, which learns it from the call.

#include "NamedCases.h"
#include "ProcessorFixture.h"
#include "ScalerHost.h"

namespace
{
    using Level = TarvelinConsoleLevel;
    using Host = ScalerHost;
    // Of 64 steps: SetUp sets the parameter to 48/64 = 0.75 and gives the host the same 48, so the
    // comparison expects the gain the patch really has.
    constexpr int gain = 48;

    // Compared as a whole with what the console holds, so a change to the wording in the plug-in
    // has to be made here too.
    const std::string unprepared = "tarvelin audio block before prepareToPlay: the output is silent until the host prepares the plug-in.";
    const std::string noChannels = "tarvelin audio block of 0 channels for 1 input and 1 output channels: "
                                   "the missing inputs are silent and the missing outputs are lost.";

    // Picks the comparison at the end of a case: everything against the patch, or the last block
    // against silence.
    enum class Output { patch, silence };

    // One sequence of host calls, run on a newly made processor whose patch is not open yet, with
    // everything it should leave behind.
    struct OrderCase
    {
        std::string name;
        std::function<void (Host&)> calls;
        Output output;
        // Every error-level message in order, repeats included; an empty list means that no error
        // may be printed.
        std::vector<std::string> errors;
        std::vector<std::string> blockSizeNotes;   // the All-level messages about block sizes
    };

    // Lets GoogleTest name the case in a failure instead of dumping its bytes.
    std::ostream& operator<< (std::ostream& stream, const OrderCase& c)  { return stream << c.name; }

    struct RateCase
    {
        std::string name;
        double sampleRate;
        int maximumBlockSize;
    };

    std::ostream& operator<< (std::ostream& stream, const RateCase& c)  { return stream << c.name; }
}

class HostOrder : public ProcessorFixture
{
protected:
    // The order matters: the base fixture comes first, the opening is postponed before the module
    // is loaded, and the host is made last because it needs the loaded processor.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        opensPatchAtOnce = false;   // as a host makes it: the patch opens when the host prepares
        loadModuleFixture ("Scaler").getParameters()[0]->setValue ((float) gain / 64.0f);
        // Drops what loading printed, so that a case sees just the messages its own calls cause.
        takeConsole();
        // The latency is passed as a function, not a number: it depends on the preparation, which
        // has not happened yet and which some cases repeat with another block size.
        host = std::make_unique<Host> (*processor, gain, [this] { return processor->getLatencySamples(); });
    }

    std::unique_ptr<Host> host;
};

class HostOrderCases : public HostOrder, public testing::WithParamInterface<OrderCase> {};

TEST_P (HostOrderCases, NothingBreaksAndTheConsoleSaysWhatCouldNotBeDone)
{
    const auto& c = GetParam();
    c.calls (*host);

    // Both comparisons return a description of the first thing wrong, or an empty text when the
    // output is as expected.
    if (c.output == Output::patch)
        EXPECT_EQ (host->compareWithPatch(), "");
    else
        EXPECT_EQ (host->compareLastBlockWithSilence(), "");

    // Messages may still be queued from the blocks, so they are moved on before the console is
    // taken; otherwise the lists below could miss them.
    processor->dequeuePrints();
    const auto console = takeConsole();
    std::vector<std::string> errors, notes;

    for (const auto& [level, text] : console)
    {
        // Errors are collected whatever they say, but of the All level just the texts that begin
        // with "DSP block size": rfind from position 0 can match nowhere else. Other messages are
        // ignored here.
        if (level == Level::error)
            errors.push_back (text);
        else if (level == Level::all && text.rfind ("DSP block size", 0) == 0)
            notes.push_back (text);
    }

    // Whole lists are compared, so a message told twice instead of once fails as surely as one
    // that is not told.
    EXPECT_EQ (errors, c.errors);
    EXPECT_EQ (notes, c.blockSizeNotes);
}

// Three blocks without preparation expect one error, not three; a preparation in between lets it
// be told again. For the notes, an announced maximum of 32 expects a delay of 32 samples, and 0 or
// -1 expects 63. After an announced 64, blocks of 100 expect a note, while one of 8192 (128 times
// 64) expects none.
INSTANTIATE_TEST_SUITE_P (Table, HostOrderCases, testing::Values (
    OrderCase { "ProcessBeforePrepare", [] (Host& h) { h.playBlocks (3, 256); },
                Output::silence, { unprepared }, {} },
    OrderCase { "ProcessBeforePrepareThenPrepare", [] (Host& h) { h.play (256); h.prepare (48000, 256); h.playBlocks (2, 256); },
                Output::patch, { unprepared }, {} },
    OrderCase { "ProcessAfterRelease", [] (Host& h) { h.prepare (48000, 256); h.play (256); h.release(); h.playBlocks (2, 256); },
                Output::silence, { unprepared }, {} },
    OrderCase { "ProcessAfterReleaseTwiceIsToldTwice",
                [] (Host& h) { h.play (64); h.prepare (48000, 64); h.release(); h.play (64); h.prepare (48000, 64); h.play (64); },
                Output::patch, { unprepared, unprepared }, {} },
    OrderCase { "PrepareTwice", [] (Host& h) { h.prepare (44100, 512); h.prepare (48000, 256); h.playBlocks (2, 256); },
                Output::patch, {}, {} },
    OrderCase { "PrepareTwiceWithBlocksBetween",
                [] (Host& h) { h.prepare (96000, 32); h.playBlocks (5, 32); h.prepare (48000, 128); h.playBlocks (2, 128); },
                Output::patch, {}, { "DSP block size is inferior to 64 samples implying a delay of 32 samples." } },
    OrderCase { "ReleaseWithoutPrepare", [] (Host& h) { h.release(); h.prepare (48000, 256); h.playBlocks (2, 256); },
                Output::patch, {}, {} },
    OrderCase { "ReleaseTwice", [] (Host& h) { h.prepare (48000, 256); h.release(); h.release(); h.prepare (48000, 256); h.play (256); },
                Output::patch, {}, {} },
    OrderCase { "BlockLargerThanAnnounced", [] (Host& h) { h.prepare (48000, 64); h.play (8192); },
                Output::patch, {}, {} },
    OrderCase { "BlockThatTheDelayCantServe", [] (Host& h) { h.prepare (48000, 64); h.playBlocks (4, 100); },
                Output::patch, {}, { "DSP block size changed to 100 samples, implying a delay of 63 samples." } },
    OrderCase { "EmptyBlocks", [] (Host& h) { h.prepare (48000, 256); h.play (0); h.play (256); h.play (0, 0); },
                Output::patch, {}, {} },
    OrderCase { "BlockWithoutChannels", [] (Host& h) { h.prepare (48000, 256); h.play (256, 0); h.play (256); },
                Output::patch, { noChannels }, {} },
    OrderCase { "BlocksWithoutChannelsAreToldOncePerPreparation",
                [] (Host& h) { h.prepare (48000, 256); h.play (256, 0); h.play (64, 0); h.prepare (48000, 256); h.play (256, 0); },
                Output::patch, { noChannels, noChannels }, {} },
    OrderCase { "BlockWithMoreChannelsThanTheBuses", [] (Host& h) { h.prepare (48000, 256); h.play (256, 8); },
                Output::patch, {}, {} },
    OrderCase { "MaximumBlockSizeZero", [] (Host& h) { h.prepare (48000, 0); h.playBlocks (2, 64); },
                Output::patch, {}, { "DSP block size is inferior to 64 samples implying a delay of 63 samples." } },
    OrderCase { "NegativeMaximumBlockSize", [] (Host& h) { h.prepare (48000, -1); h.playBlocks (2, 64); },
                Output::patch, {}, { "DSP block size is inferior to 64 samples implying a delay of 63 samples." } },
    OrderCase { "SampleRateZero", [] (Host& h) { h.prepare (0, 256); h.playBlocks (2, 256); },
                Output::patch, {}, {} },
    // Hosts and the tarvelin tool probe layouts: a refusal is the answer, not a fault.
    OrderCase { "RefusedStereoLayout",
                [] (Host& h)
                {
                    // EXPECT rather than ASSERT: a fatal assertion would just leave the lambda,
                    // and the calls after it would not be made. The blocks that follow must still
                    // match the patch, so a refusal must leave the earlier layout usable.
                    EXPECT_FALSE (h.setLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
                    h.prepare (48000, 256);
                    h.playBlocks (2, 256);
                },
                Output::patch, {}, {} },
    OrderCase { "RefusedLayoutWithoutInput",
                [] (Host& h)
                {
                    // The output alone would fit; the layout is refused for its disabled input.
                    EXPECT_FALSE (h.setLayout (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono()));
                    h.prepare (48000, 256);
                    h.play (256);
                },
                Output::patch, {}, {} },
    OrderCase { "RefusedLayoutWhilePlaying",
                [] (Host& h)
                {
                    h.prepare (48000, 256);
                    h.play (256);
                    // Asked between two blocks without a release: the next block must play as if
                    // nothing had been asked, and so must the one after a new preparation.
                    EXPECT_FALSE (h.setLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo()));
                    h.play (256);
                    h.release();
                    h.prepare (48000, 256);
                    h.play (256);
                },
                Output::patch, {}, {} },
    OrderCase { "AcceptedLayout",
                [] (Host& h)
                {
                    // One channel in and one out is the layout named in the noChannels message, so
                    // the answer has to be yes.
                    EXPECT_TRUE (h.setLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
                    h.prepare (48000, 256);
                    h.play (256);
                },
                Output::patch, {}, {} }
), nameOf<OrderCase>);

//==============================================================================
class SampleRatesAndBlockSizes : public HostOrder, public testing::WithParamInterface<RateCase> {};

TEST_P (SampleRatesAndBlockSizes, PlayThePatchLateByTheLatencyReported)
{
    const auto& c = GetParam();
    host->prepare (c.sampleRate, c.maximumBlockSize);

    // Counts what came back, not rounds, so that small blocks still give enough to compare: 100
    // samples a block take 6 rounds, 1000 take one. A case needs a block size above zero, or this
    // would not end.
    while (host->getNumReceived() < 512)
        host->play (c.maximumBlockSize);

    EXPECT_EQ (host->compareWithPatch(), "");
    // Just errors are checked: notes about the block size, which sizes such as 32 may cause, do
    // not fail the test.
    EXPECT_EQ (takeErrors(), std::vector<std::string> {});
}

// Rates vary at a fixed block of 512, then block sizes at a fixed 48000, with 63, 64 and 65 on
// either side of the 64 samples the notes speak of. The last four combine the lowest and highest
// rate with the smallest and largest block.
INSTANTIATE_TEST_SUITE_P (Table, SampleRatesAndBlockSizes, testing::Values (
    RateCase { "Rate8000",   8000,   512 },
    RateCase { "Rate11025",  11025,  512 },
    RateCase { "Rate22050",  22050,  512 },
    RateCase { "Rate44100",  44100,  512 },
    RateCase { "Rate88200",  88200,  512 },
    RateCase { "Rate96000",  96000,  512 },
    RateCase { "Rate176400", 176400, 512 },
    RateCase { "Rate192000", 192000, 512 },
    RateCase { "Rate352800", 352800, 512 },
    RateCase { "Rate384000", 384000, 512 },
    RateCase { "Block1",     48000,  1 },
    RateCase { "Block2",     48000,  2 },
    RateCase { "Block3",     48000,  3 },
    RateCase { "Block32",    48000,  32 },
    RateCase { "Block48",    48000,  48 },
    RateCase { "Block63",    48000,  63 },
    RateCase { "Block64",    48000,  64 },
    RateCase { "Block65",    48000,  65 },
    RateCase { "Block100",   48000,  100 },
    RateCase { "Block128",   48000,  128 },
    RateCase { "Block1000",  48000,  1000 },
    RateCase { "Block4096",  48000,  4096 },
    RateCase { "Block8192",  48000,  8192 },
    RateCase { "Rate8000Block1",      8000,   1 },
    RateCase { "Rate8000Block8192",   8000,   8192 },
    RateCase { "Rate384000Block1",    384000, 1 },
    RateCase { "Rate384000Block8192", 384000, 8192 }
), nameOf<RateCase>);
