/*
 * Checks a message console: the level a printed line is filed under, what a level shows, removal,
 * the maximum, and writing from several threads. A lower level value is more severe, and asking
 * for a level shows the messages at or below its value, so one message has a different index under
 * different levels. Lines reach the console directly, or from a patch running in an engine whose
 * prints are dequeued before the console is read. The tests compare the whole contents, read
 * through contentsOf, with a list of level and text pairs, and several recount the levels from
 * that list with expectCountsMatch.
 */
#include "RecordingInstance.h"
#include "host/TarvelinConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    using Console = TarvelinConsole<4>;
    using Filed = std::vector<std::pair<uint64_t, std::string>>;

    constexpr uint64_t fatal = TarvelinConsoleLevel::fatal;
    constexpr uint64_t error = TarvelinConsoleLevel::error;
    constexpr uint64_t normal = TarvelinConsoleLevel::normal;
    constexpr uint64_t all = TarvelinConsoleLevel::all;
    // Serves as a level and as an index: as a level it reads like all but can't be stored, as an
    // index it finds nothing.
    constexpr uint64_t beyondLastLevel = std::numeric_limits<uint64_t>::max();

    // Every stored message, in the order the filter All shows them.
    Filed contentsOf (const Console& console)
    {
        // Count and messages are read in separate calls, so the result is one coherent picture
        // only while no other thread changes the console.
        Filed filed;
        for (uint64_t n = 0; n < console.getNumberOfMessages (all); ++n)
        {
            const auto message = console.getMessage (all, n);
            filed.emplace_back (message.level, message.text);
        }
        return filed;
    }

    void expectCountsMatch (const Console& console, const Filed& stored)
    {
        // Recounts from the list instead of trusting the console: with levels normal, error, all,
        // error, the counts are 2 for error, 3 for normal and 4 for all.
        for (uint64_t level = fatal; level <= all; ++level)
        {
            const auto visible = std::count_if (stored.begin(), stored.end(), [&] (const auto& m) { return m.first <= level; });
            EXPECT_EQ (console.getNumberOfMessages (level), (uint64_t) visible) << "level " << level;
        }
    }

    // An engine instance that files what its patch prints, as the processor does.
    class ConsoleInstance : public pd::Instance, public Console
    {
    public:
        // The patch is open once the constructor is done, so a test can send to its receivers
        // straight away.
        ConsoleInstance()  { openPatch (RecordingInstance::patchDirectory(), "console.pd"); }

        void receivePrint (const std::string& line) override  { addPrintedLine (line); }
    };
}

//==============================================================================
struct FilingCase
{
    std::string line;
    // Empty when the line must store nothing, as for the empty line.
    Filed filed;
};

class PrintedLineFiling : public testing::TestWithParam<FilingCase> {};

TEST_P (PrintedLineFiling, FilesTheLineByItsPrefix)
{
    Console console;
    console.addPrintedLine (GetParam().line);
    EXPECT_EQ (contentsOf (console), GetParam().filed);
}

// A recognised prefix is cut off with at most one space after it, so "error:  x" leaves " x". Of
// the verbose prefixes, 0 and 1 become errors, 2 normal, 3 and 4 all. Prefixes count only at the
// very start and in exact case, and a line with any other number or form stays whole at normal.
// Lines beginning with "tried" or "input channels = " go to all with their text unchanged.
INSTANTIATE_TEST_SUITE_P (Console, PrintedLineFiling, testing::Values (
    FilingCase { "error: foo not found",  { { error, "foo not found" } } },
    FilingCase { "verbose(4): bar",       { { all, "bar" } } },
    FilingCase { "Error: x",              { { normal, "Error: x" } } },
    FilingCase { "tried to open x",       { { all, "tried to open x" } } },
    FilingCase { "tried",                 { { all, "tried" } } },
    FilingCase { "input channels = 2",    { { all, "input channels = 2" } } },
    FilingCase { "error:",                { { error, "" } } },
    FilingCase { "error: ",               { { error, "" } } },
    FilingCase { "error:  x",             { { error, " x" } } },
    FilingCase { "verbose(4):",           { { all, "" } } },
    FilingCase { "verbose(4): ",          { { all, "" } } },
    FilingCase { "verbose(4): tried x",   { { all, "tried x" } } },
    FilingCase { "verbose(3): baz",       { { all, "baz" } } },
    FilingCase { "verbose(2): note",      { { normal, "note" } } },
    FilingCase { "verbose(1): ... couldn't create", { { error, "... couldn't create" } } },
    FilingCase { "verbose(0): nosuchobject", { { error, "nosuchobject" } } },
    FilingCase { "verbose(5): x",         { { normal, "verbose(5): x" } } },
    FilingCase { "verbose(x): y",         { { normal, "verbose(x): y" } } },
    FilingCase { "verbose(4)",            { { normal, "verbose(4)" } } },
    FilingCase { "input channels=2",      { { normal, "input channels=2" } } },
    FilingCase { " error: x",             { { normal, " error: x" } } },
    FilingCase { "print: error: x",       { { normal, "print: error: x" } } },
    FilingCase { "try again",             { { normal, "try again" } } },
    FilingCase { "hello world",           { { normal, "hello world" } } },
    FilingCase { "",                      {} }));

//==============================================================================
TEST (ConsoleWithEngine, LinesPrintedByThePatchAreFiledByTheirPrefix)
{
    ConsoleInstance engine;
    engine.sendBang ("console");
    // Must come before the console is read, since this is what hands the printed lines over to
    // receivePrint.
    engine.dequeuePrints();

    EXPECT_EQ (contentsOf (engine), (Filed {
        { error, "foo not found" },
        { all, "bar" },
        { normal, "print: hello" },
        { error, "float: no method for 'oops'" },
    }));
}

// The engine reports each place it searched at its level 4, then the failure
// itself at its levels 0 and 1.
TEST (ConsoleWithEngine, AnObjectThatCannotBeCreatedIsAnErrorAndItsSearchADetail)
{
    ConsoleInstance engine;
    engine.sendBang ("create");
    engine.dequeuePrints();

    auto filed = contentsOf (engine);
    // Stops the test here if it fails: taking the last two below needs two messages, and the loop
    // over the search lines would check nothing without a third.
    ASSERT_GT (filed.size(), 2u);

    const Filed failure (filed.end() - 2, filed.end());
    EXPECT_EQ (failure, (Filed { { error, "nosuchobject 1 2" }, { error, "... couldn't create" } }));

    filed.resize (filed.size() - 2);
    const auto searched = "tried " + RecordingInstance::patchDirectory() + "/nosuchobject";
    for (const auto& [level, text] : filed)
    {
        EXPECT_EQ (level, all) << text;
        // A search from position 0 that must match at 0 is a prefix test, so what follows the
        // object's name in the path is left open.
        EXPECT_EQ (text.rfind (searched, 0), 0u) << text;
    }
}

//==============================================================================
namespace
{
    // The order makes stored and visible indexes differ: "fourth" is index 3 under all, 2 under
    // normal and 1 under error.
    const Filed mixed { { normal, "first" }, { error, "second" }, { all, "third" }, { error, "fourth" } };
}

class MixedConsole : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& [level, text] : mixed)
            console.addMessage (level, text);
    }

    // Filled afresh for each test, as GoogleTest builds a new fixture every time, so removals
    // don't carry over.
    Console console;
};

TEST_F (MixedConsole, EachLevelCountsItsOwnAndTheMoreSevereMessages)
{
    EXPECT_EQ (console.getNumberOfMessages (fatal), 0u);
    EXPECT_EQ (console.getNumberOfMessages (error), 2u);
    EXPECT_EQ (console.getNumberOfMessages (normal), 3u);
    EXPECT_EQ (console.getNumberOfMessages (all), 4u);
    EXPECT_EQ (console.getNumberOfMessages (beyondLastLevel), 4u);
}

TEST_F (MixedConsole, MessagesOfUnknownLevelsAreDropped)
{
    console.addMessage (TarvelinConsoleLevel::numLevels, "too low");
    console.addMessage (beyondLastLevel, "far too low");
    EXPECT_EQ (contentsOf (console), mixed);
    expectCountsMatch (console, mixed);
}

struct ReadingCase
{
    // n counts from 0 among the messages that the level shows, not among all stored ones.
    uint64_t level, n;
    std::pair<uint64_t, std::string> message;
};

class MixedConsoleReading : public MixedConsole, public testing::WithParamInterface<ReadingCase> {};

TEST_P (MixedConsoleReading, IndexesAmongTheVisibleMessages)
{
    const auto message = console.getMessage (GetParam().level, GetParam().n);
    EXPECT_EQ (std::make_pair (message.level, message.text), GetParam().message);
}

// The last four ask for an index past the visible messages and get an empty text at level fatal.
// Under fatal even index 0 is past the end, as nothing that severe is stored.
INSTANTIATE_TEST_SUITE_P (Console, MixedConsoleReading, testing::Values (
    ReadingCase { error, 0, { error, "second" } },
    ReadingCase { error, 1, { error, "fourth" } },
    ReadingCase { normal, 0, { normal, "first" } },
    ReadingCase { normal, 2, { error, "fourth" } },
    ReadingCase { all, 2, { all, "third" } },
    ReadingCase { beyondLastLevel, 3, { error, "fourth" } },
    ReadingCase { fatal, 0, { fatal, "" } },
    ReadingCase { error, 2, { fatal, "" } },
    ReadingCase { all, 4, { fatal, "" } },
    ReadingCase { all, beyondLastLevel, { fatal, "" } }));

struct RemovalCase
{
    uint64_t level, n;
    Filed remaining;
};

class MixedConsoleRemoval : public MixedConsole, public testing::WithParamInterface<RemovalCase> {};

TEST_P (MixedConsoleRemoval, RemovesTheVisibleMessageAndItsCount)
{
    console.removeMessage (GetParam().level, GetParam().n);
    EXPECT_EQ (contentsOf (console), GetParam().remaining);
    // Every level is recounted, since one removal touches several: without "second", error drops
    // from 2 to 1, normal from 3 to 2 and all from 4 to 3.
    expectCountsMatch (console, GetParam().remaining);
}

// Index 1 under error is "fourth", which is stored at index 3, so the visible index has to be
// translated before removing. The last four point past the visible messages and must change
// nothing.
INSTANTIATE_TEST_SUITE_P (Console, MixedConsoleRemoval, testing::Values (
    RemovalCase { normal, 1, { { normal, "first" }, { all, "third" }, { error, "fourth" } } },
    RemovalCase { error, 1, { { normal, "first" }, { error, "second" }, { all, "third" } } },
    RemovalCase { all, 2, { { normal, "first" }, { error, "second" }, { error, "fourth" } } },
    RemovalCase { fatal, 0, mixed },
    RemovalCase { error, 2, mixed },
    RemovalCase { all, 4, mixed },
    RemovalCase { all, beyondLastLevel, mixed }));

//==============================================================================
TEST (Console, KeepsAtMostItsMaximumAndStoresAgainAfterARemoval)
{
    Console console;
    for (size_t i = 0; i < Console::maximumNumberOfMessages; ++i)
        console.addMessage (normal, std::to_string (i));

    console.addMessage (error, "dropped");
    // The maximum is written out here, so changing it makes this test fail. A dropped message must
    // not raise its level's count either.
    EXPECT_EQ (console.getNumberOfMessages (all), 512u);
    EXPECT_EQ (console.getNumberOfMessages (error), 0u);
    EXPECT_EQ (console.getMessage (all, 511).text, "511");

    // Removing the oldest moves the rest down by one, so the new message lands at index 511 again.
    console.removeMessage (all, 0);
    console.addMessage (error, "stored");
    EXPECT_EQ (console.getNumberOfMessages (all), 512u);
    EXPECT_EQ (console.getNumberOfMessages (error), 1u);
    EXPECT_EQ (console.getMessage (all, 511).text, "stored");
}

//==============================================================================
struct WritersCase
{
    int numWriters, messagesPerWriter;
};

class ConcurrentWriters : public testing::TestWithParam<WritersCase>
{
protected:
    static uint64_t levelOf (int writer)  { return (uint64_t) writer % TarvelinConsoleLevel::numLevels; }
    static std::string textOf (int writer, int index)  { return std::to_string (writer) + ":" + std::to_string (index); }

    static Filed writtenBy (int writer, const Filed& filed)
    {
        // The colon belongs to the prefix: without it, writer 1 would also claim the texts of a
        // writer 10.
        const auto prefix = std::to_string (writer) + ":";
        Filed own;
        std::copy_if (filed.begin(), filed.end(), std::back_inserter (own),
                      [&] (const auto& m) { return m.second.rfind (prefix, 0) == 0; });
        return own;
    }
};

// Below the maximum every message arrives; above it, each writer keeps its
// first ones, since nothing is removed meanwhile.
TEST_P (ConcurrentWriters, StoreWhatTheMaximumAllowsInEachWritersOrder)
{
    // Plain copies: lambdas can't capture structured bindings before C++20.
    const int numWriters = GetParam().numWriters, messagesPerWriter = GetParam().messagesPerWriter;
    Console console;
    // The first counter holds the writers back until all have started, the second tells the
    // reading loop when all have finished.
    std::atomic<int> starting { numWriters }, writing { numWriters };
    std::vector<std::thread> writers;

    // The writer's number is captured by copy, because the loop changes the variable while the
    // threads run.
    for (int writer = 0; writer < numWriters; ++writer)
        writers.emplace_back ([&, writer]
        {
            for (--starting; starting > 0;)
                std::this_thread::yield();

            for (int i = 0; i < messagesPerWriter; ++i)
                console.addMessage (levelOf (writer), textOf (writer, i));

            --writing;
        });

    uint64_t seen = 0;
    bool readsWereConsistent = true;
    while (writing > 0)
    {
        // The count is read first and then its last message. With no removals that message must
        // exist by then, and an empty text would mean it was counted before it could be read.
        const auto count = console.getNumberOfMessages (all);
        readsWereConsistent &= count >= seen && count <= Console::maximumNumberOfMessages
                                 && (count == 0 || ! console.getMessage (all, count - 1).text.empty());
        seen = count;
    }

    // Joined before any check below: the threads use this function's locals by reference, and
    // destroying a joinable std::thread ends the program.
    for (auto& thread : writers)
        thread.join();

    EXPECT_TRUE (readsWereConsistent);

    const auto filed = contentsOf (console);
    // Four writers of 100 messages give 400, all stored; four of 200 give 800, cut to 512.
    const auto expectedTotal = std::min ((size_t) (numWriters * messagesPerWriter), Console::maximumNumberOfMessages);
    EXPECT_EQ (filed.size(), expectedTotal);
    expectCountsMatch (console, filed);

    size_t total = 0;
    for (int writer = 0; writer < numWriters; ++writer)
    {
        const auto own = writtenBy (writer, filed);
        Filed expected;
        // The expectation is as long as what the writer got stored: if 128 of its messages are
        // there, they must be 0 to 127 in order, so a gap or a swap fails. How the places are
        // shared among writers is left open.
        for (int i = 0; i < (int) own.size(); ++i)
            expected.emplace_back (levelOf (writer), textOf (writer, i));

        EXPECT_EQ (own, expected) << "writer " << writer;
        total += own.size();
    }
    // Catches stored messages that belong to no writer, which the comparisons per writer would
    // miss.
    EXPECT_EQ (total, expectedTotal);
}

INSTANTIATE_TEST_SUITE_P (Console, ConcurrentWriters, testing::Values (
    WritersCase { 4, 100 },
    WritersCase { 4, 200 }));
