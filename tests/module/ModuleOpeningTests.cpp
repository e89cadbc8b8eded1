// The patch opens once per plug-in instance, at the rate the host runs it,
// whatever the host does before it first prepares; a host that only creates
// the plug-in, asks what it is and destroys it (a scan) opens no patch.

#include "ModuleFixture.h"

#include <functional>

namespace
{
    // Opened.pd prints "rate: N" when it loads, "load: V" for a state, "program: N"
    // for a program, and sets the gain (left) to 0.5 when it loads; its state is
    // the right channel's gain, which a program N sets to N / 8.
    int countLinesStartingWith (const HostedPlugin& plugin, const juce::String& start)
    {
        int count = 0;

        for (const auto& message : plugin.readConsole())
            count += message.text.startsWith (start) ? 1 : 0;

        return count;
    }

    struct OpeningCase
    {
        std::string name;
        std::function<void (juce::AudioPluginInstance&, const juce::MemoryBlock& savedState)> before;
        float left, right;                 // the gains the patch plays with
        int loads, programs;               // what reached the patch on "load" and "program"
        bool opensAtTheHostsRate = true;   // else at the rate the plug-in was made with
    };

    void PrintTo (const OpeningCase& c, std::ostream* os)  { *os << c.name; }

    // The state: gain 1.5, and 0.25 kept by the patch (program 2's, not program 1's).
    void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());
    }

    void save (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock ignored;
        instance.getStateInformation (ignored);
    }

    // The patch hears "program 1", the program the host shows, as it loads,
    // unless the host chose another before any state.
    const OpeningCase openingCases[] =
    {
        { "NothingGiven",      [] (auto&, auto&) {},                                                    0.5f, 0.125f, 0, 1 },
        { "State",             [] (auto& i, auto& s) { restore (i, s); },                               1.5f, 0.25f,  1, 1 },
        { "StateThenProgram",  [] (auto& i, auto& s) { restore (i, s); i.setCurrentProgram (1); },      1.5f, 0.25f,  1, 2 },
        { "ProgramThenState",  [] (auto& i, auto& s) { i.setCurrentProgram (1); restore (i, s); },      1.5f, 0.25f,  1, 1 },
        { "Parameter",         [] (auto& i, auto&) { i.getParameters()[0]->setValue (0.25f); },         0.5f, 0.125f, 0, 1 },
        { "ParameterMoved",    [] (auto& i, auto&) { i.getParameters()[0]->setValue (0.875f); },        1.75f, 0.125f, 0, 1 },
        { "StateThenSave",     [] (auto& i, auto& s) { restore (i, s); save (i); },                     1.5f, 0.25f,  1, 1 },
        { "SaveThenState",     [] (auto& i, auto& s) { save (i); restore (i, s); save (i); },           1.5f, 0.25f,  1, 1 },
        // The patch's state depends on the program: the save needs the open patch.
        { "ProgramThenSave",   [] (auto& i, auto&) { i.setCurrentProgram (1); save (i); },              0.5f, 0.25f,  0, 1, false },
    };

    struct Order
    {
        OpeningCase opening;
        double sampleRate;
    };

    void PrintTo (const Order& o, std::ostream* os)  { *os << o.opening.name << " at " << (int) o.sampleRate; }
}

class ModuleOpening  : public ModuleFixture,
                       public testing::WithParamInterface<Order>
{
protected:
    juce::MemoryBlock saveState (const PluginBundle& bundle)
    {
        juce::MemoryBlock state;
        const auto saving = load (bundle);
        saving->getInstance().setCurrentProgram (1);
        saving->getInstance().getParameters()[0]->setValue (0.75f);
        saving->getInstance().getStateInformation (state);
        return state;
    }
};

TEST_P (ModuleOpening, LoadsOnceAndHearsWhatTheHostGaveOnce)
{
    const auto& [c, rate] = GetParam();
    const auto bundle = makeBundle ("Opened", "Opened");
    const auto state = saveState (bundle);
    const auto plugin = load (bundle);
    ASSERT_NE (plugin, nullptr);
    c.before (plugin->getInstance(), state);

    const auto input = makeNoise (2, 1024);
    OfflineRenderer renderer (*plugin, { rate, { 64 }, {} });
    const auto played = renderer.render (input, {}).audio;
    renderer.render (input, {});   // a preparation again opens nothing

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ (played.getSample (0, i), input.getSample (0, i) * c.left) << "sample " << i;
        ASSERT_EQ (played.getSample (1, i), input.getSample (1, i) * c.right) << "sample " << i;
    }

    EXPECT_EQ (countLinesStartingWith (*plugin, "rate: "), 1);
    EXPECT_EQ (countLinesStartingWith (*plugin, "rate: " + juce::String (c.opensAtTheHostsRate ? (int) rate : 44100)), 1);
    EXPECT_EQ (countLinesStartingWith (*plugin, "load: "), c.loads);
    EXPECT_EQ (countLinesStartingWith (*plugin, "program: "), c.programs);
}

static std::vector<Order> everyOrderAtEveryRate()
{
    std::vector<Order> orders;

    for (const auto& c : openingCases)
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            orders.push_back ({ c, rate });

    return orders;
}

INSTANTIATE_TEST_SUITE_P (HostOrders, ModuleOpening, testing::ValuesIn (everyOrderAtEveryRate()),
                          [] (const auto& info) { return info.param.opening.name + "At" + std::to_string ((int) info.param.sampleRate); });

// What a scan asks comes from the configuration: the patch is never opened, so
// nothing it prints on loading, on "channels" or on "load" is in the console.
TEST_F (ModuleFixture, AScanOpensNoPatch)
{
    const auto plugin = loadFixture ("Opened");
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    EXPECT_EQ (instance.getName(), "Opened");
    EXPECT_EQ (instance.getParameters()[0]->getName (100), "Gain");
    EXPECT_EQ (instance.getNumPrograms(), 2);
    EXPECT_EQ (instance.getProgramName (1), "Second");
    EXPECT_EQ (instance.getBusCount (true), 1);
    EXPECT_EQ (instance.getChannelCountOfBus (false, 0), 2);
    save (instance);

    EXPECT_EQ (countLinesStartingWith (*plugin, "rate: "), 0);
    EXPECT_EQ (countLinesStartingWith (*plugin, "load: "), 0);
    EXPECT_EQ (countLinesStartingWith (*plugin, "program: "), 0);
}
