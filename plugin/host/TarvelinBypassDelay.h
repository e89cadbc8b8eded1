#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The configured latency for bypassed audio: while the plug-in is bypassed
    its input comes out as late as the patch's output would. Processed blocks
    are remembered too, so that the bypassed audio goes on from them without
    a gap.

    prepare() allocates; the other operations don't.
*/
class TarvelinBypassDelay
{
public:
    /** Longer delays are cut to this: beyond it a latency is a mistake. */
    static constexpr int longestDelay = 1 << 20;

    TarvelinBypassDelay() = default;

    /** Forgets what was remembered. Returns false when the delay had to be cut to longestDelay. */
    bool prepare (int numChannels, int delaySamples);

    /** Keeps the input of a block that the patch processes. */
    void remember (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Delays the channels in place; channels beyond the prepared ones are left alone. */
    void delay (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    template <typename Visit>
    void forEachPiece (int numSamples, Visit&& visit) noexcept;

    float* ringChannel (int channel) noexcept  { return ring.data() + (size_t) channel * (size_t) ringSize; }

    static constexpr int pieceSize = 1024;

    int preparedChannels = 0, delaySamples = 0, ringSize = 0, writePosition = 0;
    std::vector<float> ring;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinBypassDelay)
};
