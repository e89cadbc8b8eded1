// The parameters JUCE's VST3 wrapper makes to stand for MIDI controllers: a
// plug-in made by `tarvelin new` has them only when it takes MIDI, and the
// effect module without them keeps the parameter IDs of effects made before
// it existed, so that a host's saved project still restores.

#include "ModuleFixture.h"

namespace
{
    constexpr int standInsWithMidi = 16 * 130;   // 128 controllers, channel pressure and pitch bend on each channel

    int countMidiControllerStandIns (const juce::AudioPluginInstance& instance)
    {
        int count = 0;

        for (const auto* parameter : instance.getParameters())
            count += parameter->getName (100).startsWith ("MIDI CC ") ? 1 : 0;

        return count;
    }

    juce::StringArray readParameterIds (const juce::AudioPluginInstance& instance)
    {
        juce::StringArray ids;

        for (auto* parameter : instance.getParameters())
            if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter))
                if (! parameter->getName (100).startsWith ("MIDI CC "))
                    ids.add (parameter->getName (100) + " " + hosted->getParameterID());

        return ids;
    }

    struct MidiCase
    {
        std::string name;
        std::string configuration;   // after the code and the compatibility
        int standIns;
    };

    void PrintTo (const MidiCase& c, std::ostream* os)  { *os << c.name; }
}

class ModuleMidiControllers  : public ModuleFixture,
                               public testing::WithParamInterface<MidiCase> {};

TEST_P (ModuleMidiControllers, StandInOnlyWhenThePlugInTakesMidi)
{
    const auto configuration = folder.getChildFile ("Made.txt");
    ASSERT_TRUE (configuration.replaceWithText ("code Made\ncompatibility 1.0.3\n" + GetParam().configuration
                                                + "param -name Gain -min 0 -max 2 -default 1\n"));
    const auto run = runTool ({ "new", "Made", "--patch", getFixtureFile ("Through.pd").getFullPathName(),
                                "--config", configuration.getFullPathName(), "--into", folder.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto plugin = load (PluginBundle (folder.getChildFile ("Made.vst3")));
    ASSERT_NE (plugin, nullptr);
    const auto& instance = plugin->getInstance();

    EXPECT_EQ (countMidiControllerStandIns (instance), GetParam().standIns);
    EXPECT_EQ (instance.getParameters().size(), GetParam().standIns + 2);   // Gain and Bypass
    EXPECT_EQ (instance.getParameters()[0]->getName (100), "Gain");
}

INSTANTIATE_TEST_SUITE_P (Configurations, ModuleMidiControllers, testing::Values (
    MidiCase { "EffectWithoutMidi", "type effect\n", 0 },
    MidiCase { "EffectWithMidiOff", "type effect\nmidiin 0\n", 0 },
    MidiCase { "EffectWithMidi", "type effect\nmidiin 1\n", standInsWithMidi },
    MidiCase { "EffectWithMidiTrue", "type effect\nmidiin true\n", standInsWithMidi },
    MidiCase { "Instrument", "type instrument\n", standInsWithMidi },
    MidiCase { "InstrumentWithMidi", "type instrument\nmidiin 1\n", standInsWithMidi }),
    [] (const auto& info) { return info.param.name; });

// Every effect was made from the effect module before: the same plug-in made
// from the audio effect module has the same parameter IDs and takes its state.
TEST_F (ModuleFixture, AnEffectMadeBeforeWithoutMidiRestoresInTheModuleWithoutControllers)
{
    const auto before = folder.getChildFile ("before");
    const auto now = folder.getChildFile ("now");
    ASSERT_TRUE (before.createDirectory().wasOk() && now.createDirectory().wasOk());
    ASSERT_TRUE (PluginBundle::create ("Through", getSources ("Through"), before, false).wasOk());
    ASSERT_TRUE (PluginBundle::create ("Through", getSources ("Through", juce::File (TARVELIN_BUILT_AUDIO_EFFECT)), now, false).wasOk());

    juce::MemoryBlock state;
    juce::StringArray idsBefore;

    {
        const auto saved = load (PluginBundle (before.getChildFile ("Through.vst3")));
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (countMidiControllerStandIns (saved->getInstance()), standInsWithMidi);
        saved->playSilentBlock();
        saved->getInstance().getParameters()[0]->setValue (0.75f);
        saved->getInstance().getStateInformation (state);
        idsBefore = readParameterIds (saved->getInstance());
    }

    const auto restored = load (PluginBundle (now.getChildFile ("Through.vst3")));
    ASSERT_NE (restored, nullptr);
    auto& instance = restored->getInstance();
    EXPECT_EQ (countMidiControllerStandIns (instance), 0);
    EXPECT_EQ (readParameterIds (instance), idsBefore);
    EXPECT_GE (idsBefore.size(), 3);   // Gain, Level, Bypass and Program

    instance.setStateInformation (state.getData(), (int) state.getSize());
    restored->playSilentBlock();

    EXPECT_EQ (instance.getParameters()[0]->getCurrentValueAsText(), "1.5");
    EXPECT_TRUE (consoleHas (*restored, "Normal", "load: list foo 42"));
}
