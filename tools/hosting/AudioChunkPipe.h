#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

/*  Passes chunks of audio from one thread to another, in order, through a fixed
    number of chunks made up front: the side that gets ahead waits for the other,
    so nothing is dropped and nothing is allocated once it runs.

    The producer takes an empty chunk, fills it and gives it as full; the
    consumer takes full chunks and gives them back empty. Either side can
    cancel, after which both get nullptr from then on.
*/
class AudioChunkPipe
{
public:
    struct Chunk
    {
        juce::AudioBuffer<float> audio;
        int numSamples = 0;
        juce::Result result = juce::Result::ok();   // what producing it gave
    };

    AudioChunkPipe (int numChannels, int samplesPerChunk, int numChunks);

    /** Waits for a free chunk; nullptr once cancelled. */
    Chunk* takeEmpty();
    void giveFull (Chunk& chunk);

    /** Waits for the next full chunk; nullptr once cancelled, or finished and drained. */
    Chunk* takeFull();
    void giveEmpty (Chunk& chunk);

    /** The producer has given its last chunk. */
    void finish();
    void cancel();

private:
    std::vector<Chunk> chunks;
    std::deque<Chunk*> empty, full;
    bool finished = false, cancelled = false;
    std::mutex lock;
    std::condition_variable changed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioChunkPipe)
};
