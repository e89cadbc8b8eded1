// The audio thread must not allocate once it runs: every allocation made by
// the thread under test is counted.

#include "MovingPlayHead.h"
#include "ProcessorFixture.h"

#include <cstdlib>
#include <new>

namespace
{
    // Both are per thread, so allocations that other threads make during a block don't count.
    thread_local bool counting = false;
    thread_local long allocations = 0;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++allocations;

        // malloc may return null for a size of 0, which would be taken for a lack of memory, so at
        // least one byte is requested.
        if (auto* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }
}

// These replace the operators for the whole test program. Memory comes from malloc, so each form
// of delete has to end in free.
void* operator new (std::size_t size)                         { return allocate (size); }
void* operator new[] (std::size_t size)                       { return allocate (size); }
void operator delete (void* memory) noexcept                  { std::free (memory); }
void operator delete[] (void* memory) noexcept                { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept     { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept   { std::free (memory); }

class RealtimeBlocks : public ProcessorFixture, public testing::WithParamInterface<int> {};

TEST_P (RealtimeBlocks, AllocateNothingOnceRunning)
{
    const int blockSize = GetParam();
    auto& p = load ("midiin 1\nmidiout 1\nplayhead 1\nparam -name Gain -default 0.5\nparam -name Mode -list a/b\n", "Quiet.pd");
    MovingPlayHead playHead;
    p.setPlayHead (&playHead);
    p.prepareToPlay (48000, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Reserved up front, so that events added during a counted call find room without growing the
    // buffer.
    midi.ensureSize (1024);
    long allocationsWhileRunning = 0;

    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 100), 0);
        playHead.position += blockSize;

        // The first blocks may size what they use for good.
        const bool warmedUp = block >= 10;
        // Counting is on around processBlock alone, so what the loop itself allocates stays out.
        // Blocks 0 to 9 warm up; the other 190 must add nothing.
        allocations = 0;
        counting = warmedUp;
        p.processBlock (buffer, midi);
        counting = false;
        allocationsWhileRunning += allocations;
    }

    EXPECT_EQ (allocationsWhileRunning, 0);
}

// Pd computes 64 samples at a time, so sizes 1 and 100 also cover calls that end inside one of its
// blocks.
INSTANTIATE_TEST_SUITE_P (BlockSizes, RealtimeBlocks, testing::Values (1, 64, 100, 512));
