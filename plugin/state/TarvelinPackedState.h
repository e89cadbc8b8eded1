#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  A state block as juce::AudioProcessor::copyXmlToBinary packs it. States come
    from hosts and files, but JUCE's XML reader runs past the end of text that
    is not UTF-8, of an unknown entity or of a character reference cut short,
    and loops for ever on some processing instructions.
*/
class TarvelinPackedState
{
public:
    /** The block with its text mended and packed again, or nothing when the
        text is fine or the block holds no packed text.
    */
    static std::optional<juce::MemoryBlock> mend (const void* data, int sizeInBytes);

private:
    TarvelinPackedState() = delete;
};
