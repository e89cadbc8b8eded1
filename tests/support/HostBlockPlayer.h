#pragma once

#include "MovingPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

/*  Plays blocks through a prepared processor as a host's audio thread does:
    the buffers are filled outside the callback lock, and the processor runs
    under it. Every block carries notes spread over it (the first at its
    start), a controller and a transport that moves on. Only the thread that
    plays may use it.
*/
class HostBlockPlayer
{
public:
    HostBlockPlayer (juce::AudioProcessor& processor, int blockSize, int notesPerBlock = 1);
    ~HostBlockPlayer();

    /** Fills the buffers of the next block, as the host does before calling in. */
    void prepareNextBlock();

    /** Calls process (buffer, midi) under the processor's callback lock. */
    template <typename Process>
    void processUnderLock (Process&& process)
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        process (buffer, midi);
    }

    /** Prepares and processes one block through processBlock. */
    void playBlock();

    /** The MIDI the last block returned. */
    const juce::MidiBuffer& getMidi() const noexcept  { return midi; }

private:
    juce::AudioProcessor& processor;
    const int blockSize, notesPerBlock;
    MovingPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int numBlocks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostBlockPlayer)
};
