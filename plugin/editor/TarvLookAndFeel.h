#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's default font: the embedded DejaVu Sans Mono at height 12,
    made once per module whatever fonts the machine has. Callers take copies,
    with juce::Font::withHeight for other heights.
*/
juce::Font getMonospacedFont();

/** Its bold face, made the same way: Pd draws its labels bold by default. */
juce::Font getMonospacedBoldFont();

/*  One plain, monochrome look in the monospaced font for every component of
    the module. The editor installs the module's instance as JUCE's default
    look and feel and never removes it.
*/
class TarvLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TarvLookAndFeel();

    /** The module's instance, made on first use and kept until the module unloads. */
    static TarvLookAndFeel& getInstance();

    /** Leaves the menu's background unpainted. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    /** The default font at height 13. */
    juce::Font getPopupMenuFont() override;
    /** The default font at the height the tab bar asks for. */
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    /** JUCE's tab, with its text in the default font at half the bar's depth. */
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvLookAndFeel)
};
