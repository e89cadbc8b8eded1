/*
 * Turns option strings into typed values, throwing before anything is returned when a value
 * doesn't fit. The number readers reject an empty value, check its first characters by hand and
 * let std::from_chars convert it. They take the leading number and ignore what follows, so 12abc
 * reads as 12. Booleans and pairs go through the same integer helper as plain integers.
 */
#include "TarvelinValueReaders.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace
{
    void throwIfEmpty (const std::string& value)
    {
        if (value.empty())
            throw std::string ("is empty");
    }

    [[noreturn]] void throwNot (const std::string& value, const char* phrase)
    {
        throw "'" + value + "' " + phrase;
    }

    // Compared by hand: the C library's classification follows the locale.
    bool isDigit (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    char toLowerAscii (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
    }

    // The word must already be in lower case, since only the text's letters are folded. The final
    // test rejects a longer text, such as trueish against true.
    bool equalsIgnoringCase (const std::string& text, const char* lowerCaseWord)
    {
        auto i = text.begin();

        for (; *lowerCaseWord != 0; ++lowerCaseWord, ++i)
            if (i == text.end() || toLowerAscii (*i) != *lowerCaseWord)
                return false;

        return i == text.end();
    }

    // A digit, or a minus sign followed by a digit.
    bool startsWithInteger (const char* begin, const char* end) noexcept
    {
        if (begin != end && *begin == '-')
            ++begin;

        return begin != end && isDigit (*begin);
    }

    // The signed integer at the start of [begin, end), up to its first non-digit.
    int32_t readLeadingInteger (const char* begin, const char* end,
                                const std::string& value, const char* phrase)
    {
        int32_t result = 0;

        // from_chars reports a number outside int32_t, such as 2147483648, as an error, so it
        // throws instead of wrapping. The message quotes the whole value even when only part of it
        // was being read.
        if (! startsWithInteger (begin, end) || std::from_chars (begin, end, result).ec != std::errc())
            throwNot (value, phrase);

        return result;
    }

    bool isUpperCaseLetter (char c) noexcept
    {
        return c >= 'A' && c <= 'Z';
    }
}

std::string readText (const std::string& value)
{
    throwIfEmpty (value);
    return value;
}

bool readBoolean (const std::string& value)
{
    throwIfEmpty (value);

    if (equalsIgnoringCase (value, "true"))
        return true;

    if (equalsIgnoringCase (value, "false"))
        return false;

    constexpr auto phrase = "not a boolean";

    // Rules out the minus sign that the integer helper would accept: -0 is refused, while 01 and
    // 1x read as true.
    if (! isDigit (value.front()))
        throwNot (value, phrase);

    const auto number = readLeadingInteger (value.data(), value.data() + value.size(), value, phrase);

    if (number != 0 && number != 1)
        throwNot (value, phrase);

    return number == 1;
}

int32_t readInteger (const std::string& value)
{
    throwIfEmpty (value);
    return readLeadingInteger (value.data(), value.data() + value.size(), value, "not an integer");
}

float readFloat (const std::string& value)
{
    throwIfEmpty (value);

    const auto begin = value.data();
    const auto end = begin + value.size();
    float result = 0.0f;

    // The integer check narrows what from_chars would take: .5, inf and nan are refused, while
    // -0.5 and 1e3 are read.
    if (! startsWithInteger (begin, end)
        || std::from_chars (begin, end, result, std::chars_format::general).ec != std::errc())
        throwNot (value, "not a float");

    return result;
}

int32_t readCode (const std::string& value)
{
    throwIfEmpty (value);

    constexpr size_t numChars = 4;

    // The size test comes first so that the four indexed reads stay in bounds. Characters after
    // the fourth are ignored.
    if (value.size() < numChars
        || ! (isUpperCaseLetter (value[0]) || isUpperCaseLetter (value[1])
              || isUpperCaseLetter (value[2]) || isUpperCaseLetter (value[3])))
        throwNot (value, "not a hexadecimal code -  must contain 4 characters with at least one upper case");

    uint32_t code = 0;

    // Packs the bytes with the first one highest: Abcd becomes 0x41626364.
    for (size_t i = 0; i < numChars; ++i)
        code = (code << 8) | static_cast<uint8_t> (value[i]);

    return static_cast<int32_t> (code);
}

std::pair<int32_t, int32_t> readIntegerPair (const std::string& value)
{
    throwIfEmpty (value);

    constexpr auto phrase = "not a double integer";
    const auto begin = value.data();
    const auto end = begin + value.size();

    // Without a space find returns npos, which min turns into the end of the value.
    const auto firstEnd = begin + std::min (value.find (' '), value.size());
    const auto first = readLeadingInteger (begin, firstEnd, value, phrase);

    auto second = firstEnd;

    while (second != end && *second == ' ')
        ++second;

    // No space was skipped, so there is no second number. A value that ends in spaces passes here
    // but fails in the read below, whose range is then empty.
    if (second == firstEnd)
        throwNot (value, phrase);

    return { first, readLeadingInteger (second, end, value, phrase) };
}
