/*
 * Scans bytes with sequenceLength, which both the validity check and the repair use, so the two
 * agree on what is well formed. Valid text is copied unchanged; otherwise a second pass builds the
 * repaired string. toJuceString goes through this before JUCE decodes anything.
 */
#include "TarvelinUtf8.h"

namespace
{
    constexpr std::string_view replacementCharacter = "\xef\xbf\xbd";

    bool isContinuation (unsigned char byte) noexcept
    {
        return (byte & 0xc0) == 0x80;
    }

    // The length of the well-formed sequence at the start of the text, or 0:
    // no overlong forms, surrogates or code points beyond U+10FFFF.
    size_t sequenceLength (std::string_view text) noexcept
    {
        // The text must not be empty, as byte 0 is read unchecked; both calling loops test for
        // that first.
        const auto byteAt = [text] (size_t i) { return static_cast<unsigned char> (text[i]); };
        const auto lead = byteAt (0);

        if (lead < 0x80)
            return 1;

        const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2
                            : lead >= 0xe0 && lead <= 0xef ? 3
                            : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

        if (length == 0 || length > text.size())
            return 0;

        for (size_t i = 1; i < length; ++i)
            if (! isContinuation (byteAt (i)))
                return 0;

        // Only the second byte can still reveal a forbidden form: e0 80 80 (overlong) and ed a0 80
        // (a surrogate) fail here, while e0 a0 80 passes as U+0800.
        const auto second = byteAt (1);
        const bool inRange = (lead != 0xe0 || second >= 0xa0) && (lead != 0xed || second < 0xa0)
                          && (lead != 0xf0 || second >= 0x90) && (lead != 0xf4 || second < 0x90);
        return inRange ? length : 0;
    }

    bool isValidUtf8 (std::string_view text) noexcept
    {
        while (! text.empty())
        {
            const auto length = sequenceLength (text);

            if (length == 0)
                return false;

            text.remove_prefix (length);
        }

        return true;
    }
}

std::string toValidUtf8 (std::string_view text)
{
    if (isValidUtf8 (text))
        return std::string (text);

    std::string valid;
    valid.reserve (text.size() + 2 * replacementCharacter.size());

    while (! text.empty())
    {
        const auto length = sequenceLength (text);
        valid += length == 0 ? replacementCharacter : text.substr (0, length);
        // A bad byte has length 0 but must still be consumed, or the loop would never end. A
        // cut-off e2 82 before an A gives two replacements, then the A.
        text.remove_prefix (std::max<size_t> (length, 1));
    }

    return valid;
}

juce::String toJuceString (std::string_view text)
{
    const auto valid = toValidUtf8 (text);
    return juce::String::fromUTF8 (valid.data(), static_cast<int> (valid.size()));
}
