/*
 * Checks that numbers in patches keep their decimal dot under a host locale that uses a comma, and
 * that the host gets its comma back. The fixture switches the process to that locale and restores
 * the earlier one afterwards. Formatting 0.5 then shows which locale the calling thread has: "0.5"
 * inside an engine scope, "0,5" outside.
 */
#include "RecordingInstance.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <thread>

namespace
{
    constexpr const char* commaLocale = "de_DE.UTF-8";

    // Runs a test under a host that formats numbers with a decimal comma.
    class CommaDecimalHost : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Copied into a string because the next setlocale call may overwrite the returned
            // text.
            previous = std::setlocale (LC_ALL, nullptr);
            ASSERT_NE (std::setlocale (LC_ALL, commaLocale), nullptr)
                << commaLocale << " is missing: tools/setup.sh generates it";
        }

        void TearDown() override  { std::setlocale (LC_ALL, previous.c_str()); }

        static std::string format (double value)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%g", value);
            return text;
        }

        std::string previous;
    };

    using Events = std::vector<std::string>;
}

TEST_F (CommaDecimalHost, PatchesReadAndPrintNumbersWithADot)
{
    RecordingInstance engine ("locale.pd");
    engine.sendBang ("go");
    EXPECT_EQ (engine.takePrints(), (Events { "expr: 3", "half: 0.5" }));
}

TEST_F (CommaDecimalHost, TheHostKeepsItsLocaleOnEveryThread)
{
    RecordingInstance engine ("locale.pd");
    engine.sendBang ("go");
    EXPECT_EQ (format (0.5), "0,5");

    std::string otherThread;
    // The new thread formats after its own engine work, so a locale left behind there would show.
    std::thread ([&] { RecordingInstance other ("locale.pd"); other.sendBang ("go"); otherThread = format (0.5); }).join();
    EXPECT_EQ (otherThread, "0,5");
    EXPECT_STREQ (std::localeconv()->decimal_point, ",");
}

TEST_F (CommaDecimalHost, EngineScopesNest)
{
    RecordingInstance engine ("locale.pd");
    {
        const auto outer = engine.makeCurrent();
        // This call works within the outer scope and must not end it: the dot has to remain until
        // the block closes.
        engine.sendBang ("go");
        EXPECT_EQ (format (0.5), "0.5");
    }
    EXPECT_EQ (format (0.5), "0,5");
    EXPECT_EQ (engine.takePrints(), (Events { "expr: 3", "half: 0.5" }));
}
