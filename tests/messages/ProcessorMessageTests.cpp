/*
 * Feeds a processor the messages a patch can send and checks what comes out on each side: console
 * errors, parameter values, host notifications and panel requests for the editor. The simplest
 * fixture loads four parameters, sends messages directly and compares results at once. A second
 * one adds a JUCE message thread and audio blocks, so notifications stay queued until a test runs
 * the dispatch loop. On top of that, two plug-ins at a time face a host that deletes or creates
 * plug-ins from inside its callbacks. Most cases are rows of a table, run through one
 * parameterised test body per table.
 */
#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    using Atoms = std::vector<pd::Atom>;
    using Texts = std::vector<std::string>;
    using Values = std::vector<float>;
    using Requests = std::vector<TarvelinAudioProcessor::PanelRequest>;

    // Two plain parameters, one of range 0 to 10, one of 5 steps.
    constexpr auto fourParameters = "param -name A\n"
                                    "param -name B\n"
                                    "param -name C -min 0 -max 10\n"
                                    "param -name D -nsteps 5\n";

    // Puts a space before each atom, so that a selector followed by its atoms reads like the
    // message itself in a failing test's name, as in "param set 2 0.5".
    std::ostream& operator<< (std::ostream& stream, const Atoms& atoms)
    {
        for (const auto& atom : atoms)
        {
            if (atom.isFloat())
                stream << ' ' << atom.value;
            else
                stream << ' ' << atom.symbol;
        }

        return stream;
    }

    // What the host hears of the parameters: values set, gestures begun and ended.
    struct HostEvent
    {
        // The order matters: the stream operator below uses the enumerator as an index into its
        // array of names.
        enum Kind { value, begin, end };

        Kind kind;
        int index;
        float newValue = 0.0f;

        // Compares the floats exactly. Begin and end events leave newValue at 0, so for them only
        // the kind and the index decide.
        bool operator== (const HostEvent& other) const
        {
            return kind == other.kind && index == other.index && newValue == other.newValue;
        }
    };

    std::ostream& operator<< (std::ostream& stream, const HostEvent& event)
    {
        const char* kinds[] { "value", "begin", "end" };
        stream << kinds[event.kind] << ' ' << event.index;
        return event.kind == HostEvent::value ? stream << ' ' << event.newValue : stream;
    }

    using HostEvents = std::vector<HostEvent>;

    // Appends events in the order of arrival, which is what the tests compare. The vector has no
    // lock, so notifications have to arrive on the thread that reads it.
    class HostRecorder : public juce::AudioProcessorListener
    {
    public:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
        {
            events.push_back ({ HostEvent::value, index, newValue });
        }

        // JUCE declares this one pure virtual, so it needs a body. Being empty, it keeps latency
        // and other processor changes out of the events, and the event counts below cover values
        // and gestures alone.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ HostEvent::begin, index });
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ HostEvent::end, index });
        }

        HostEvents events;
    };

    // The four parameters at 0, the console emptied and the host listening.
    class PatchMessages : public ProcessorFixture
    {
    protected:
        // The order counts. The console is emptied after loading, so that lines logged by the load
        // don't show up in a test's errors, and the host listens last, so that it records nothing
        // of the setup. If the count of parameters is wrong, the fatal assertion makes gtest skip
        // the test body.
        void SetUp() override
        {
            ProcessorFixture::SetUp();
            load (fourParameters);
            ASSERT_EQ (processor->getParameters().size(), 4);
            takeConsole();
            processor->addListener (&host);
        }

        // The processor keeps a bare pointer to the listener, and host, a member of this class, is
        // destroyed before the members of the base. Removing it first leaves no dangling pointer
        // behind.
        void TearDown() override
        {
            processor->removeListener (&host);
            ProcessorFixture::TearDown();
        }

        // Reads the values as the host sees them, normalised, in the host's order. Parameter C,
        // with its range of 0 to 10, reads 0.25 when the patch has set 2.5.
        Values values() const
        {
            Values result;

            for (const auto* parameter : processor->getParameters())
                result.push_back (parameter->getValue());

            return result;
        }

        // Drains the queue: it takes requests until dequeuePanelRequest returns false, so a second
        // call returns just what was queued in between.
        Requests takePanelRequests()
        {
            Requests requests;

            for (TarvelinAudioProcessor::PanelRequest request; processor->dequeuePanelRequest (request);)
                requests.push_back (request);

            return requests;
        }

        HostRecorder host;
    };
}

//==============================================================================
// One message from the patch: the errors it logs and the parameter values after it.
namespace
{
    // The atoms are in the patch's terms, with parameters counted from 1 and values in the
    // parameter's own range. The expected values are normalised and list all four parameters, so a
    // set that reaches the wrong one shows too.
    struct ProtocolCase
    {
        std::string selector;
        Atoms atoms;
        Texts errors;
        Values values;
    };

    std::ostream& operator<< (std::ostream& stream, const ProtocolCase& protocolCase)
    {
        return stream << protocolCase.selector << protocolCase.atoms;
    }

    // gtest builds a new fixture for each row, so every row starts with the four parameters at 0
    // and no row depends on another.
    class PatchMessageProtocol : public PatchMessages, public testing::WithParamInterface<ProtocolCase> {};

    const Values untouched { 0.0f, 0.0f, 0.0f, 0.0f };
    const std::string outOfRange = "tarvelin parameter set method index: out of range";
    const std::string wrongArgument = "tarvelin parameter set method: wrong argument";
    const std::string syntax = "tarvelin param error syntax: method index...";
}

TEST_P (PatchMessageProtocol, LogsItsFaultsAndSetsWhatItCan)
{
    sendFromPatch (GetParam().selector, GetParam().atoms);

    EXPECT_EQ (takeErrors(), GetParam().errors);
    EXPECT_EQ (values(), GetParam().values);
}

// The index is truncated: 2.9 sets the second parameter, while 0.5 becomes 0 and is out of range,
// as is 1e30. C turns 2.5 into 2.5 / 10 = 0.25, and D, whose 5 steps lie at 0, 0.25, 0.5, 0.75 and
// 1, turns 0.6 into 0.5. The argument is checked before the index, so "set 99" without a value
// reports the wrong argument. Infinity and NaN count as wrong arguments too. Extra arguments are
// reported, but the value is still set.
INSTANTIATE_TEST_SUITE_P (Set, PatchMessageProtocol, testing::Values (
    ProtocolCase { "param", { "set", 2.0f, 0.5f },        {}, { 0.0f, 0.5f, 0.0f, 0.0f } },
    ProtocolCase { "param", { "set", 2.9f, 0.5f },        {}, { 0.0f, 0.5f, 0.0f, 0.0f } },
    ProtocolCase { "param", { "set", 1.0f, 1.0f },        {}, { 1.0f, 0.0f, 0.0f, 0.0f } },
    ProtocolCase { "param", { "set", 4.0f, 1.0f },        {}, { 0.0f, 0.0f, 0.0f, 1.0f } },
    ProtocolCase { "param", { "set", 3.0f, 2.5f },        {}, { 0.0f, 0.0f, 0.25f, 0.0f } },
    ProtocolCase { "param", { "set", 4.0f, 0.6f },        {}, { 0.0f, 0.0f, 0.0f, 0.5f } },
    ProtocolCase { "param", { "set", 1.0f, 2.0f },        {}, { 2.0f, 0.0f, 0.0f, 0.0f } },
    ProtocolCase { "param", { "set", 0.0f, 1.0f },        { outOfRange }, untouched },
    ProtocolCase { "param", { "set", 0.5f, 1.0f },        { outOfRange }, untouched },
    ProtocolCase { "param", { "set", -1.0f, 1.0f },       { outOfRange }, untouched },
    ProtocolCase { "param", { "set", 5.0f, 1.0f },        { outOfRange }, untouched },
    ProtocolCase { "param", { "set", 99.0f, 1.0f },       { outOfRange }, untouched },
    ProtocolCase { "param", { "set", 1e30f, 1.0f },       { outOfRange }, untouched },
    ProtocolCase { "param", { "set", 1.0f },              { wrongArgument }, untouched },
    ProtocolCase { "param", { "set", 1.0f, "foo" },       { wrongArgument }, untouched },
    ProtocolCase { "param", { "set", 99.0f },             { wrongArgument }, untouched },
    ProtocolCase { "param", { "set", 1.0f, std::numeric_limits<float>::infinity() },  { wrongArgument }, untouched },
    ProtocolCase { "param", { "set", 1.0f, std::numeric_limits<float>::quiet_NaN() }, { wrongArgument }, untouched },
    ProtocolCase { "param", { "set", 1.0f, 0.5f, 7.0f },  { "tarvelin parameter set method extra arguments" },
                                                          { 0.5f, 0.0f, 0.0f, 0.0f } },
    ProtocolCase { "param", { "set", 1.0f, 0.5f, "x" },   { "tarvelin parameter set method extra arguments" },
                                                          { 0.5f, 0.0f, 0.0f, 0.0f } }));

// A message needs a method name and then a number, otherwise it is a syntax error. The method name
// is checked next, before the index: "reset 99 1" reports the unknown method and says nothing of
// the 99. With a known method, as in "change 99 1", the index is what gets reported.
INSTANTIATE_TEST_SUITE_P (Syntax, PatchMessageProtocol, testing::Values (
    ProtocolCase { "param", { 1.0f, "set", 0.5f },        { syntax }, untouched },
    ProtocolCase { "param", { "set", "foo", 1.0f },       { syntax }, untouched },
    ProtocolCase { "param", { "set" },                    { syntax }, untouched },
    ProtocolCase { "param", {},                           { syntax }, untouched },
    ProtocolCase { "param", { "reset", 1.0f },            { "tarvelin param no method: reset" }, untouched },
    ProtocolCase { "param", { "reset", 99.0f, 1.0f },     { "tarvelin param no method: reset" }, untouched },
    ProtocolCase { "param", { "change", 1.0f },           { "tarvelin parameter change method: wrong argument" }, untouched },
    ProtocolCase { "param", { "change", 1.0f, "on" },     { "tarvelin parameter change method: wrong argument" }, untouched },
    ProtocolCase { "param", { "change", 0.0f, 1.0f },     { "tarvelin parameter change method index: out of range" }, untouched },
    ProtocolCase { "param", { "change", 99.0f, 1.0f },    { "tarvelin parameter change method index: out of range" }, untouched }));

// Selectors are case-sensitive, so "Param" is unknown. The basic float, bang, symbol and list
// messages are ignored without an error, and a list whose atoms spell out a param message sets
// nothing. A save sent outside a save notification logs the same error whatever its atoms are.
INSTANTIATE_TEST_SUITE_P (OtherSelectors, PatchMessageProtocol, testing::Values (
    ProtocolCase { "hello",  {},                          { "tarvelin unknow message : hello" }, untouched },
    ProtocolCase { "hello",  { 1.0f, "x" },               { "tarvelin unknow message : hello" }, untouched },
    ProtocolCase { "Param",  { "set", 1.0f, 1.0f },       { "tarvelin unknow message : Param" }, untouched },
    ProtocolCase { "float",  { 1.0f },                    {}, untouched },
    ProtocolCase { "bang",   {},                          {}, untouched },
    ProtocolCase { "symbol", { "param" },                 {}, untouched },
    ProtocolCase { "list",   { "param", "set", 1.0f, 1.0f }, {}, untouched },
    ProtocolCase { "save",   {},                          { "tarvelin save method should be called after plugin save notification." }, untouched },
    ProtocolCase { "save",   { 1.0f, "foo" },             { "tarvelin save method should be called after plugin save notification." }, untouched }));

//==============================================================================
TEST_F (PatchMessages, TheHostIsToldTheValueSetBeforeItIsSnapped)
{
    // The patch counts parameters from 1 and the host from 0, so the patch's 2, 3 and 4 arrive as
    // 1, 2 and 3. For the last one the host hears 0.6, while the parameter itself then reads 0.5,
    // the nearest of its steps.
    sendFromPatch ("param", { "set", 2.0f, 0.5f });
    sendFromPatch ("param", { "set", 3.0f, 2.5f });
    sendFromPatch ("param", { "set", 4.0f, 0.6f });

    EXPECT_EQ (host.events, (HostEvents { { HostEvent::value, 1, 0.5f },
                                          { HostEvent::value, 2, 0.25f },
                                          { HostEvent::value, 3, 0.6f } }));
    EXPECT_EQ (values(), (Values { 0.0f, 0.5f, 0.25f, 0.5f }));
}

// One message for each kind of fault: index, argument and method name. All are refused before the
// host is notified, so not even an event with an unchanged value may appear.
TEST_F (PatchMessages, FaultySetsTellTheHostNothing)
{
    sendFromPatch ("param", { "set", 0.0f, 1.0f });
    sendFromPatch ("param", { "set", 1.0f, "foo" });
    sendFromPatch ("param", { "reset", 1.0f });

    EXPECT_EQ (host.events, HostEvents {});
}

// Both values have to reach the host separately and between the begin and the end. An open gesture
// neither blocks a set nor merges two of them.
TEST_F (PatchMessages, SetWorksInsideAGesture)
{
    sendFromPatch ("param", { "change", 1.0f, 1.0f });
    sendFromPatch ("param", { "set", 1.0f, 0.25f });
    sendFromPatch ("param", { "set", 1.0f, 0.75f });
    sendFromPatch ("param", { "change", 1.0f, 0.0f });

    EXPECT_EQ (takeErrors(), Texts {});
    EXPECT_EQ (host.events, (HostEvents { { HostEvent::begin, 0 },
                                          { HostEvent::value, 0, 0.25f },
                                          { HostEvent::value, 0, 0.75f },
                                          { HostEvent::end, 0 } }));
}

//==============================================================================
// With a message thread, this one, what the patch does in a block waits for it.
namespace
{
    class PatchMessagesInABlock : public PatchMessages
    {
    protected:
        void playBlock()
        {
            // As many samples as the tests announce in prepareToPlay, so playing this block
            // doesn't make the latency grow.
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
        }

        // Lets the message thread work until the host has heard enough, for a minute at most.
        template <typename Enough>
        void dispatchUntil (Enough&& enough)
        {
            // Dispatches in slices of 5 ms and asks again after each one, so more may have been
            // delivered than the condition asked for. Running out of time is not reported here:
            // the expectations after the call have to notice it.
            const auto end = juce::Time::getMillisecondCounter() + 60000;

            while (! enough() && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        // The last value the host heard for the parameter at that index.
        std::optional<float> lastValueHeard (int index) const
        {
            // Stays empty if the host heard no value for that parameter, so that silence can't be
            // taken for a value of 0.
            std::optional<float> heard;

            for (const auto& event : host.events)
                if (event.kind == HostEvent::value && event.index == index)
                    heard = event.newValue;

            return heard;
        }

        bool heard (const HostEvent& wanted) const
        {
            return std::find (host.events.begin(), host.events.end(), wanted) != host.events.end();
        }

        // Makes the thread that builds the fixture the message thread and keeps the message
        // manager alive through SetUp, the test and TearDown. Plug-ins held by a derived fixture
        // are destroyed before it.
        const juce::ScopedJuceInitialiser_GUI runtime;
    };
}

TEST_F (PatchMessagesInABlock, AGestureReachesTheHostOnTheMessageThreadInOrder)
{
    processor->prepareToPlay (48000, 64);

    for (const auto& atoms : std::vector<Atoms> { { "change", 1.0f, 1.0f }, { "set", 1.0f, 0.25f },
                                                  { "set", 1.0f, 0.75f }, { "change", 1.0f, 0.0f } })
        processor->sendMessage ("relay", "param", atoms);

    playBlock();

    // Nothing has been dispatched since the block, so the host can't have heard anything, though
    // the parameter already holds the last value set, 0.75.
    EXPECT_EQ (host.events, HostEvents {});
    EXPECT_EQ (values(), (Values { 0.75f, 0.0f, 0.0f, 0.0f }));   // the patch hears it on the next block

    // Waits for at least four events and not for exactly four, so that a surplus ends the wait and
    // then fails the comparison below.
    dispatchUntil ([this] { return host.events.size() >= 4; });

    EXPECT_EQ (takeErrors(), Texts {});
    EXPECT_EQ (host.events, (HostEvents { { HostEvent::begin, 0 },
                                          { HostEvent::value, 0, 0.25f },
                                          { HostEvent::value, 0, 0.75f },
                                          { HostEvent::end, 0 } }));
}

// A block the block delay can't serve makes it grow: the host hears of the new
// latency and the console tells it on the message thread, offline at once.
struct GrownDelayCase
{
    const char* name;
    bool offline;
};

// gtest finds this function by argument-dependent lookup, so it has to stay in the namespace of
// the type it prints.
void PrintTo (const GrownDelayCase& c, std::ostream* os) { *os << c.name; }

class GrownDelay : public PatchMessagesInABlock, public testing::WithParamInterface<GrownDelayCase> {};

// Announces blocks of 64 samples and then plays one of 100. In real time the block must leave both
// the latency and the console as they were until messages are dispatched. Offline there is no
// dispatching at all, so processBlock must have done both by the time it returns.
TEST_P (GrownDelay, IsToldOffTheAudioThread)
{
    processor->setNonRealtime (GetParam().offline);
    processor->prepareToPlay (48000, 64);
    ASSERT_EQ (processor->getLatencySamples(), 0);
    // Empties the console of what preparing may have logged, because the comparisons below look at
    // every level and not just at errors.
    takeConsole();

    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    if (! GetParam().offline)
    {
        EXPECT_EQ (processor->getLatencySamples(), 0);
        EXPECT_EQ (takeConsole (TarvelinConsoleLevel::all), Texts {});
        dispatchUntil ([this] { return processor->getLatencySamples() != 0; });
    }

    EXPECT_EQ (processor->getLatencySamples(), 63);
    EXPECT_EQ (takeConsole (TarvelinConsoleLevel::all),
               Texts { "DSP block size changed to 100 samples, implying a delay of 63 samples." });
}

// The last argument generates the test names. gtest wants them unique and made of letters, digits
// and underscores, which limits what a case may be called.
INSTANTIATE_TEST_SUITE_P (Modes, GrownDelay, testing::Values (
    GrownDelayCase { "RealTime", false },
    GrownDelayCase { "Offline",  true }),
    nameOf<GrownDelayCase>);

// The message thread away while the patch sets more values than wait: the
// gesture still ends, and the host then hears the values the plug-in has.
TEST_F (PatchMessagesInABlock, ValuesThatFindNoRoomGiveWayToTheGestureAndComeBackAsTheLastOnes)
{
    processor->prepareToPlay (48000, 64);
    processor->sendMessage ("relay", "param", { "change", 1.0f, 1.0f });
    // 100 values more than the notifier can hold. No message is dispatched until all are sent, so
    // some of them are bound to find no room.
    const int numValues = (int) TarvelinHostNotifier::capacity + 100;

    for (int i = 1; i <= numValues; ++i)
    {
        // The values rise in even steps, and the last one is numValues / numValues, exactly 1.
        // That makes the final value recognisable and lets the test compare it without a
        // tolerance.
        processor->sendMessage ("relay", "param", { "set", 1.0f, (float) i / (float) numValues });

        // Hands the messages over in batches of 100. What is left after the last full batch goes
        // out with the end of the gesture in the block after the loop.
        if (i % 100 == 0)
            playBlock();
    }

    processor->sendMessage ("relay", "param", { "change", 1.0f, 0.0f });
    playBlock();

    const HostEvent end { HostEvent::end, 0 };
    // Waits for both, as the test makes no claim about which comes first: the end of the gesture
    // or the value that had to be told later.
    dispatchUntil ([&] { return heard (end) && lastValueHeard (0) == 1.0f; });

    EXPECT_EQ (takeErrors(), Texts {});
    ASSERT_FALSE (host.events.empty());
    EXPECT_EQ (host.events.front(), (HostEvent { HostEvent::begin, 0 }));
    EXPECT_TRUE (heard (end));
    EXPECT_EQ (lastValueHeard (0), 1.0f);
    // Fewer events than values sent, even with the begin and the end counted in, shows that values
    // really were left out and the case under test was reached.
    EXPECT_LT (host.events.size(), (size_t) numValues);
}

//==============================================================================
// Hosts do anything when told of a change: here, while the first of two
// plug-ins tells of its gesture or of its new latency, the host deletes one of
// them or makes another. JUCE holds a parameter's lock while it tells of its
// gestures and values, so a host can only delete that parameter's plug-in
// there from another thread; it tells of a latency under no lock.
namespace
{
    enum class Told { gesture, latency };

    // Runs the host's action when it first hears of what it waits for.
    class ActingHost : public HostRecorder
    {
    public:
        // Records the event before acting, so the begin is counted even when the action deletes a
        // plug-in.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
        {
            HostRecorder::audioProcessorParameterChangeGestureBegin (p, index);

            if (actOn == Told::gesture)
                act();
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (actOn == Told::latency && details.latencyChanged)
                act();
        }

        Told actOn = Told::gesture;
        std::function<void()> action;

    private:
        void act()
        {
            // Empties the member before the call, so the action runs once even if the host is told
            // again meanwhile, and the local copy keeps the function alive while it runs. The test
            // also reads the empty member as the sign that the host was told.
            if (auto once = std::exchange (action, nullptr))
                once();
        }
    };

    // The case takes a reference to the fixture and the fixture takes the case as its parameter
    // type, so one of them has to be declared ahead.
    class HostCallbacks;

    struct HostCallbackCase
    {
        std::string name;
        Told actOn;
        std::function<void (HostCallbacks&)> action;
        // A plug-in told in full makes 3 events: begin, value and end. 0 means that it was deleted
        // before the host heard anything of it.
        size_t eventsHeardByFirst, eventsHeardBySecond;
    };

    class HostCallbacks : public PatchMessagesInABlock, public testing::WithParamInterface<HostCallbackCase>
    {
    public:
        /*  Each plug-in opens a gesture, sets a value and ends it inside a
            block; one of 100 samples and 1 channel also makes the latency grow
            and leaves a fault for the console, told after the latency.
        */
        std::unique_ptr<TarvelinAudioProcessor> makePlugIn (ActingHost& listener, int blockSize = 64, int numChannels = 2)
        {
            // Returns with the notifications still queued, since nothing here runs the dispatch
            // loop. That is how two plug-ins can both be waiting when the test begins to dispatch.
            auto plugIn = std::make_unique<TarvelinAudioProcessor> (*environment);
            plugIn->addListener (&listener);
            plugIn->prepareToPlay (48000, 64);
            playInBlock (*plugIn, { { "change", 1.0f, 1.0f }, { "set", 1.0f, 0.5f }, { "change", 1.0f, 0.0f } },
                         blockSize, numChannels);
            return plugIn;
        }

        void playInBlock (TarvelinAudioProcessor& plugIn, const std::vector<Atoms>& paramMessages,
                          int blockSize = 64, int numChannels = 2)
        {
            for (const auto& atoms : paramMessages)
                plugIn.sendMessage ("relay", "param", atoms);

            juce::AudioBuffer<float> buffer (numChannels, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            plugIn.processBlock (buffer, midi);
        }

        // One more round of deliveries, seen through a plug-in that stayed: it
        // would find whatever went and was still told.
        bool deliverOnceMore()
        {
            // At least one of the two has to be left, or there is nothing to play through. The
            // single value sent must add exactly one event to those its host already has; the wait
            // ends at the first new event, and a second one makes the result false.
            auto& plugIn = first != nullptr ? *first : *second;
            auto& toldHost = first != nullptr ? firstHost : secondHost;
            const auto heard = toldHost.events.size();
            playInBlock (plugIn, { { "set", 1.0f, 0.25f } });
            dispatchUntil ([&] { return toldHost.events.size() > heard; });
            return toldHost.events.size() == heard + 1;
        }

        // Members are destroyed in reverse order, so the plug-ins go before the hosts they point
        // to as listeners. The thread must be joined before the fixture ends, because destroying a
        // joinable std::thread terminates the program. The flag is atomic because that thread sets
        // it while the dispatch loop reads it.
        ActingHost firstHost, secondHost, thirdHost;
        std::unique_ptr<TarvelinAudioProcessor> first, second, third;
        std::thread deleting;
        std::atomic<bool> deleted { false };
    };

    void PrintTo (const HostCallbackCase& c, std::ostream* os) { *os << c.name; }
}

// Whatever goes is told nothing more, the others are told all; nothing waits forever.
TEST_P (HostCallbacks, MayDeleteOrMakePlugInsWhileTold)
{
    const bool byLatency = GetParam().actOn == Told::latency;
    first = makePlugIn (firstHost, byLatency ? 100 : 64, byLatency ? 1 : 2);
    second = makePlugIn (secondHost);
    // Set after both plug-ins are made, so that nothing the host hears while they are built and
    // prepared can set off the action early.
    firstHost.actOn = GetParam().actOn;
    firstHost.action = [this] { GetParam().action (*this); };

    dispatchUntil ([this]
    {
        // The action has run, both hosts have heard their share and a deletion on another thread,
        // if there is one, has finished. The loop must go on dispatching until then, as the other
        // plug-in still has events to deliver.
        return firstHost.action == nullptr
            && firstHost.events.size() >= GetParam().eventsHeardByFirst
            && secondHost.events.size() >= GetParam().eventsHeardBySecond
            && (! deleting.joinable() || deleted);
    });

    // The thread is joined here and not in the action: JUCE holds the parameter's lock during the
    // gesture callback, so waiting there for a deletion that needs the lock would deadlock.
    if (deleting.joinable())
        deleting.join();

    EXPECT_EQ (firstHost.action, nullptr) << "the host was never told";
    // The wait accepts more events than expected, but these two comparisons don't: an event told
    // after a deletion would raise a count.
    EXPECT_EQ (firstHost.events.size(), GetParam().eventsHeardByFirst);
    EXPECT_EQ (secondHost.events.size(), GetParam().eventsHeardBySecond);
    EXPECT_TRUE (deliverOnceMore());
}

// In the first row the second plug-in goes while the first is telling of its gesture, so its own 3
// events must not be told. In the latency row the first plug-in still makes 3 events, which means
// that its gesture and value are told before its latency. The third plug-in has a host of its own,
// so its events don't enter the two counts.
INSTANTIATE_TEST_SUITE_P (Host, HostCallbacks, testing::Values (
    HostCallbackCase { "DeletingTheOther", Told::gesture, [] (HostCallbacks& callbacks) { callbacks.second.reset(); }, 3, 0 },
    HostCallbackCase { "DeletingTheOneToldOfItsLatency", Told::latency, [] (HostCallbacks& callbacks) { callbacks.first.reset(); }, 3, 3 },
    HostCallbackCase { "DeletingTheOneToldFromAnotherThread", Told::gesture,
                       [] (HostCallbacks& callbacks)
                       {
                           // Moving the pointer into the thread's function leaves first null at
                           // once on the message thread, so the two threads don't share it and
                           // deliverOnceMore turns to the second plug-in.
                           callbacks.deleting = std::thread ([&callbacks, doomed = std::move (callbacks.first)]() mutable
                           {
                               doomed.reset();
                               // Set after reset has returned, so the flag means that the
                               // destructor is done and not just begun.
                               callbacks.deleted = true;
                           });
                       }, 3, 3 },
    HostCallbackCase { "MakingAThird", Told::gesture, [] (HostCallbacks& callbacks) { callbacks.third = callbacks.makePlugIn (callbacks.thirdHost); }, 3, 3 }),
    nameOf<HostCallbackCase>);

//==============================================================================
// A series of "param change" messages: the errors and the gestures the host sees.
namespace
{
    struct GestureCase
    {
        std::vector<Atoms> messages;
        Texts errors;
        HostEvents events;
    };

    std::ostream& operator<< (std::ostream& stream, const GestureCase& gestureCase)
    {
        for (const auto& atoms : gestureCase.messages)
            stream << "param" << atoms << ';';

        return stream;
    }

    class PatchGestures : public PatchMessages, public testing::WithParamInterface<GestureCase> {};

    // The 32-bit float epsilon, 2 to the power -23.
    constexpr float epsilon = 1.1920928955078125e-7f;

    // The patch's parameter 3 is index 2 for the host.
    const HostEvent begin3 { HostEvent::begin, 2 };
    const HostEvent end3 { HostEvent::end, 2 };
    const std::string extra = "tarvelin parameter change method extra arguments";
}

TEST_P (PatchGestures, OpenAndCloseOncePerParameter)
{
    for (const auto& atoms : GetParam().messages)
        sendFromPatch ("param", atoms);

    EXPECT_EQ (takeErrors(), GetParam().errors);
    EXPECT_EQ (host.events, GetParam().events);
    // Opening and closing gestures must leave the parameters alone, whatever number came with the
    // change.
    EXPECT_EQ (values(), untouched);
}

// A number above epsilon opens the gesture and anything else closes it: 1.2e-7 opens, while
// epsilon itself, 1e-7 and -1 close. The index is truncated, so 3.7 and 3.2 both mean parameter 3
// and the second begin is refused. Extra arguments are reported when the change itself works; on a
// repeated begin only "already started" is logged. Gestures are tracked for each parameter, so 1
// can open while 3 is still open.
INSTANTIATE_TEST_SUITE_P (Change, PatchGestures, testing::Values (
    GestureCase { { { "change", 3.0f, 1.0f } },                                   {}, { begin3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 0.0f } },          {}, { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 1.0f } },
                  { "tarvelin parameter change 3 already started" },               { begin3 } },
    GestureCase { { { "change", 3.0f, 0.0f } },  { "tarvelin parameter change 3 not started" }, {} },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 0.0f }, { "change", 3.0f, 0.0f } },
                  { "tarvelin parameter change 3 not started" },                   { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 0.0000001f } },    {}, { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, epsilon } },       {}, { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, -1.0f } },         {}, { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.2e-7f } },                                 {}, { begin3 } },
    GestureCase { { { "change", 3.0f, 0.5f }, { "change", 3.0f, 2.0f } },
                  { "tarvelin parameter change 3 already started" },               { begin3 } },
    GestureCase { { { "change", 3.7f, 1.0f }, { "change", 3.2f, 1.0f } },
                  { "tarvelin parameter change 3 already started" },               { begin3 } },
    GestureCase { { { "change", 3.0f, 1.0f, 7.0f } },                              { extra }, { begin3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 0.0f, "x" } },     { extra }, { begin3, end3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 3.0f, 1.0f, 7.0f } },
                  { "tarvelin parameter change 3 already started" },               { begin3 } },
    GestureCase { { { "change", 3.0f, 1.0f }, { "change", 1.0f, 1.0f }, { "change", 3.0f, 0.0f } },
                  {}, { begin3, { HostEvent::begin, 0 }, end3 } }));

//==============================================================================
// One panel message: the requests it queues for the editor and the errors.
namespace
{
    struct PanelCase
    {
        std::string selector;
        Atoms atoms;
        Requests requests;
        Texts errors;
    };

    std::ostream& operator<< (std::ostream& stream, const PanelCase& panelCase)
    {
        return stream << panelCase.selector << panelCase.atoms;
    }

    class PatchPanels : public PatchMessages, public testing::WithParamInterface<PanelCase> {};
}

TEST_P (PatchPanels, QueueARequestForTheEditor)
{
    sendFromPatch (GetParam().selector, GetParam().atoms);

    EXPECT_EQ (takePanelRequests(), GetParam().requests);
    EXPECT_EQ (takeErrors(), GetParam().errors);
}

// The first atom, if there is one, has to be a symbol. With a number there, nothing is queued and
// nothing is logged, even if a symbol follows. Atoms after the first are reported as extra, but
// the request is still queued with the first one.
INSTANTIATE_TEST_SUITE_P (Panels, PatchPanels, testing::Values (
    PanelCase { "openpanel", {},                   { { "openpanel", "" } },           {} },
    PanelCase { "savepanel", {},                   { { "savepanel", "" } },           {} },
    PanelCase { "openpanel", { "/tmp/a.wav" },     { { "openpanel", "/tmp/a.wav" } }, {} },
    PanelCase { "openpanel", { 5.0f },             {},                                {} },
    PanelCase { "savepanel", { 5.0f, "a" },        {},                                {} },
    PanelCase { "savepanel", { "a", "b" },         { { "savepanel", "a" } },  { "tarvelin savepanel method extra arguments" } },
    PanelCase { "openpanel", { "a", 1.0f },        { { "openpanel", "a" } },  { "tarvelin openpanel method extra arguments" } }));

// Both kinds of request have to share one order, so the savepanel must come out between the two
// openpanels.
TEST_F (PatchMessages, PanelRequestsComeOutInTheirOrder)
{
    sendFromPatch ("openpanel", { "first" });
    sendFromPatch ("savepanel", {});
    sendFromPatch ("openpanel", { "third" });

    EXPECT_EQ (takePanelRequests(), (Requests { { "openpanel", "first" }, { "savepanel", "" }, { "openpanel", "third" } }));
}

TEST_F (PatchMessages, PanelRequestsBeyond127AreDroppedSilently)
{
    Requests expected;

    for (int i = 0; i < 130; ++i)
    {
        const auto location = "file" + std::to_string (i);
        sendFromPatch ("openpanel", { location });

        // Numbers 0 to 126 are expected back and 127 to 129 are lost: a full queue refuses the
        // newest requests and keeps the oldest. The number in each location shows which ones were
        // kept.
        if (i < 127)
            expected.push_back ({ "openpanel", location });
    }

    EXPECT_EQ (takePanelRequests(), expected);
    EXPECT_EQ (takeErrors(), Texts {});

    // Taking the requests makes room again.
    sendFromPatch ("savepanel", { "again" });
    EXPECT_EQ (takePanelRequests(), (Requests { { "savepanel", "again" } }));
}
