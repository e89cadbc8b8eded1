/*
 * Collects samples in chunks and writes them on a second thread. write fills the current chunk and
 * hands it over when full; writeAll writes it to the file and returns it for reuse. A failure
 * comes back through error and failed, which getError reads.
 */
#include "WriteBehindWriter.h"

namespace
{
    // 128 kB of stereo floats a chunk: few system calls, little memory.
    constexpr int samplesPerChunk = 16384;
    constexpr int numChunks = 4;
}

WriteBehindWriter::WriteBehindWriter (WavWriter& writerToUse, int numChannels)
    : writer (writerToUse),
      pipe (numChannels, samplesPerChunk, numChunks),
      thread ([this] { writeAll(); })
{
}

WriteBehindWriter::~WriteBehindWriter()
{
    finish();
}

// After an error nothing more is written, and the giver stops waiting.
void WriteBehindWriter::writeAll()
{
    while (auto* chunk = pipe.takeFull())
    {
        const auto written = writer.write (chunk->audio, 0, chunk->numSamples);
        pipe.giveEmpty (*chunk);

        if (written.failed())
        {
            // Must be stored before the flag is released: a thread that sees failed set then also
            // sees the whole error.
            error = written;
            failed.store (true, std::memory_order_release);
            pipe.cancel();
            return;
        }
    }
}

juce::Result WriteBehindWriter::getError() const
{
    return failed.load (std::memory_order_acquire) ? error : juce::Result::ok();
}

juce::Result WriteBehindWriter::write (const juce::AudioBuffer<float>& block, int offset, int count)
{
    for (int done = 0; done < count;)
    {
        if (current == nullptr)
        {
            current = pipe.takeEmpty();

            if (current == nullptr)
                return getError();

            current->numSamples = 0;
        }

        const int length = std::min (count - done, current->audio.getNumSamples() - current->numSamples);

        // The block needs at least as many channels as the pipe's chunks have.
        for (int channel = 0; channel < current->audio.getNumChannels(); ++channel)
            current->audio.copyFrom (channel, current->numSamples, block, channel, offset + done, length);

        current->numSamples += length;
        done += length;

        if (current->numSamples == current->audio.getNumSamples())
        {
            pipe.giveFull (*current);
            current = nullptr;
        }
    }

    return getError();
}

juce::Result WriteBehindWriter::finish()
{
    // A second call, such as the destructor's after an explicit finish, only reports the error.
    if (! thread.joinable())
        return getError();

    // The last chunk may be handed over partly filled; its numSamples tells writeAll how much to
    // write.
    if (current != nullptr)
        pipe.giveFull (*std::exchange (current, nullptr));

    pipe.finish();
    thread.join();
    return getError();
}
