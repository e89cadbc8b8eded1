/*
 * Checks the queues between an engine and its reader in both directions. Prints and messages from
 * the patch wait until takePrints or takeEvents collects them; records queued with the enqueue
 * calls wait until sendQueuedMessages delivers them to the patch, whose answers then appear in
 * takeEvents. The tests cover how fragments are joined into lines, what happens when a queue is
 * full, and the order of what remains. The last two reuse one instance for unlike messages, so
 * that anything left over from an earlier one would show in a later result.
 */
#include "RecordingInstance.h"

#include <gtest/gtest.h>

#include <thread>

using Events = std::vector<std::string>;

namespace
{
    // Prints through the engine's own print path, fragment by fragment.
    void printFragments (RecordingInstance& engine, const std::vector<std::string>& fragments)
    {
        const auto scope = engine.makeCurrent();
        sys_lock();
        // Unlike post, startpost adds no line end, so the fragments alone decide where lines stop.
        // The "%s" keeps a percent sign in a fragment from being read as a format.
        for (const auto& fragment : fragments)
            startpost ("%s", fragment.c_str());
        sys_unlock();
    }

    // Looks the name up in this engine's own symbols, which is why it must be current. The result
    // is null when nothing is bound to the name, so callers check it before queueing values for
    // it.
    t_pd* boundObject (RecordingInstance& engine, const char* name)
    {
        const auto scope = engine.makeCurrent();
        sys_lock();
        auto* object = gensym (name)->s_thing;
        sys_unlock();
        return object;
    }
}

struct PrintCase
{
    std::vector<std::string> fragments;
    Events lines;
};

class PrintAssembly : public testing::TestWithParam<PrintCase> {};

TEST_P (PrintAssembly, FragmentsBecomeLines)
{
    RecordingInstance engine;
    printFragments (engine, GetParam().fragments);
    EXPECT_EQ (engine.takePrints(), GetParam().lines);
}

// A line ends where a fragment ends with a line break, and white space at its end is dropped: "abc
// \n\n" gives "abc". A break in the middle of a fragment stays in the text, so "inner\nline\n" is
// one line. An empty fragment adds nothing, a fragment of only white space and breaks gives one
// empty line, and text without an end gives none yet.
INSTANTIATE_TEST_SUITE_P (EngineQueues, PrintAssembly, testing::Values (
    PrintCase { { "hello ", "world\n" }, { "hello world" } },
    PrintCase { { "abc  \n\n" }, { "abc" } },
    PrintCase { { "test: hello", " from", "\n" }, { "test: hello from" } },
    PrintCase { { "a\n", "", "b\n" }, { "a", "b" } },
    PrintCase { { "\n \n" }, { "" } },
    PrintCase { { "waiting", "\n", " \n" }, { "waiting", "" } },
    PrintCase { { "inner\nline\n" }, { "inner\nline" } },
    PrintCase { { "no end yet" }, {} }));

TEST (EngineQueues, PrintsFromThePatchArriveAsLines)
{
    RecordingInstance engine ("engine.pd");
    engine.sendMessage ("ping", "set", { 1.0f, "x" });
    engine.sendFloat ("ping", 0.25f);
    EXPECT_EQ (engine.takePrints(), (Events { "ping: set 1 x", "ping: 0.25" }));
}

// The engine may still be printing the rest of a line while the queue is read.
TEST (EngineQueues, ALineWithoutItsEndWaitsForTheNextRead)
{
    RecordingInstance engine;
    printFragments (engine, { "first", " half" });
    EXPECT_EQ (engine.takePrints(), Events {});
    // The two halves from the first read were kept, not lost or handed out early, so this fragment
    // completes them.
    printFragments (engine, { " and the rest\n" });
    EXPECT_EQ (engine.takePrints(), (Events { "first half and the rest" }));
}

TEST (EngineQueues, AFullMessageQueueDropsTheExcessAndKeepsOrder)
{
    RecordingInstance engine ("engine.pd");
    engine.sendFloat ("flood", 10000.0f);
    const auto events = engine.takeEvents();

    // The queue may hold more than the capacity asked for, so the test sets only a lower bound,
    // and an upper one that proves something was dropped.
    EXPECT_GE (events.size(), pd::Instance::queueCapacity);
    EXPECT_LT (events.size(), 10000u);
    // Counting from 0 without a gap shows that the newest messages were dropped and the oldest
    // kept.
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ (events[i], "float tarvelin " + std::to_string (i));
}

TEST (EngineQueues, AFullPrintQueueDropsTheExcessAndKeepsOrder)
{
    RecordingInstance engine;
    std::vector<std::string> fragments;
    for (int i = 0; i < 10000; ++i)
        fragments.push_back (std::to_string (i) + "\n");
    // All fragments are printed before anything is read, so the queue has no chance to empty in
    // between.
    printFragments (engine, fragments);

    const auto lines = engine.takePrints();
    EXPECT_GE (lines.size(), pd::Instance::queueCapacity);
    EXPECT_LT (lines.size(), 10000u);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ (lines[i], std::to_string (i));
}

TEST (EngineQueues, QueuedMessagesWaitForDelivery)
{
    RecordingInstance engine ("engine.pd");
    engine.enqueueMessages ("forward", "set", { 2.0f, "y" });
    engine.enqueueMessages ("forward", "bang", {});
    // Each enqueue asks for processing once, but here that delivers nothing: the events stay empty
    // until sendQueuedMessages is called.
    EXPECT_EQ (engine.processMessagesCalls, 2);
    EXPECT_EQ (engine.takeEvents(), Events {});

    engine.sendQueuedMessages();
    EXPECT_EQ (engine.takeEvents(), (Events { "message tarvelin set 2 'y'", "bang tarvelin" }));
}

TEST (EngineQueues, QueuedValuesReachTheirObject)
{
    RecordingInstance engine ("engine.pd");
    auto* toggle = boundObject (engine, "tglin");
    ASSERT_NE (toggle, nullptr);

    engine.enqueueFloat (toggle, 1.0f);
    // A second value for the same object does not replace the first one still waiting; both
    // arrive, in order.
    engine.enqueueFloat (toggle, 0.0f);
    engine.sendQueuedMessages();
    EXPECT_EQ (engine.takeEvents(), (Events { "float tarvelin 1", "float tarvelin 0" }));
}

TEST (EngineQueues, QueuedSymbolsReachTheirObject)
{
    RecordingInstance engine ("engine.pd");
    auto* receiver = boundObject (engine, "forward");
    ASSERT_NE (receiver, nullptr);

    engine.enqueueSymbol (receiver, "word");
    engine.sendQueuedMessages();
    EXPECT_EQ (engine.takeEvents(), (Events { "symbol tarvelin 'word'" }));
}

TEST (EngineQueues, AFullOutgoingQueueStillCallsProcessMessages)
{
    RecordingInstance engine ("engine.pd");
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i)
        engine.enqueueMessages ("forward", "float", { (float) i });
    // The call comes for every enqueue, also for those whose record no longer fits. Otherwise a
    // full queue could stop asking to be emptied.
    EXPECT_EQ (engine.processMessagesCalls, count);

    engine.sendQueuedMessages();
    const auto events = engine.takeEvents();
    ASSERT_FALSE (events.empty());
    EXPECT_LT (events.size(), (size_t) count);
    // What was kept is again an unbroken run from 0, so the excess was cut from the end.
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ (events[i], "float tarvelin " + std::to_string (i));
}

TEST (EngineQueues, RecordsFromOneThreadKeepTheirOrder)
{
    RecordingInstance engine ("engine.pd");
    std::thread producer ([&]
    {
        for (int i = 0; i < 1000; ++i)
            engine.enqueueMessages ("forward", "float", { (float) i });
    });
    // With the producer finished, all 1000 records are queued before delivery starts, and the
    // exact count below shows that none was dropped.
    producer.join();

    engine.sendQueuedMessages();
    const auto events = engine.takeEvents();
    ASSERT_EQ (events.size(), 1000u);
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ (events[i], "float tarvelin " + std::to_string (i));
}

// Handled records are used again; each message arrives with its own atoms only.
TEST (EngineQueues, AMessageAfterALongerOneCarriesOnlyItsOwnAtoms)
{
    struct Sent
    {
        std::string selector;
        std::vector<pd::Atom> atoms;
        std::string expected;
    };

    // The order matters: the longest message comes first and the empty ones follow fuller ones, so
    // atoms left in a used record would turn up in a later line. "set" without atoms must give
    // just "message tarvelin set".
    const std::vector<Sent> messages {
        { "set", { "a symbol longer than its text's inner room", 1.0f, "b" },
                 "message tarvelin set 'a symbol longer than its text's inner room' 1 'b'" },
        { "go", { 3.0f }, "message tarvelin go 3" },
        { "symbol", { "x" }, "symbol tarvelin 'x'" },
        { "set", {}, "message tarvelin set" },
        { "bang", {}, "bang tarvelin" },
        { "list", { "c", 4.0f }, "list tarvelin 'c' 4" },
    };

    RecordingInstance engine ("engine.pd");

    for (const auto& message : messages)
    {
        engine.sendMessage ("forward", message.selector, message.atoms);
        // Taking the events before the next send finishes with the record, so it can be used
        // again.
        EXPECT_EQ (engine.takeEvents(), Events { message.expected });
    }
}

// Delivered records are used again: each queued value or message reaches only its own target.
TEST (EngineQueues, ARecordQueuedAgainCarriesOnlyItsNewTargetAndAtoms)
{
    RecordingInstance engine ("engine.pd");
    auto* toggle = boundObject (engine, "tglin");
    auto* receiver = boundObject (engine, "forward");
    ASSERT_NE (toggle, nullptr);
    ASSERT_NE (receiver, nullptr);

    // Delivers after every single enqueue, so that a record is free again before the next one is
    // queued.
    const auto deliverAndTake = [&engine]
    {
        engine.sendQueuedMessages();
        return engine.takeEvents();
    };

    engine.enqueueMessages ("forward", "set", { "a symbol longer than its text's inner room", 1.0f });
    EXPECT_EQ (deliverAndTake(), Events { "message tarvelin set 'a symbol longer than its text's inner room' 1" });

    // Targets switch between a name and an object from here on. A name or object left from the
    // previous use would send the value to the wrong receiver.
    engine.enqueueFloat (toggle, 1.0f);
    EXPECT_EQ (deliverAndTake(), Events { "float tarvelin 1" });

    engine.enqueueMessages ("forward", "bang", {});
    EXPECT_EQ (deliverAndTake(), Events { "bang tarvelin" });

    engine.enqueueSymbol (receiver, "word");
    EXPECT_EQ (deliverAndTake(), Events { "symbol tarvelin 'word'" });

    engine.enqueueFloat (toggle, 0.0f);
    EXPECT_EQ (deliverAndTake(), Events { "float tarvelin 0" });
}
