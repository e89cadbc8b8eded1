#pragma once

#include "NamedCases.h"
#include "editor/TarvLookAndFeel.h"

#include <gtest/gtest.h>

// JUCE's GUI classes need it; the look and feel is installed as the editor does,
// before anything takes its colours from it.
class LookAndFeelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&TarvLookAndFeel::getInstance());
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    TarvLookAndFeel& lookAndFeel = TarvLookAndFeel::getInstance();
};
