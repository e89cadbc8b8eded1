#include "HostBlockPlayer.h"

#include <algorithm>

namespace
{
    int channelsOf (const juce::AudioProcessor& processor)
    {
        return std::max ({ processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 1 });
    }
}

// Room for every block's events is made here, so that the host side allocates
// nothing while the blocks play. Blocks of one sample get back at once what
// the patch sent over the 64 blocks that a tick gathers.
HostBlockPlayer::HostBlockPlayer (juce::AudioProcessor& processorToPlay, int blockSizeToUse, int notesPerBlockToUse)
    : processor (processorToPlay),
      blockSize (blockSizeToUse),
      notesPerBlock (notesPerBlockToUse),
      buffer (channelsOf (processorToPlay), blockSizeToUse)
{
    midi.ensureSize (4096);
    processor.setPlayHead (&playHead);
}

HostBlockPlayer::~HostBlockPlayer()
{
    processor.setPlayHead (nullptr);
}

void HostBlockPlayer::prepareNextBlock()
{
    buffer.clear();
    midi.clear();
    for (int i = 0; i < notesPerBlock; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (numBlocks + i) % 12, (juce::uint8) 100), i * blockSize / notesPerBlock);

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, numBlocks % 128), 0);
    playHead.position += blockSize;
    ++numBlocks;
}

void HostBlockPlayer::playBlock()
{
    prepareNextBlock();
    processUnderLock ([this] (auto& audio, auto& events) { processor.processBlock (audio, events); });
}
