/*
 * Keeps the latest input in one ring per channel and reads it back delaySamples later. remember()
 * only writes, while delay() writes and then reads in place; both move the same writePosition, so
 * either can go on where the other stopped. Until prepare() sets a delay above zero, ringSize is 0
 * and both leave the audio as it is.
 */
#include "TarvelinBypassDelay.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Copies count samples between a line and a ring position, wrapping at the ring's end.
    void copyIntoRing (float* ring, int ringSize, int position, const float* source, int count) noexcept
    {
        // In a ring of 1124 samples, 300 samples at position 1000 split into 124 up to the end and
        // 176 from the start.
        const int firstPart = std::min (count, ringSize - position);
        std::memcpy (ring + position, source, sizeof (float) * (size_t) firstPart);
        std::memcpy (ring, source + firstPart, sizeof (float) * (size_t) (count - firstPart));
    }

    void copyFromRing (const float* ring, int ringSize, int position, float* destination, int count) noexcept
    {
        const int firstPart = std::min (count, ringSize - position);
        std::memcpy (destination, ring + position, sizeof (float) * (size_t) firstPart);
        std::memcpy (destination + firstPart, ring, sizeof (float) * (size_t) (count - firstPart));
    }
}

bool TarvelinBypassDelay::prepare (int numChannels, int delayToUse)
{
    preparedChannels = std::max (0, numChannels);
    delaySamples = std::clamp (delayToUse, 0, longestDelay);
    ringSize = delaySamples > 0 ? delaySamples + pieceSize : 0;
    writePosition = 0;
    ring.assign ((size_t) preparedChannels * (size_t) ringSize, 0.0f);
    // False only for a delay that is too long: a negative one becomes 0 and still gives true.
    return delayToUse <= longestDelay;
}

/*  In pieces no longer than the room the ring has beyond the delay: a piece
    written never overwrites the samples that the same piece reads back.
*/
template <typename Visit>
void TarvelinBypassDelay::forEachPiece (int numSamples, Visit&& visit) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, pieceSize);
        visit (done, count);
        // ringSize must not be 0 here, so both callers return early in that case.
        writePosition = (writePosition + count) % ringSize;
        done += count;
    }
}

void TarvelinBypassDelay::remember (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (ringSize == 0)
        return;

    const int numRemembered = std::min (numChannels, preparedChannels);

    forEachPiece (numSamples, [&] (int offset, int count)
    {
        for (int c = 0; c < numRemembered; ++c)
            copyIntoRing (ringChannel (c), ringSize, writePosition, channels[c] + offset, count);
    });
}

void TarvelinBypassDelay::delay (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (ringSize == 0)
        return;

    const int numDelayed = std::min (numChannels, preparedChannels);

    forEachPiece (numSamples, [&] (int offset, int count)
    {
        // Adding ringSize keeps the sum from going negative: with a delay of 100 and a ring of
        // 1124, writePosition 50 reads from 1074.
        const int readPosition = (writePosition - delaySamples + ringSize) % ringSize;

        for (int c = 0; c < numDelayed; ++c)
        {
            // Written before the read, which overwrites the input in place. With a delay shorter
            // than the piece, the read also needs samples written just now.
            copyIntoRing (ringChannel (c), ringSize, writePosition, channels[c] + offset, count);
            copyFromRing (ringChannel (c), ringSize, readPosition, channels[c] + offset, count);
        }
    });
}
