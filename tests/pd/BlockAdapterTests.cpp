/*
 * Plays noise through dsp.pd in many block sizes and compares every sample with a run made in
 * blocks of exactly one tick, 64 samples. The helpers form a chain: noise makes the input, render
 * plays it and notes the delay after each block, reference gives the tick-by-tick output, and
 * expectDelayed compares the two for equality, shifted by the delay. Both runs start from a fresh
 * engine and the same input, so a difference comes from the way blocks are cut into ticks. The
 * last tests look at channel counts instead, and at the adapter passing its input through without
 * an engine.
 */
#include "RecordingInstance.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace
{
    constexpr int numChannels = 2;
    constexpr double sampleRate = 44100.0;

    using Channels = std::vector<std::vector<float>>;

    // The reference runs whole ticks only, so every stream is a whole number of ticks.
    Channels noise (size_t length)
    {
        // Rounds up to whole ticks: 100 becomes 163 / 64 * 64 = 128, while 64 stays 64.
        length = (length + 63) / 64 * 64;
        // The fixed seed gives the same noise on every call of one length. The generator runs on
        // from channel to channel, so the channels differ and a mix-up between them would show.
        std::mt19937 generator (1234);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        Channels channels (numChannels, std::vector<float> (length));
        for (auto& channel : channels)
            for (auto& sample : channel)
                sample = distribution (generator);
        return channels;
    }

    // Plays the input through dsp.pd in place, as hosts do, in blocks of the given sizes.
    Channels render (const Channels& input, int maximumBlockSize, const std::vector<int>& blockSizes,
                     std::vector<int>* delays = nullptr)
    {
        // A new engine for each call: oscillator phases carried over from an earlier run would
        // make the outputs incomparable.
        RecordingInstance engine ("dsp.pd");
        engine.prepareDsp (numChannels, numChannels, sampleRate, maximumBlockSize);
        engine.startDsp();

        Channels output (numChannels);
        std::vector<std::vector<float>> block (numChannels);
        const size_t length = input.front().size();
        for (size_t start = 0, call = 0; start < length; ++call)
        {
            // The sizes are used in turn and start over when they run out; the last block is cut
            // to what is left of the input.
            const auto size = std::min ((size_t) blockSizes[call % blockSizes.size()], length - start);
            float* pointers[numChannels];
            for (int c = 0; c < numChannels; ++c)
            {
                // The engine overwrites the block with its output, so it works on a copy and the
                // caller's input stays intact.
                block[(size_t) c].assign (input[(size_t) c].begin() + (long) start, input[(size_t) c].begin() + (long) (start + size));
                pointers[c] = block[(size_t) c].data();
            }

            engine.processDsp ((int) size, numChannels, pointers, numChannels, pointers);
            // Noted after the block is processed, so entry i already shows a switch that block i
            // caused.
            if (delays != nullptr)
                delays->push_back (engine.getBlockDelay());

            for (int c = 0; c < numChannels; ++c)
                output[(size_t) c].insert (output[(size_t) c].end(), block[(size_t) c].begin(), block[(size_t) c].end());
            start += size;
        }
        return output;
    }

    Channels reference (const Channels& input)
    {
        // Every block is one whole tick, for which the adapter needs no delay, so this output can
        // serve as the undelayed truth.
        return render (input, 64, { 64 });
    }

    // The reference delayed by `delay` samples, or by `before` until sample
    // `switchAt` and by the largest delay after the silence inserted there.
    void expectDelayed (const Channels& output, const Channels& expected, int before,
                        size_t switchAt = SIZE_MAX)
    {
        const int after = pd::BlockAdapter::largestDelay;
        for (size_t c = 0; c < output.size(); ++c)
            for (size_t t = 0; t < output[c].size(); ++t)
            {
                const long delay = t < switchAt ? before : after;
                // With before 0, a switch at 1024 and after 63, samples 1024 to 1086 are silent
                // and sample 1087 is expected[1024]. Sample 1023 was expected[1023], so the
                // silence is inserted and nothing is lost or repeated. With the default switchAt
                // the second half is never true.
                const bool silent = (long) t < delay || (t >= switchAt && t < switchAt + (size_t) (after - before));
                // The unsigned subtraction can't wrap, because a t smaller than the delay counts
                // as silent.
                const float wanted = silent ? 0.0f : expected[c][t - (size_t) delay];
                ASSERT_EQ (output[c][t], wanted) << "channel " << c << ", sample " << t;
            }
    }
}

struct FixedBlockCase
{
    int blockSize;
    int delay;
};

class BlockAdapterFixed : public testing::TestWithParam<FixedBlockCase> {};

TEST_P (BlockAdapterFixed, OutputIsTheTickByTickOutputDelayed)
{
    // A length that is whole in blocks and in ticks: for blocks of 100 the period is 1600 and the
    // input 12800 samples, so noise adds nothing to it.
    const size_t period = (size_t) std::lcm (GetParam().blockSize, 64);
    const auto input = noise ((12000 + period - 1) / period * period);   // whole blocks: the last one is no exception
    const auto expected = reference (input);
    std::vector<int> delays;
    const auto output = render (input, GetParam().blockSize, { GetParam().blockSize }, &delays);

    // The first and last entries show the delay as reported; a change in between would shift the
    // sound and fail in expectDelayed.
    EXPECT_EQ (delays.front(), GetParam().delay);
    EXPECT_EQ (delays.back(), GetParam().delay);
    expectDelayed (output, expected, GetParam().delay);
}

INSTANTIATE_TEST_SUITE_P (BlockAdapter, BlockAdapterFixed, testing::Values (
    FixedBlockCase { 1, 63 }, FixedBlockCase { 17, 63 }, FixedBlockCase { 32, 32 },
    FixedBlockCase { 48, 63 }, FixedBlockCase { 64, 0 }, FixedBlockCase { 100, 63 },
    FixedBlockCase { 128, 0 }, FixedBlockCase { 1000, 63 }, FixedBlockCase { 4096, 0 }),
    [] (const auto& info) { return "block" + std::to_string (info.param.blockSize); });

TEST (BlockAdapter, DelayFollowsTheLargestBlock)
{
    // Multiples of 64 need no delay. A divisor n of 64 needs 64 - n, as 16 gives 48, since a tick
    // is complete only with its last block. Other sizes get 63, even 48, and so do zero and
    // negative ones.
    const std::pair<int, int> cases[] = {
        { 64, 0 }, { 512, 0 }, { 8192, 0 }, { 32, 32 }, { 16, 48 }, { 2, 62 }, { 1, 63 },
        { 48, 63 }, { 100, 63 }, { 8191, 63 }, { 0, 63 }, { -5, 63 },
    };
    for (const auto& [blockSize, delay] : cases)
        EXPECT_EQ (pd::BlockAdapter::delayForBlockSize (blockSize), delay) << blockSize;
}

TEST (BlockAdapter, RandomBlockSizesKeepOneDelayForTheWholeRun)
{
    std::mt19937 generator (99);
    for (int run = 0; run < 4; ++run)
    {
        std::vector<int> sizes (200);
        // The first two runs draw large blocks of many ticks, the others blocks of up to 200,
        // often less than a tick.
        std::uniform_int_distribution<int> distribution (1, run < 2 ? 8191 : 200);
        for (auto& size : sizes)
            size = distribution (generator);

        const auto input = noise (run < 2 ? 200000 : 20000);
        std::vector<int> delays;
        // The announced sizes, 8191 and 200, are not multiples of 64, so the delay is the largest
        // from the start and no block can force a switch.
        const auto output = render (input, run < 2 ? 8191 : 200, sizes, &delays);

        EXPECT_TRUE (std::all_of (delays.begin(), delays.end(), [] (int d) { return d == 63; }));
        expectDelayed (output, reference (input), 63);
    }
}

struct SwitchCase
{
    int announced;
    std::vector<int> sizes;   // the last one is the block the first delay cannot serve
};

class BlockAdapterSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P (BlockAdapterSwitch, AnUnservableBlockSwitchesOnceToTheLargestDelay)
{
    const auto& sizes = GetParam().sizes;
    // The stream position where the last listed block starts, for instance 512 + 512 = 1024 for
    // the first case.
    const size_t switchAt = (size_t) std::accumulate (sizes.begin(), sizes.end() - 1, 0);
    const auto input = noise (switchAt + 6000);

    std::vector<int> pattern (sizes);
    // Blocks of 37 to 86 samples follow, 3075 in all. The input is longer than that, so render
    // starts the pattern over and the announced size comes again, which must not bring the first
    // delay back.
    for (int i = 0; i < 50; ++i)
        pattern.push_back (37 + i);

    std::vector<int> delays;
    const auto output = render (input, GetParam().announced, pattern, &delays);
    const int before = pd::BlockAdapter::delayForBlockSize (GetParam().announced);

    // The block just before the switch, so a case needs at least two sizes.
    EXPECT_EQ (delays[sizes.size() - 2], before);
    EXPECT_EQ (delays[sizes.size() - 1], pd::BlockAdapter::largestDelay);
    EXPECT_EQ (delays.back(), pd::BlockAdapter::largestDelay);
    expectDelayed (output, reference (input), before, switchAt);
}

// In the first case, 100 samples at delay 0 complete one tick, 64 samples of the 100 wanted. In
// the second, 112 samples have come in and one tick is done: 32 of delay and 64 of sound are
// already played, so nothing is left for the block of 16. In the third, 32 samples complete no
// tick.
INSTANTIATE_TEST_SUITE_P (BlockAdapter, BlockAdapterSwitch, testing::Values (
    SwitchCase { 512, { 512, 512, 100 } },
    SwitchCase { 32, { 32, 32, 32, 16 } },
    SwitchCase { 64, { 64, 32 } }));

TEST (BlockAdapter, NoInputsStillRunsTicksAndWritesOutputs)
{
    RecordingInstance engine ("dsp.pd");
    engine.prepareDsp (0, 2, sampleRate, 64);
    engine.startDsp();

    // Filled with 5 so that an output the engine left unwritten can be told from silence and from
    // sound.
    std::vector<float> left (64, 5.0f), right (64, 5.0f);
    float* outputs[] = { left.data(), right.data() };
    engine.processDsp (64, 0, nullptr, 2, outputs);
    engine.processDsp (64, 0, nullptr, 2, outputs);

    EXPECT_NE (left[10], 5.0f);       // the oscillator
    EXPECT_EQ (right[10], 0.0f);      // silence times the phasor
}

TEST (BlockAdapter, ChannelsBeyondThePreparedOnesAreSilenced)
{
    RecordingInstance engine ("dsp.pd");
    engine.prepareDsp (1, 1, sampleRate, 64);
    engine.startDsp();

    std::vector<float> first (64, 0.5f), second (64, 0.5f);
    // The same two channels serve as input and output, though one of each was prepared: the second
    // must come back silent, not with its input of 0.5 still in it.
    float* channels[] = { first.data(), second.data() };
    engine.processDsp (64, 2, channels, 2, channels);

    EXPECT_NE (first[10], 0.5f);
    EXPECT_EQ (second, std::vector<float> (64, 0.0f));
}

// Bypassed: each input on its own output, as late as the engine's output would be.
TEST (BlockAdapter, PassingThroughDelaysEachInputOnItsOutputAndSilencesTheRest)
{
    pd::BlockAdapter adapter;
    adapter.prepare (2, 3, 100);
    const auto input = noise (3000);
    Channels output (3);

    // Whole blocks only: noise rounds 3000 up to 3008, so 30 blocks are played and the last 8
    // samples are left out.
    for (size_t start = 0; start + 100 <= input.front().size(); start += 100)
    {
        std::vector<float> left (input[0].begin() + (long) start, input[0].begin() + (long) start + 100);
        std::vector<float> right (input[1].begin() + (long) start, input[1].begin() + (long) start + 100);
        // An output without an input of its own; the 5 has to be overwritten with silence.
        std::vector<float> third (100, 5.0f);
        float* channels[] = { left.data(), right.data(), third.data() };
        adapter.passThrough (100, 2, channels, 3, channels);

        for (size_t c = 0; c < 3; ++c)
            output[c].insert (output[c].end(), channels[c], channels[c] + 100);
    }

    const int delay = adapter.getDelay();
    // Stops the test here if the delay is wrong, since the comparison below is built on it.
    ASSERT_EQ (delay, 63);

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < output[c].size(); ++i)
            ASSERT_EQ (output[c][i], i < (size_t) delay ? 0.0f : input[c][i - (size_t) delay]) << "channel " << c << ", sample " << i;

    EXPECT_EQ (output[2], std::vector<float> (output[2].size(), 0.0f));
}
