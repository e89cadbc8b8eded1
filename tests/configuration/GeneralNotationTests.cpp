/*
 * Checks that formatGeneral writes a double the way the C library's %g does in the classic locale,
 * and that it keeps the dot when the process uses a decimal comma. One table of values, digits and
 * expected texts feeds two fixtures. The first compares with the table and with the C library; the
 * second switches the numeric locale, repeats the table and switches back.
 */
#include "configuration/GeneralNotation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <string>

namespace
{
    struct NotationCase
    {
        double value;
        int significantDigits;
        std::string text;
    };

    std::ostream& operator<< (std::ostream& stream, const NotationCase& notationCase)
    {
        // 17 significant digits tell any two doubles apart, so a failed case shows whether it held
        // 0.3 or the slightly larger 0.3f.
        return stream << std::setprecision (17) << notationCase.value
                      << " with " << notationCase.significantDigits << " digits";
    }

    std::string formatWithCLibrary (double value, int significantDigits)
    {
        char text[64];
        // The star takes the number of digits from the argument. The decimal mark follows the
        // current locale, which the comma test uses to see that its locale is active.
        std::snprintf (text, sizeof (text), "%.*g", significantDigits, value);
        return text;
    }

    // An exponent is written when it would be below -4 or not below the number of digits: 0.0001
    // stays as it is, 0.00001 becomes 1e-05. It is chosen after rounding, so 999999.5 with 6
    // digits becomes 1e+06. Zeros at the end are dropped, so 2.0000004 gives 2. With 20 digits a
    // float shows its exact error, as 0.3f does.
    const auto notationCases = testing::Values (
        NotationCase { 0.0,                   6,  "0" },
        NotationCase { -0.0,                  6,  "-0" },
        NotationCase { 0.5,                   6,  "0.5" },
        NotationCase { 440.0,                 6,  "440" },
        NotationCase { 100000.0,              6,  "100000" },
        NotationCase { 999999.0,              6,  "999999" },
        NotationCase { 999999.5,              6,  "1e+06" },
        NotationCase { 1.0e6,                 6,  "1e+06" },
        NotationCase { 123456789.0,           6,  "1.23457e+08" },
        NotationCase { 1.0e100,               6,  "1e+100" },
        NotationCase { 0.0001,                6,  "0.0001" },
        NotationCase { 0.00001,               6,  "1e-05" },
        NotationCase { 1.5e-7,                6,  "1.5e-07" },
        NotationCase { 3.14159265,            6,  "3.14159" },
        NotationCase { 2.0000004,             6,  "2" },
        NotationCase { 0.3f,                  6,  "0.3" },
        NotationCase { -0.5,                  6,  "-0.5" },
        NotationCase { -440.0,                6,  "-440" },
        NotationCase { -1.0e6,                6,  "-1e+06" },
        NotationCase { -1.5e-7,               6,  "-1.5e-07" },
        NotationCase { 0.5,                   20, "0.5" },
        NotationCase { 0.3f,                  20, "0.30000001192092895508" },
        NotationCase { 0.1f,                  20, "0.10000000149011611938" },
        NotationCase { 1.0f / 3.0f,           20, "0.3333333432674407959" },
        NotationCase { 1.0,                   20, "1" },
        NotationCase { -0.25,                 20, "-0.25" });

    class FormatGeneral : public testing::TestWithParam<NotationCase> {};

    // A host that formats numbers with a decimal comma.
    class FormatGeneralInACommaLocale : public FormatGeneral
    {
    protected:
        void SetUp() override
        {
            // Copied before the switch, because the next call to setlocale may overwrite the text
            // it returned.
            previous = std::setlocale (LC_NUMERIC, nullptr);

            if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
                GTEST_SKIP() << "no comma-decimal locale installed";
        }

        void TearDown() override
        {
            // The locale belongs to the whole process; left in place, it would put a comma into
            // the C library's side of later comparisons. This also runs after a skip, where it
            // sets what is already set.
            std::setlocale (LC_NUMERIC, previous.c_str());
        }

        std::string previous;
    };
}

//==============================================================================
TEST_P (FormatGeneral, WritesTheValueInGeneralNotation)
{
    EXPECT_EQ (formatGeneral (GetParam().value, GetParam().significantDigits), GetParam().text);
}

TEST_P (FormatGeneral, MatchesTheCLibraryInTheClassicLocale)
{
    const auto& notationCase = GetParam();
    EXPECT_EQ (formatGeneral (notationCase.value, notationCase.significantDigits),
               formatWithCLibrary (notationCase.value, notationCase.significantDigits));
}

INSTANTIATE_TEST_SUITE_P (Table, FormatGeneral, notationCases);

//==============================================================================
TEST_P (FormatGeneralInACommaLocale, StillWritesADot)
{
    // Without this check, a locale that still writes a dot would let the test pass and prove
    // nothing.
    ASSERT_EQ (formatWithCLibrary (0.5, 6), "0,5") << "the locale didn't take effect";
    EXPECT_EQ (formatGeneral (GetParam().value, GetParam().significantDigits), GetParam().text);
}

// The tests of the base fixture don't come along with the derived one, so this runs the comma test
// alone.
INSTANTIATE_TEST_SUITE_P (Table, FormatGeneralInACommaLocale, notationCases);
