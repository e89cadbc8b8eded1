#include "TarvelinPackedState.h"
#include "configuration/TarvelinUtf8.h"

#include <algorithm>
#include <string_view>

namespace
{
    // A host block that holds XML packed by juce::AudioProcessor::copyXmlToBinary
    // begins with this number and the length of the text that follows.
    constexpr juce::uint32 packedXmlMagicNumber = 0x21324356;
    constexpr size_t packedXmlHeaderSize = 2 * sizeof (juce::uint32);

    // JUCE's XML reader ignores processing instructions but loops for ever on
    // one followed by text inside an element: all but a leading one go. A "<"
    // just before one that goes can begin a new one with what follows it.
    std::string withoutInnerProcessingInstructions (std::string text)
    {
        size_t from = 0;
        const auto lead = text.find_first_not_of (" \t\r\n");

        if (lead != std::string::npos && text.compare (lead, 2, "<?") == 0)
            from = std::min (text.find ("?>", lead + 2), text.size());

        for (auto start = text.find ("<?", from); start != std::string::npos;
             start = text.find ("<?", std::max (start, from + 1) - 1))
        {
            const auto end = text.find ("?>", start + 2);

            if (end == std::string::npos)
                break;

            text.erase (start, end + 2 - start);
        }

        return text;
    }

    // A character reference ("&#65;", "&#x41;") to a character, ended by ";".
    bool isCharacterReference (std::string_view text) noexcept
    {
        const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
        const auto base = hex ? 16u : 10u;
        const size_t firstDigit = hex ? 3 : 2;
        size_t i = firstDigit;
        juce::uint64 code = 0;

        for (; i < text.size() && i < firstDigit + 8; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]);

            if (digit < 0 || (unsigned int) digit >= base)
                break;

            code = code * base + (unsigned int) digit;
        }

        return text.compare (0, 2, "&#") == 0 && i > firstDigit && i < text.size() && text[i] == ';'
            && code >= 1 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    // One of XML's own entities ("&amp;"), named in any case as JUCE reads them.
    bool isNamedEntity (std::string_view text) noexcept
    {
        for (const std::string_view name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            if (text.size() >= name.size()
                && std::equal (name.begin(), name.end(), text.begin(),
                               [] (char a, char b) { return a == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) b); }))
                return true;

        return false;
    }

    // JUCE's XML reader gives an unknown entity's name as its text, and reads
    // that again as XML when it begins with "<": that and a character reference
    // cut short run past the end of the text. Such an "&" reads as text.
    std::string withSafeReferences (std::string text)
    {
        for (auto ampersand = text.find ('&'); ampersand != std::string::npos; ampersand = text.find ('&', ampersand + 1))
        {
            const auto reference = std::string_view (text).substr (ampersand);

            if (! isNamedEntity (reference) && ! isCharacterReference (reference))
                text.replace (ampersand, 1, "&amp;");
        }

        return text;
    }
}

std::optional<juce::MemoryBlock> TarvelinPackedState::mend (const void* data, int sizeInBytes)
{
    const auto size = (size_t) std::max (sizeInBytes, 0);

    if (size <= packedXmlHeaderSize || juce::ByteOrder::littleEndianInt (data) != packedXmlMagicNumber)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const std::string_view text (static_cast<const char*> (data) + packedXmlHeaderSize,
                                 std::min (size - packedXmlHeaderSize, (size_t) std::max (declaredLength, 0)));
    const auto mended = withoutInnerProcessingInstructions (withSafeReferences (toValidUtf8 (text)));

    if (mended == text)
        return {};

    juce::MemoryOutputStream packed;
    packed.writeInt ((int) packedXmlMagicNumber);
    packed.writeInt ((int) mended.size() + 1);
    packed.write (mended.data(), mended.size());
    packed.writeByte (0);
    return packed.getMemoryBlock();
}
