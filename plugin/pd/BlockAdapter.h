#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

namespace pd
{

/*  Feeds host blocks of any size to an engine that runs in fixed ticks.

    The output is the engine's processing of the continuous input stream,
    delayed by a constant number of samples: the first tick of engine output
    appears `delay` samples late. The delay is chosen from the host's largest
    block: none when it is a multiple of the tick; tick - n when it divides the
    tick (blocks then fill ticks exactly); otherwise tick - 1, which serves any
    sequence of block sizes. A block that the delay cannot serve makes it grow
    once to tick - 1, inserting that many samples of silence.

    prepare() allocates; process() does not.
*/
class BlockAdapter
{
public:
    static constexpr int tickSize = 64;
    static constexpr int largestDelay = tickSize - 1;

    static int delayForBlockSize (int maximumBlockSize) noexcept;

    void prepare (int numInputs, int numOutputs, int maximumBlockSize);

    int getDelay() const noexcept  { return delay; }

    /** Input samples of the tick being gathered. */
    int getTickFill() const noexcept  { return tickFill; }

    /*  Goes on with another adapter's stream, prepared for the same channels:
        its delay, the input it gathers and the output it has not delivered.
        The next tick is this adapter's engine's. No allocation.
    */
    void continueFrom (const BlockAdapter& other) noexcept;

    /*  Runs tick (const float* input, float* output) for every completed tick;
        both tick buffers hold one tick per channel, channel after channel.
        Missing input channels are read as silence and outputs beyond the
        prepared ones are cleared. Returns true when the delay had to grow.
    */
    template <typename Tick>
    bool process (int numSamples, int numInputs, const float* const* inputs,
                  int numOutputs, float* const* outputs, Tick&& tick) noexcept
    {
        if (numSamples <= 0)
            return false;

        const bool grew = ! canServe (numSamples);
        if (grew)
            growDelay();

        for (int done = 0; done < numSamples;)
        {
            const int chunk = std::min (numSamples - done, tickSize - tickFill);
            readInputs (done, chunk, numInputs, inputs);
            tickFill += chunk;

            if (tickFill == tickSize)
            {
                tick (static_cast<const float*> (tickInput.data()), tickOutput.data());
                tickFill = 0;

                // With nothing waiting before it, a tick that is the whole chunk goes straight out.
                if (ringCount == 0 && chunk == tickSize)
                {
                    writeTickOutput (done, numOutputs, outputs);
                    done += chunk;
                    continue;
                }

                pushTickOutput();
            }

            writeOutputs (done, chunk, numOutputs, outputs);
            done += chunk;
        }

        return grew;
    }

    /*  Processes as if every tick gave back its input: input channel k comes
        out on output k, delayed as the engine's output is, and further outputs
        are silent. The stream stays continuous, so the engine can take over
        again on any sample.
    */
    bool passThrough (int numSamples, int numInputs, const float* const* inputs,
                      int numOutputs, float* const* outputs) noexcept
    {
        return process (numSamples, numInputs, inputs, numOutputs, outputs,
                        [this] (const float* input, float* output) { copyTick (input, output); });
    }

private:
    static constexpr int ringSize = 2 * tickSize;

    bool canServe (int numSamples) const noexcept  { return (tickFill + numSamples) % tickSize <= delay; }
    void growDelay() noexcept;
    void copyTick (const float* input, float* output) const noexcept;
    void readInputs (int offset, int count, int numInputs, const float* const* inputs) noexcept;
    void writeOutputs (int offset, int count, int numOutputs, float* const* outputs) noexcept;
    void pushTickOutput() noexcept;
    void writeTickOutput (int offset, int numOutputs, float* const* outputs) noexcept;
    float* ringChannel (int channel) noexcept  { return ring.data() + channel * ringSize; }

    int preparedInputs = 0, preparedOutputs = 0;
    int delay = 0;
    int tickFill = 0;                  // input samples of the tick being gathered
    int ringRead = 0, ringCount = 0;   // output samples computed but not yet delivered
    std::vector<float> tickInput, tickOutput, ring;
};

} // namespace pd
