// The transport reaches the patch at each tick, describing the tick's first
// sample, whatever the host's blocks: beats land where the host plays them.

#include "BeatOnsets.h"
#include "ProcessorFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int streamLength = 60000;

    // From the first block that starts at or after the sample, the host plays at that tempo, or stands.
    struct Change
    {
        int sample;
        double bpm;
        bool playing;
    };

    struct Scenario
    {
        std::string name;
        double startQuarterNote;   // where the host's transport stands at first
        std::vector<Change> changes;
    };

    struct Blocks
    {
        std::string name;
        std::vector<int> sizes;
    };

    void PrintTo (const Blocks& blocks, std::ostream* stream)        { *stream << blocks.name; }
    void PrintTo (const Scenario& scenario, std::ostream* stream)    { *stream << scenario.name; }

    /*  A host's transport that keeps its tempo and its playing for a whole
        block, as hosts do, and moves on by the block while it plays. It also
        works out where the beats of what it tells fall: the sample whose end
        reaches a whole quarter note.
    */
    class BlockwisePlayHead : public juce::AudioPlayHead
    {
    public:
        explicit BlockwisePlayHead (const Scenario& scenario)
            : changes (scenario.changes),
              quarterNote (scenario.startQuarterNote), lastHeard (scenario.startQuarterNote) {}

        void beginBlock (int start, int size)
        {
            for (; next < changes.size() && changes[next].sample <= start; ++next)
                current = changes[next];

            blockQuarterNote = quarterNote;
            blockSamples = playedSamples;

            if (! current.playing)
                return;

            const auto perSample = current.bpm / 60.0 / sampleRate;
            const auto last = quarterNote + (size - 1) * perSample;

            for (auto beat = std::floor (lastHeard) + 1.0; beat <= last; beat += 1.0)
                beats.push_back (start + (int) std::ceil ((beat - quarterNote) / perSample - 1.0e-6) - 1);

            lastHeard = last;
            quarterNote += size * perSample;
            playedSamples += size;
        }

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (current.playing);
            info.setBpm (current.bpm);
            info.setTimeInSamples (blockSamples);
            info.setTimeInSeconds ((double) blockSamples / sampleRate);
            info.setPpqPosition (blockQuarterNote);
            return info;
        }

        std::vector<int> beats;

    private:
        std::vector<Change> changes;
        size_t next = 0;
        Change current { 0, 120.0, false };
        double quarterNote, blockQuarterNote = 0.0, lastHeard;
        juce::int64 playedSamples = 0, blockSamples = 0;
    };

    const std::vector<Blocks> blockSequences {
        { "Of1", { 1 } }, { "Of37", { 37 } }, { "Of64", { 64 } }, { "Of100", { 100 } }, { "Of512", { 512 } },
        { "Of1000", { 1000 } }, { "Of4096", { 4096 } }, { "Of250_100_17", { 250, 100, 17 } } };

    const std::vector<Scenario> scenarios {
        { "Steady",       0.0, { { 0, 300.0, true } } },
        { "TempoChanges", 0.0, { { 0, 300.0, true }, { 20000, 420.0, true }, { 45000, 250.0, true } } },
        { "StartAndStop", 2.5, { { 0, 300.0, false }, { 7000, 300.0, true }, { 30000, 300.0, false }, { 40000, 300.0, true } } } };
}

class TransportTiming : public ProcessorFixture,
                        public testing::WithParamInterface<std::tuple<Blocks, Scenario>> {};

TEST_P (TransportTiming, BeatsLandWithinASampleOfTheHostsBeats)
{
    const auto& [blocks, scenario] = GetParam();
    auto& p = loadModuleFixture ("Beats");
    p.prepareToPlay (sampleRate, *std::max_element (blocks.sizes.begin(), blocks.sizes.end()));
    BlockwisePlayHead playHead (scenario);
    p.setPlayHead (&playHead);

    const int latency = p.getLatencySamples();
    std::vector<float> output;

    for (int start = 0, block = 0; start < streamLength + latency; ++block)
    {
        const int size = blocks.sizes[(size_t) block % blocks.sizes.size()];
        juce::AudioBuffer<float> buffer (2, size);
        buffer.clear();
        juce::MidiBuffer midi;
        playHead.beginBlock (start, size);
        p.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);
        start += size;
    }

    std::vector<int> expected;
    std::copy_if (playHead.beats.begin(), playHead.beats.end(), std::back_inserter (expected),
                  [] (int beat) { return beat < streamLength; });
    ASSERT_GE (expected.size(), 4u);

    const auto found = findBeatOnsets (output.data(), streamLength + latency, latency);
    EXPECT_EQ (compareBeatOnsets (found, expected), "");
    EXPECT_EQ (takeErrors(), std::vector<std::string>());
    p.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (BlocksAndTransports, TransportTiming,
                          testing::Combine (testing::ValuesIn (blockSequences), testing::ValuesIn (scenarios)),
                          [] (const auto& testInfo) { return std::get<0> (testInfo.param).name + "_" + std::get<1> (testInfo.param).name; });
