/*
 * Moves chunks between two threads by passing pointers through two queues. A chunk is in the empty
 * queue, in the full one or held by one side, and whoever holds it uses it without the lock. One
 * mutex guards the queues and flags.
 */
#include "AudioChunkPipe.h"

AudioChunkPipe::AudioChunkPipe (int numChannels, int samplesPerChunk, int numChunks)
    : chunks ((size_t) numChunks)
{
    for (auto& chunk : chunks)
    {
        chunk.audio.setSize (numChannels, samplesPerChunk);
        // The queues point into the vector, so it must not be resized after this.
        empty.push_back (&chunk);
    }
}

AudioChunkPipe::Chunk* AudioChunkPipe::takeEmpty()
{
    std::unique_lock<std::mutex> scope (lock);
    changed.wait (scope, [this] { return cancelled || ! empty.empty(); });

    if (cancelled)
        return nullptr;

    auto* chunk = empty.front();
    empty.pop_front();
    return chunk;
}

void AudioChunkPipe::giveFull (Chunk& chunk)
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        full.push_back (&chunk);
    }

    changed.notify_all();
}

AudioChunkPipe::Chunk* AudioChunkPipe::takeFull()
{
    std::unique_lock<std::mutex> scope (lock);
    changed.wait (scope, [this] { return cancelled || finished || ! full.empty(); });

    // After finish, chunks still queued are handed out first; cancel abandons them at once.
    if (cancelled || full.empty())
        return nullptr;

    auto* chunk = full.front();
    full.pop_front();
    return chunk;
}

void AudioChunkPipe::giveEmpty (Chunk& chunk)
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        empty.push_back (&chunk);
    }

    changed.notify_all();
}

void AudioChunkPipe::finish()
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        finished = true;
    }

    changed.notify_all();
}

void AudioChunkPipe::cancel()
{
    {
        const std::lock_guard<std::mutex> scope (lock);
        cancelled = true;
    }

    changed.notify_all();
}
