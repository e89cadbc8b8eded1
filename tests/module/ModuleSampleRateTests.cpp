// The patch hears the host's sample rate at load: the module opens it at the
// first preparation's rate, once, and gives it what the host gave before.

#include "EngineRender.h"
#include "ModuleFixture.h"

namespace
{
    int countConsoleLines (const HostedPlugin& plugin, const juce::String& text)
    {
        int count = 0;

        for (const auto& message : plugin.readConsole())
            count += message.text == text ? 1 : 0;

        return count;
    }

    juce::String lastLineStartingWith (const HostedPlugin& plugin, const juce::String& start)
    {
        juce::String last;

        for (const auto& message : plugin.readConsole())
            if (message.text.startsWith (start))
                last = message.text;

        return last;
    }
}

class ModuleSampleRateTest  : public ModuleFixture,
                              public testing::WithParamInterface<double> {};

// The patch builds an FFT window from [samplerate~] when it loads.
TEST_P (ModuleSampleRateTest, AWindowComputedAtLoadIsThePrepareRates)
{
    const auto plugin = loadFixture ("WindowAtLoad");
    ASSERT_NE (plugin, nullptr);
    const auto input = makeNoise (2, 4096);

    OfflineRenderer renderer (*plugin, { GetParam(), { 64 }, {} });
    const auto played = renderer.render (input, {}).audio;

    expectSameRender (played, renderWithEngine (getFixtureFile ("WindowAtLoad.pd"), input, GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Rates, ModuleSampleRateTest, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& info) { return "Hz" + std::to_string ((int) info.param); });

TEST_F (ModuleFixture, WhatTheHostGaveBeforeTheFirstPreparationSurvivesTheRate)
{
    // The patch keeps the program's number / 8 (its state), and sets the gain to 0.5 when it loads.
    // The host restores gain 1.5 and 0.25 kept.
    const auto bundle = makeBundle ("Kept", "Kept");
    juce::MemoryBlock state;

    {
        const auto saving = load (bundle);
        ASSERT_NE (saving, nullptr);
        saving->getInstance().setCurrentProgram (1);
        saving->getInstance().getParameters()[0]->setValue (0.75f);
        saving->getInstance().getStateInformation (state);
    }

    const auto plugin = load (bundle);
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    instance.setStateInformation (state.getData(), (int) state.getSize());

    const auto input = makeNoise (2, 1024);
    const auto played = render (*plugin, input, { 64 }).audio;

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ (played.getSample (0, i), input.getSample (0, i) * 1.5f) << "sample " << i;
        ASSERT_EQ (played.getSample (1, i), input.getSample (1, i) * 0.25f) << "sample " << i;
    }

    EXPECT_EQ (instance.getParameters()[0]->getValue(), 0.75f);
    EXPECT_EQ (lastLineStartingWith (*plugin, "rate: "), "rate: 48000");
    EXPECT_EQ (countConsoleLines (*plugin, "load: 0.25"), 1);    // the state given once, to the patch opened at the host's rate
}

// Later rates reach the running patch: it is not opened again.
TEST_F (ModuleFixture, OnlyTheFirstPreparationOpensThePatch)
{
    const auto plugin = loadFixture ("Kept");
    ASSERT_NE (plugin, nullptr);
    plugin->playSilentBlock (48000.0);
    plugin->playSilentBlock (96000.0);

    EXPECT_EQ (countConsoleLines (*plugin, "rate: 44100"), 0);   // never opened at the rate it was made with
    EXPECT_EQ (countConsoleLines (*plugin, "rate: 48000"), 1);
    EXPECT_EQ (countConsoleLines (*plugin, "rate: 96000"), 0);
}
