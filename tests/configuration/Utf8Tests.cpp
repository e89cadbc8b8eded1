/*
 * Runs byte strings through toValidUtf8 and toJuceString and compares the results with expected
 * bytes written out by hand. Both tests draw on one table, so each row is checked as a standard
 * string and again as a JUCE string. The JUCE check shortens its expectation at the first NUL.
 */
#include "configuration/TarvelinUtf8.h"
#include "NamedCases.h"

#include <string>

namespace
{
    struct Utf8Case
    {
        std::string name;
        std::string text;
        std::string valid;
    };

    // U+FFFD in UTF-8. It must stay above the table, which joins it to other strings while statics
    // are initialised in order.
    const std::string replaced = "\xef\xbf\xbd";

    // One mark stands for each bad byte: the cut e2 82 gives two. Literals are split where a
    // following b would be read as a hex digit.
    const Utf8Case utf8Cases[]
    {
        { "Ascii",                 "Gain -3 dB",               "Gain -3 dB" },
        { "Empty",                 "",                         "" },
        { "EveryLength",           "\x41\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9", "\x41\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9" },
        { "NulKept",               std::string ("a\0b", 3),    std::string ("a\0b", 3) },
        { "LoneContinuation",      "a\x80" "b",                "a" + replaced + "b" },
        { "LeadBeyondFourBytes",   "\x08\xf9" "b",             "\x08" + replaced + "b" },
        { "CutAtTheEnd",           "dB\xe2\x82",               "dB" + replaced + replaced },
        { "CutBeforeAscii",        "\xf0\x9f" "x",             replaced + replaced + "x" },
        { "Overlong",              "\xc0\xaf",                 replaced + replaced },
        { "OverlongThreeBytes",    "\xe0\x80\xaf",             replaced + replaced + replaced },
        { "Surrogate",             "\xed\xa0\x80",             replaced + replaced + replaced },
        { "BeyondLastCodePoint",   "\xf4\x90\x80\x80",         replaced + replaced + replaced + replaced },
    };
}

class Utf8Text : public testing::TestWithParam<Utf8Case> {};

// Valid text is kept byte for byte; every byte that begins no valid sequence
// becomes U+FFFD.
TEST_P (Utf8Text, IsMadeValid)
{
    EXPECT_EQ (toValidUtf8 (GetParam().text), GetParam().valid);
}

// The JUCE string holds the valid text's bytes, and JUCE can walk it.
TEST_P (Utf8Text, MakesJuceStringsOfTheValidText)
{
    const auto text = toJuceString (GetParam().text);
    // Without a NUL, find gives npos and substr keeps everything; "a\0b" becomes "a".
    const auto valid = GetParam().valid.substr (0, GetParam().valid.find ('\0'));
    EXPECT_EQ (text.toStdString(), valid);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) valid.size()));
    EXPECT_EQ (text.substring (0, 128), text);
}

INSTANTIATE_TEST_SUITE_P (Texts, Utf8Text, testing::ValuesIn (utf8Cases), nameOf<Utf8Case>);
