/*
 * Sends messages, notes and audio settings into engine instances and compares what their patches
 * give back. Input goes to a receiver by name; printed lines come back through takePrints, while
 * messages and MIDI come back as text through takeEvents. In engine.pd, what reaches "ping" is
 * printed and what reaches "forward" is passed on to the name tarvelin. The tests make their own
 * instances, but Pd's instance count and registered classes belong to the whole process. The later
 * tests use several instances from different threads, one of them playing a block while another is
 * still loading.
 */
#include "RecordingInstance.h"
#include "RunAtOnce.h"

#include <gtest/gtest.h>
#include <z_libpd.h>
#include <pd/libpd_multi.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Events = std::vector<std::string>;

TEST (EngineInstance, OpensThePatchFromTheGivenDirectory)
{
    RecordingInstance engine ("engine.pd");
    EXPECT_TRUE (engine.hasPatch());

    RecordingInstance missing ("no-such-patch.pd");
    EXPECT_FALSE (missing.hasPatch());
}

TEST (EngineInstance, ClosePatchLeavesNoPatch)
{
    RecordingInstance engine ("engine.pd");
    engine.closePatch();
    EXPECT_FALSE (engine.hasPatch());

    // The receiver went away with the patch, so the bang finds nobody and no print is queued. This
    // checks the closing by its effect as well as by the flag.
    engine.sendBang ("ping");
    EXPECT_EQ (engine.takePrints(), Events {});
}

TEST (EngineInstance, TwoInstancesKeepTheirPrintsMidiAndMessagesApart)
{
    RecordingInstance first ("engine.pd"), second ("engine.pd");

    first.sendMessage ("ping", "list", { "from", "first" });
    second.sendNoteOn (0, 0, 0);   // nothing comes back from a note sent in
    // The list holds pitch, velocity and channel. The patch counts channels from 1 and the event
    // from 0, so channel 3 comes back as "noteOn 2 60 100".
    second.sendList ("note", { 60.0f, 100.0f, 3.0f });
    second.sendFloat ("forward", 7.0f);

    EXPECT_EQ (first.takePrints(), (Events { "ping: list from first" }));
    EXPECT_EQ (second.takePrints(), Events {});
    EXPECT_EQ (first.takeEvents(), Events {});
    EXPECT_EQ (second.takeEvents(), (Events { "float tarvelin 7", "noteOn 2 60 100" }));   // messages, then MIDI
}

TEST (EngineInstance, SendsReachTheBoundNameWithTheirSelectors)
{
    RecordingInstance engine ("engine.pd");

    engine.sendBang ("forward");
    engine.sendFloat ("forward", -1.5f);
    engine.sendMessage ("forward", "symbol", { "foo" });
    // A selector that is not one of Pd's basic types, such as set, comes back as a message that
    // carries its name. A list keeps its own form even when it has no atoms, as the last send
    // shows.
    engine.sendMessage ("forward", "set", { 1.0f, "x" });
    engine.sendList ("forward", { 2.0f, "y" });
    engine.sendMessage ("forward", "list", {});

    EXPECT_EQ (engine.takeEvents(), (Events {
        "bang tarvelin",
        "float tarvelin -1.5",
        "symbol tarvelin 'foo'",
        "message tarvelin set 1 'x'",
        "list tarvelin 2 'y'",
        "list tarvelin",
    }));
}

TEST (EngineInstance, NumberedFloatsArriveAsListsInOrder)
{
    RecordingInstance engine ("engine.pd");

    engine.sendNumberedFloats ("forward", { 0.5f, -2.0f, 40.0f });
    // An empty vector sends nothing, and a name without a receiver is passed over. Only the first
    // call gives events: one list per value, with its position counted from 1, so -2 arrives as "2
    // -2".
    engine.sendNumberedFloats ("forward", {});
    engine.sendNumberedFloats ("nobody", { 1.0f });

    EXPECT_EQ (engine.takeEvents(), (Events { "list tarvelin 1 0.5", "list tarvelin 2 -2", "list tarvelin 3 40" }));
}

TEST (EngineInstance, PointerAtomsArriveAsFloatZero)
{
    RecordingInstance engine ("engine.pd");
    engine.sendBang ("pointer");
    // The pointer keeps its place as a 0 between its neighbours, so the atoms after it do not move
    // up.
    EXPECT_EQ (engine.takeEvents(), (Events { "list tarvelin 1 0 'x'" }));
}

TEST (EngineInstance, MidiFromThePatchKeepsItsValues)
{
    RecordingInstance engine ("engine.pd");
    // A velocity of 0 stays a noteOn and is not turned into another kind of event. Channel 16, the
    // highest, becomes 15.
    engine.sendList ("note", { 61.0f, 0.0f, 16.0f });
    // Here the order is value, controller, channel: 127, 7, 1 comes back as "controlChange 0 7
    // 127".
    engine.sendList ("cc", { 127.0f, 7.0f, 1.0f });
    EXPECT_EQ (engine.takeEvents(), (Events { "noteOn 15 61 0", "controlChange 0 7 127" }));
}

TEST (EngineInstance, BindingANameTwiceMakesOneReceiver)
{
    RecordingInstance engine ("engine.pd");
    // The name already has its receiver from the making of the instance, as the other tests get
    // their events without this call. A second receiver would make the single bang arrive twice.
    engine.bind ("tarvelin");
    engine.sendBang ("forward");
    EXPECT_EQ (engine.takeEvents(), (Events { "bang tarvelin" }));
}

TEST (EngineInstance, ListsLongerThanTheAtomScratchAreCut)
{
    RecordingInstance engine ("longlist.pd");
    std::vector<pd::Atom> list (600, pd::Atom (1.0f));
    // One differing atom shows that the kept part is the start of the list and has not shifted.
    list[511] = pd::Atom (2.0f);
    engine.sendList ("forward", list);

    std::string expected = "list tarvelin";
    // The expected text follows the constant, so the test holds for a scratch size of up to 600
    // atoms, the length of the list sent.
    for (size_t i = 0; i < pd::Instance::atomScratchSize; ++i)
        expected += i == 511 ? " 2" : " 1";

    EXPECT_EQ (engine.takeEvents(), Events { expected });
}

TEST (EngineInstance, LongListsFromThePatchArriveWhole)
{
    RecordingInstance engine ("longlist.pd");
    engine.sendBang ("makelong");
    const auto events = engine.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix. Together with the 598 and 599 below it shows that both ends of the list came
    // through.
    EXPECT_EQ (events[0].rfind ("list tarvelin 0 1 2 ", 0), 0u);
    EXPECT_NE (events[0].find (" 598 599"), std::string::npos);
}

TEST (EngineInstance, TeardownAfterAFailedOpenFreesEverything)
{
    libpd_multi_setup(); // the first setup also creates the engine's main instance
    const int before = libpd_num_instances();
    {
        // A failed open still leaves a live engine instance, hence one more in the count. The
        // inner block ends its life before the count is read again.
        RecordingInstance missing ("no-such-patch.pd");
        EXPECT_EQ (libpd_num_instances(), before + 1);
    }
    EXPECT_EQ (libpd_num_instances(), before);

    // An instance made after the teardown must still open its patch and answer.
    RecordingInstance next ("engine.pd");
    next.sendBang ("ping");
    EXPECT_EQ (next.takePrints(), (Events { "ping: bang" }));
}

TEST (EngineInstance, InstancesCreatedAtOnceOnSeveralThreadsAllWork)
{
    constexpr int numThreads = 8;
    std::vector<std::unique_ptr<RecordingInstance>> engines (numThreads);

    runAtOnce (numThreads, [&] (int i)
    {
        // The vector has its full size before the threads start and each thread writes only its
        // own element, so no lock is needed here.
        engines[(size_t) i] = std::make_unique<RecordingInstance> ("engine.pd");
        engines[(size_t) i]->sendFloat ("ping", (float) i);
    });

    for (int i = 0; i < numThreads; ++i)
        EXPECT_EQ (engines[(size_t) i]->takePrints(), Events { "ping: " + std::to_string (i) });
}

// Pd keeps the settings of the next audio reopening in one record for the process.
TEST (EngineInstance, InstancesPreparedAtOnceOnSeveralThreadsKeepTheirOwnRates)
{
    constexpr int numThreads = 8;
    constexpr int rounds = 50;
    std::vector<std::unique_ptr<RecordingInstance>> engines;

    for (int i = 0; i < numThreads; ++i)
        engines.push_back (std::make_unique<RecordingInstance> ("engine.pd"));

    // Each thread notes the wrong rates in a vector of its own, and the results are compared only
    // after the threads' work is over.
    std::vector<std::vector<int>> wrongRates (numThreads);

    runAtOnce (numThreads, [&] (int i)
    {
        // The rates run from 22050 to 176400 with no two alike, so a rate taken from another
        // thread's instance cannot pass unnoticed.
        const int rate = 22050 * (i + 1);

        for (int round = 0; round < rounds; ++round)
        {
            auto& engine = *engines[(size_t) i];
            engine.prepareDsp (1 + i % 2, 2, rate, 256);
            engine.startDsp();

            if (const int engineRate = engine.getEngineSampleRate(); engineRate != rate)
                wrongRates[(size_t) i].push_back (engineRate);

            engine.stopDsp();
        }
    });

    for (int i = 0; i < numThreads; ++i)
        EXPECT_EQ (wrongRates[(size_t) i], std::vector<int>()) << "instance prepared at " << 22050 * (i + 1);
}

namespace
{
    // An object of the test's own class calls this when its patch loads.
    std::function<void()> whileLoading;

    t_class* whileLoadingClass = nullptr;

    // Registers the class once for the process, however often this is called. An instance must be
    // current because gensym looks names up in the current instance, and Pd's lock is held while
    // the class is set up.
    void registerWhileLoadingClass (const RecordingInstance& current)
    {
        static std::once_flag once;
        std::call_once (once, [&current]
        {
            const auto scope = current.makeCurrent();
            sys_lock();
            whileLoadingClass = class_new (gensym ("engine_test_while_loading"),
                                           (t_newmethod) +[]() -> void* { return pd_new (whileLoadingClass); },
                                           nullptr, sizeof (t_object), CLASS_DEFAULT, A_NULL, 0);
            // The bang calls whatever whileLoading holds at that moment. Calling an empty
            // std::function throws, so it must be set before a patch with this object is loaded.
            class_addbang (whileLoadingClass, +[] (t_pd*) { whileLoading(); });
            sys_unlock();
        });
    }
}

// What a patch does at its loadbang holds only its own engine: the blocks of the others go on.
TEST (EngineInstance, OtherEnginesPlayWhileAPatchRunsItsLoadbang)
{
    RecordingInstance other ("dsp.pd");
    other.prepareDsp (0, 2, 48000, 64);
    other.startDsp();
    // The class has to exist before loading.pd is opened, or Pd could not create the object in it.
    registerWhileLoadingClass (other);

    std::atomic<bool> played { false };
    bool playedDuringLoadbang = false;
    std::thread player;

    whileLoading = [&]
    {
        player = std::thread ([&]
        {
            std::vector<float> left (64), right (64);
            float* outputs[] { left.data(), right.data() };
            other.processDsp (64, 0, nullptr, 2, outputs);
            played = true;
        });

        // Bounded: with the block stuck behind the loading, the loading goes on after it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! played && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Taken before the loading goes on. Read any later, the flag could be true merely because
        // the block was let through once the loading had ended.
        playedDuringLoadbang = played;
    };

    RecordingInstance loading ("loading.pd");
    // The thread refers to local variables of this test, so it has to end before they do.
    player.join();
    whileLoading = nullptr;

    EXPECT_TRUE (loading.hasPatch());
    EXPECT_TRUE (playedDuringLoadbang);
}

// Text boxes are sized from the metrics that the start-up message reports.
TEST (EngineInstance, TheEngineKnowsTheFrontEndFontMetrics)
{
    RecordingInstance engine;
    const auto scope = engine.makeCurrent();
    struct Metric { int size, zoom, pointSize, width, height; };
    // At zoom 2 each value is twice that at zoom 1: size 8 goes from 5 by 11 to 10 by 22.
    const Metric metrics[] = {
        { 8, 1, 8, 5, 11 }, { 12, 1, 12, 7, 16 }, { 36, 1, 36, 22, 44 },
        { 8, 2, 16, 10, 22 }, { 12, 2, 24, 14, 32 }, { 36, 2, 72, 44, 88 },
    };
    for (const auto& m : metrics)
    {
        EXPECT_EQ (sys_hostfontsize (m.size, m.zoom), m.pointSize) << m.size << " at zoom " << m.zoom;
        EXPECT_EQ (sys_zoomfontwidth (m.size, m.zoom, 0), m.width) << m.size << " at zoom " << m.zoom;
        EXPECT_EQ (sys_zoomfontheight (m.size, m.zoom, 0), m.height) << m.size << " at zoom " << m.zoom;
    }
}
