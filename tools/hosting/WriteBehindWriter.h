#pragma once

#include "AudioChunkPipe.h"
#include "WavWriter.h"

#include <atomic>
#include <thread>

/*  Writes through a WavWriter on a thread of its own, so that writing the file
    and producing the samples overlap. What it is given waits in a few chunks
    when the file is slower (the giver waits then; nothing is dropped), and the
    first error the writer gives is returned by the next write and by finish.
*/
class WriteBehindWriter
{
public:
    WriteBehindWriter (WavWriter& writer, int numChannels);

    /** Writes what it was given, if finish wasn't called. */
    ~WriteBehindWriter();

    /** As WavWriter::write: appends count samples of the block's channels from offset. */
    juce::Result write (const juce::AudioBuffer<float>& block, int offset, int count);

    /** Waits until everything given is written. */
    juce::Result finish();

private:
    void writeAll();
    juce::Result getError() const;

    WavWriter& writer;
    AudioChunkPipe pipe;
    AudioChunkPipe::Chunk* current = nullptr;
    juce::Result error = juce::Result::ok();
    std::atomic<bool> failed { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteBehindWriter)
};
