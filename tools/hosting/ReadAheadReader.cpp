/*
 * Hands a file's samples from a reading thread to the thread that calls read. readAll fills empty
 * chunks and gives them to the pipe; read copies from the current chunk and, once it is used up,
 * returns it for reuse and takes the next. Each chunk carries the reader's result, so an error
 * arrives after the good samples before it.
 */
#include "ReadAheadReader.h"

namespace
{
    // 128 kB of stereo floats a chunk: few system calls, little memory.
    constexpr int samplesPerChunk = 16384;
    constexpr int numChunks = 4;
}

// The thread is the last of these members to be initialised, so readAll finds the pipe and the
// reader ready. The WavReader must be open already and outlive this object.
ReadAheadReader::ReadAheadReader (WavReader& readerToUse, int maximumChannels)
    : reader (readerToUse),
      numChannels (std::max (0, std::min (maximumChannels, readerToUse.getNumChannels()))),
      pipe (numChannels, samplesPerChunk, numChunks),
      thread ([this] { readAll(); })
{
}

ReadAheadReader::~ReadAheadReader()
{
    // readAll may be waiting for an empty chunk; without the cancel, join might never return.
    pipe.cancel();
    thread.join();
}

void ReadAheadReader::readAll()
{
    for (int start = 0; start < reader.getNumSamples(); start += samplesPerChunk)
    {
        auto* chunk = pipe.takeEmpty();

        if (chunk == nullptr)
            return;

        // The last chunk may be shorter: 40000 samples make chunks of 16384, 16384 and 7232.
        chunk->numSamples = std::min (samplesPerChunk, reader.getNumSamples() - start);
        chunk->result = reader.read (chunk->audio, numChannels, start, chunk->numSamples);
        pipe.giveFull (*chunk);

        if (chunk->result.failed())
            break;
    }

    pipe.finish();
}

juce::Result ReadAheadReader::read (juce::AudioBuffer<float>& block, int maximumChannels, int start, int count)
{
    jassert (start == position);
    juce::ignoreUnused (start);
    const int channels = std::min ({ maximumChannels, numChannels, block.getNumChannels() });

    for (int done = 0; done < count;)
    {
        if (current == nullptr || positionInChunk == current->numSamples)
            takeNextChunk();

        if (current == nullptr)
            return juce::Result::fail ("Can't read past the end of " + reader.getFile().getFullPathName());

        // A failed chunk stays current: every later read fails the same way.
        if (current->result.failed())
            return current->result;

        const int length = std::min (count - done, current->numSamples - positionInChunk);

        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom (channel, done, current->audio, channel, positionInChunk, length);

        positionInChunk += length;
        position += length;
        done += length;
    }

    return juce::Result::ok();
}

void ReadAheadReader::takeNextChunk()
{
    if (current != nullptr)
        pipe.giveEmpty (*current);

    current = pipe.takeFull();
    positionInChunk = 0;
}
