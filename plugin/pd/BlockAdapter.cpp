/*
 * Gathers input in a tick buffer and keeps finished output in a ring until the host's blocks
 * collect it. The delay is silence counted as waiting output from the start, which lets a block be
 * answered before its own tick is complete. Between chunks, ringCount + tickFill equals delay, and
 * each method that changes one of the three must keep that sum. prepare() has to come first, as it
 * sizes the buffers that the others index without checks.
 */
#include "BlockAdapter.h"

namespace pd
{

int BlockAdapter::delayForBlockSize (int maximumBlockSize) noexcept
{
    if (maximumBlockSize <= 0)
        return largestDelay;
    if (maximumBlockSize % tickSize == 0)
        return 0;
    // For blocks of 16 the delay is 64 - 16 = 48: three blocks use up the 48 waiting samples, and
    // the fourth completes a tick that refills the ring.
    if (tickSize % maximumBlockSize == 0)
        return tickSize - maximumBlockSize;
    return largestDelay;
}

void BlockAdapter::prepare (int numInputs, int numOutputs, int maximumBlockSize)
{
    preparedInputs = std::max (0, numInputs);
    preparedOutputs = std::max (0, numOutputs);
    tickInput.assign (static_cast<size_t> (preparedInputs * tickSize), 0.0f);
    tickOutput.assign (static_cast<size_t> (preparedOutputs * tickSize), 0.0f);
    ring.assign (static_cast<size_t> (preparedOutputs * ringSize), 0.0f);

    delay = delayForBlockSize (maximumBlockSize);
    tickFill = 0;
    ringRead = 0;
    ringCount = delay;   // the delay starts as silence waiting to be delivered
}

void BlockAdapter::continueFrom (const BlockAdapter& other) noexcept
{
    delay = other.delay;
    tickFill = other.tickFill;
    ringRead = other.ringRead;
    ringCount = other.ringCount;
    // The smaller size bounds each copy, so adapters prepared for different channel counts stay
    // within their buffers.
    std::copy_n (other.tickInput.begin(), std::min (tickInput.size(), other.tickInput.size()), tickInput.begin());
    std::copy_n (other.ring.begin(), std::min (ring.size(), other.ring.size()), ring.begin());
}

// Prepends silence to what is waiting, so everything after it comes later.
void BlockAdapter::growDelay() noexcept
{
    const int extra = largestDelay - delay;
    // At most 63 is subtracted, so adding ringSize once keeps the index from going negative: from
    // 10 with 63 extra samples it becomes 75.
    ringRead = (ringRead - extra + ringSize) % ringSize;
    for (int c = 0; c < preparedOutputs; ++c)
        for (int i = 0; i < extra; ++i)
            ringChannel (c)[(ringRead + i) % ringSize] = 0.0f;

    ringCount += extra;
    delay = largestDelay;
}

void BlockAdapter::copyTick (const float* input, float* output) const noexcept
{
    const int numCopied = std::min (preparedInputs, preparedOutputs);
    const auto tickBytes = sizeof (float) * static_cast<size_t> (tickSize);
    // Channels lie one after the other in both buffers, so a single copy covers all the shared
    // ones.
    std::memcpy (output, input, tickBytes * static_cast<size_t> (numCopied));
    std::fill (output + numCopied * tickSize, output + preparedOutputs * tickSize, 0.0f);
}

void BlockAdapter::readInputs (int offset, int count, int numInputs, const float* const* inputs) noexcept
{
    for (int c = 0; c < preparedInputs; ++c)
    {
        // The caller limits count to the room left in the tick, so tickFill + count stays within
        // this channel's part.
        float* destination = tickInput.data() + c * tickSize + tickFill;
        if (c < numInputs)
            std::memcpy (destination, inputs[c] + offset, sizeof (float) * static_cast<size_t> (count));
        else
            std::fill (destination, destination + count, 0.0f);
    }
}

void BlockAdapter::pushTickOutput() noexcept
{
    const int start = (ringRead + ringCount) % ringSize;
    // A tick may run over the end of the ring: from start 100, 28 samples fit before the end and
    // the other 36 go to its beginning.
    const int firstPart = std::min (tickSize, ringSize - start);
    for (int c = 0; c < preparedOutputs; ++c)
    {
        const float* source = tickOutput.data() + c * tickSize;
        float* channel = ringChannel (c);
        std::memcpy (channel + start, source, sizeof (float) * static_cast<size_t> (firstPart));
        std::memcpy (channel, source + firstPart, sizeof (float) * static_cast<size_t> (tickSize - firstPart));
    }
    // At most 63 samples wait before a push, so at most 127 wait after it, which fits the ring of
    // 128.
    ringCount += tickSize;
}

// What pushTickOutput and writeOutputs do for a whole tick through an empty ring, without the ring.
void BlockAdapter::writeTickOutput (int offset, int numOutputs, float* const* outputs) noexcept
{
    for (int c = 0; c < numOutputs; ++c)
    {
        float* destination = outputs[c] + offset;
        if (c < preparedOutputs)
            std::memcpy (destination, tickOutput.data() + c * tickSize, sizeof (float) * static_cast<size_t> (tickSize));
        else
            std::fill (destination, destination + tickSize, 0.0f);
    }
    // The index moves as a push and a full delivery would move it, and ringCount stays 0.
    ringRead = (ringRead + tickSize) % ringSize;
}

void BlockAdapter::writeOutputs (int offset, int count, int numOutputs, float* const* outputs) noexcept
{
    const int firstPart = std::min (count, ringSize - ringRead);
    for (int c = 0; c < numOutputs; ++c)
    {
        float* destination = outputs[c] + offset;
        if (c < preparedOutputs)
        {
            const float* channel = ringChannel (c);
            std::memcpy (destination, channel + ringRead, sizeof (float) * static_cast<size_t> (firstPart));
            std::memcpy (destination + firstPart, channel, sizeof (float) * static_cast<size_t> (count - firstPart));
        }
        else
        {
            std::fill (destination, destination + count, 0.0f);
        }
    }
    ringRead = (ringRead + count) % ringSize;
    ringCount -= count;
}

} // namespace pd
