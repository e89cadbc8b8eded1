/*
 * Checks the readers that turn a configuration value's text into a string, boolean, integer,
 * float, code or pair of integers. Each reader has a table of ReaderCase rows, a fixture of its
 * own and one parameterised test that hands reader and row to expectReads. That helper accepts
 * either the expected result or the exact std::string the reader throws. A separate test runs
 * readFloat under another numeric locale, which is process-wide state and has to be put back.
 */
#include "configuration/TarvelinValueReaders.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace
{
    // One value text and what the reader makes of it: a result, or the exact
    // text it throws.
    template <typename Result>
    struct ReaderCase
    {
        std::string value;
        // Empty when the reader must throw; error then holds the expected text. With a result
        // present, error stays empty.
        std::optional<Result> result;
        std::string error;
    };

    // GoogleTest prints the parameter through this in failure messages. The quotes keep an empty
    // value or trailing blanks visible.
    template <typename Result>
    std::ostream& operator<< (std::ostream& stream, const ReaderCase<Result>& readerCase)
    {
        return stream << '"' << readerCase.value << '"';
    }

    // Result is deduced from both arguments, so a reader's return type must be exactly the one its
    // table uses. Only a thrown std::string is compared here; another exception type leaves the
    // helper and fails the test.
    template <typename Result>
    void expectReads (Result (*reader) (const std::string&), const ReaderCase<Result>& readerCase)
    {
        try
        {
            const auto result = reader (readerCase.value);
            // ASSERT leaves the function when a value came back where an error was due, so the
            // next line never dereferences an empty optional.
            ASSERT_TRUE (readerCase.result.has_value()) << "expected the error " << readerCase.error;
            EXPECT_EQ (result, *readerCase.result);
        }
        catch (const std::string& error)
        {
            // An unexpected throw is reported with its text, which is then also compared with the
            // empty error of the row.
            EXPECT_FALSE (readerCase.result.has_value()) << "threw " << error;
            EXPECT_EQ (error, readerCase.error);
        }
    }

    // Converts to an empty optional of whichever Result the row has, so every table can use it.
    const auto none = std::nullopt;
}

//==============================================================================
using TextCase = ReaderCase<std::string>;
class ReadText : public testing::TestWithParam<TextCase> {};

TEST_P (ReadText, ReadsValueOrThrows) { expectReads (readText, GetParam()); }

// The empty text is the one refused. Semicolons, spaces and UTF-8 bytes come back unchanged, and
// "0" stays text.
INSTANTIATE_TEST_SUITE_P (Table, ReadText, testing::Values (
    TextCase { "",                  none,                "is empty" },
    TextCase { "Echo",              "Echo",              {} },
    TextCase { "0",                 "0",                 {} },
    TextCase { "A patch; it plays", "A patch; it plays", {} },
    TextCase { "\xc3\x89" "cho \xe2\x9c\x93", "\xc3\x89" "cho \xe2\x9c\x93", {} }));

//==============================================================================
using BooleanCase = ReaderCase<bool>;
class ReadBoolean : public testing::TestWithParam<BooleanCase> {};

TEST_P (ReadBoolean, ReadsValueOrThrows) { expectReads (readBoolean, GetParam()); }

// A leading integer decides if there is one, and what follows it is ignored: "01" and "1x" read as
// 1, "0.5" as 0, while "10" is ten and refused. The words true and false match in any case but
// only as a whole, so "truex" and "tru" fail.
INSTANTIATE_TEST_SUITE_P (Table, ReadBoolean, testing::Values (
    BooleanCase { "",            none,  "is empty" },
    BooleanCase { "0",           false, {} },
    BooleanCase { "1",           true,  {} },
    BooleanCase { "01",          true,  {} },
    BooleanCase { "1x",          true,  {} },
    BooleanCase { "0.5",         false, {} },
    BooleanCase { "true",        true,  {} },
    BooleanCase { "TRUE",        true,  {} },
    BooleanCase { "fAlSe",       false, {} },
    BooleanCase { "2",           none,  "'2' not a boolean" },
    BooleanCase { "10",          none,  "'10' not a boolean" },
    BooleanCase { "-1",          none,  "'-1' not a boolean" },
    BooleanCase { "yes",         none,  "'yes' not a boolean" },
    BooleanCase { "truex",       none,  "'truex' not a boolean" },
    BooleanCase { "tru",         none,  "'tru' not a boolean" },
    BooleanCase { "99999999999", none,  "'99999999999' not a boolean" }));

//==============================================================================
using IntegerCase = ReaderCase<int32_t>;
class ReadInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P (ReadInteger, ReadsValueOrThrows) { expectReads (readInteger, GetParam()); }

// An optional single minus and then digits are read up to the first other character, so "12ms"
// gives 12 and "1.5" gives 1. A plus sign is refused. The limits are those of 32 bits: 2147483647
// passes and one more throws rather than wrapping.
INSTANTIATE_TEST_SUITE_P (Table, ReadInteger, testing::Values (
    IntegerCase { "",            none,        "is empty" },
    IntegerCase { "0",           0,           {} },
    IntegerCase { "42",          42,          {} },
    IntegerCase { "-64",         -64,         {} },
    IntegerCase { "12ms",        12,          {} },
    IntegerCase { "1.5",         1,           {} },
    IntegerCase { "007",         7,           {} },
    IntegerCase { "2147483647",  2147483647,  {} },
    IntegerCase { "-2147483648", INT32_MIN,   {} },
    IntegerCase { "2147483648",  none,        "'2147483648' not an integer" },
    IntegerCase { "x",           none,        "'x' not an integer" },
    IntegerCase { "-",           none,        "'-' not an integer" },
    IntegerCase { "-x",          none,        "'-x' not an integer" },
    IntegerCase { "+5",          none,        "'+5' not an integer" },
    IntegerCase { "--5",         none,        "'--5' not an integer" }));

//==============================================================================
using FloatCase = ReaderCase<float>;
class ReadFloat : public testing::TestWithParam<FloatCase> {};

TEST_P (ReadFloat, ReadsValueOrThrows) { expectReads (readFloat, GetParam()); }

// A digit must come first, after at most a minus, which rules out ".5", "+1" and "inf". Reading
// stops where the number ends: "1e" has no exponent digits and gives 1, "2,5" gives 2. "1e50" is
// beyond the range of a float and throws. The expected values are exact in binary, so they can be
// compared with EXPECT_EQ.
INSTANTIATE_TEST_SUITE_P (Table, ReadFloat, testing::Values (
    FloatCase { "",       none,     "is empty" },
    FloatCase { "1.5",    1.5f,     {} },
    FloatCase { "0.5",    0.5f,     {} },
    FloatCase { "3",      3.0f,     {} },
    FloatCase { "-0.25",  -0.25f,   {} },
    FloatCase { "1e3",    1000.0f,  {} },
    FloatCase { "2.5E-1", 0.25f,    {} },
    FloatCase { "1.5s",   1.5f,     {} },
    FloatCase { "1e",     1.0f,     {} },
    FloatCase { "2,5",    2.0f,     {} },
    FloatCase { "1e50",   none,     "'1e50' not a float" },
    FloatCase { ".5",     none,     "'.5' not a float" },
    FloatCase { "-.5",    none,     "'-.5' not a float" },
    FloatCase { "x",      none,     "'x' not a float" },
    FloatCase { "+1",     none,     "'+1' not a float" },
    FloatCase { "inf",    none,     "'inf' not a float" }));

// A host may run with a comma-decimal numeric locale.
TEST (ReadFloatLocale, IgnoresACommaDecimalLocale)
{
    // A null locale only asks for the current one. The name is copied because a later setlocale
    // call may overwrite the returned buffer.
    const std::string saved = std::setlocale (LC_NUMERIC, nullptr);

    // A failed call leaves the locale as it was, so skipping here needs no restoring.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";

    // Both readings are taken while the comma locale is active and compared only after the old one
    // is back, so later tests don't inherit it.
    const auto point = readFloat ("1.5");
    const auto comma = readFloat ("2,5");
    std::setlocale (LC_NUMERIC, saved.c_str());

    EXPECT_EQ (point, 1.5f);
    EXPECT_EQ (comma, 2.0f);
}

//==============================================================================
using CodeCase = ReaderCase<int32_t>;
// CodeCase is the same type as IntegerCase; the separate fixture is what gives this reader its own
// suite.
class ReadCode : public testing::TestWithParam<CodeCase> {};

TEST_P (ReadCode, ReadsValueOrThrows) { expectReads (readCode, GetParam()); }

// The first four bytes are packed with the first one highest: K, p, q, 9 are 4B, 70, 71, 39 and
// give 0x4B707139. A fifth character is ignored, so the capital in "abcdE" comes too late to
// count. Bytes are counted, not characters: the two of an accented letter plus "Ab" make four, and
// their high top bit makes the result negative, hence the cast.
INSTANTIATE_TEST_SUITE_P (Table, ReadCode, testing::Values (
    CodeCase { "",            none,                             "is empty" },
    CodeCase { "Kpq9",        0x4B707139,                       {} },
    CodeCase { "Abcd",        0x41626364,                       {} },
    CodeCase { "abcD",        0x61626344,                       {} },
    CodeCase { "ABCDE",       0x41424344,                       {} },
    CodeCase { "\xc3\xa9" "Ab", static_cast<int32_t> (0xC3A94162u), {} },
    CodeCase { "abcd",        none, "'abcd' not a hexadecimal code -  must contain 4 characters with at least one upper case" },
    CodeCase { "ABC",         none, "'ABC' not a hexadecimal code -  must contain 4 characters with at least one upper case" },
    CodeCase { "abcdE",       none, "'abcdE' not a hexadecimal code -  must contain 4 characters with at least one upper case" },
    CodeCase { "1234",        none, "'1234' not a hexadecimal code -  must contain 4 characters with at least one upper case" }));

//==============================================================================
using PairCase = ReaderCase<std::pair<int32_t, int32_t>>;
class ReadIntegerPair : public testing::TestWithParam<PairCase> {};

TEST_P (ReadIntegerPair, ReadsValueOrThrows) { expectReads (readIntegerPair, GetParam()); }

// One or more spaces must separate the numbers; a comma or a tab is refused. Whatever follows the
// second number is ignored, so "2 3 4" and "2 3ch" both give 2 and 3.
INSTANTIATE_TEST_SUITE_P (Table, ReadIntegerPair, testing::Values (
    PairCase { "",        none,                            "is empty" },
    PairCase { "2 2",     std::make_pair (2, 2),           {} },
    PairCase { "0 2",     std::make_pair (0, 2),           {} },
    PairCase { "1   3",   std::make_pair (1, 3),           {} },
    PairCase { "-1 -2",   std::make_pair (-1, -2),         {} },
    PairCase { "2 3 4",   std::make_pair (2, 3),           {} },
    PairCase { "2 3ch",   std::make_pair (2, 3),           {} },
    PairCase { "2",       none,                            "'2' not a double integer" },
    PairCase { "2 ",      none,                            "'2 ' not a double integer" },
    PairCase { "2 x",     none,                            "'2 x' not a double integer" },
    PairCase { "x 2",     none,                            "'x 2' not a double integer" },
    PairCase { "2,3",     none,                            "'2,3' not a double integer" },
    PairCase { "2\t3",    none,                            "'2\t3' not a double integer" }));
