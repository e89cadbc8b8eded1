#pragma once

#include "AudioChunkPipe.h"
#include "WavReader.h"

#include <thread>

/*  Reads a whole file through a WavReader on a thread of its own, a few chunks
    ahead of whoever takes the samples, so that reading the file and using it
    overlap. The samples are taken in order, from the start.
*/
class ReadAheadReader
{
public:
    /** Starts reading at most numChannels channels of the reader's file. */
    ReadAheadReader (WavReader& reader, int numChannels);
    ~ReadAheadReader();

    /** As WavReader::read, for the count samples that follow those taken before
        (start is where they ended). Fails as the reader failed on them.
    */
    juce::Result read (juce::AudioBuffer<float>& block, int numChannels, int start, int count);

private:
    void readAll();
    void takeNextChunk();

    WavReader& reader;
    const int numChannels;
    AudioChunkPipe pipe;
    AudioChunkPipe::Chunk* current = nullptr;
    int positionInChunk = 0;
    int position = 0;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadAheadReader)
};
