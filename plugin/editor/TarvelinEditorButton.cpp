/*
 * Shows a flower made of two stacked images as a button and runs the window that a click opens.
 * The button's state changes the opacity of the petals alone. A click either fills the window with
 * new tabs and puts it on the desktop, or raises it when it is already showing. The window owns
 * its tabs, which last until the next opening or the button's end.
 */
#include "TarvelinEditorButton.h"
#include "AboutPatch.h"
#include "AboutTarvelin.h"
#include "ConsoleButton.h"
#include "PluginEditorConsole.h"
#include "host/TarvelinAudioProcessor.h"

#include "BinaryData.h"

#include <memory>

namespace
{
    constexpr int flowerSize = 18;
    constexpr int flowerInset = 3;
    constexpr int tabBarDepth = 24;
    const juce::Rectangle<int> windowContentBounds { 0, 0, 300, 370 };
}

TarvelinEditorButton::TarvelinEditorButton (TarvelinAudioProcessor& processorToUse)
    : juce::Button ("TarvelinButton"),
      processor (processorToUse)
{
    setClickingTogglesState (false);
    setAlwaysOnTop (true);

    const juce::Rectangle<float> area (0.0f, 0.0f, (float) flowerSize, (float) flowerSize);
    showStretched (center, juce::ImageCache::getFromMemory (BinaryData::flower_center_png, BinaryData::flower_center_pngSize), area);
    showStretched (petals, juce::ImageCache::getFromMemory (BinaryData::flower_petals_png, BinaryData::flower_petals_pngSize), area);

    // Keeps the centre above the petals, which go in at the back; both images fill the same 18
    // pixel square.
    center.setAlwaysOnTop (true);
    addAndMakeVisible (center);
    addAndMakeVisible (petals, 0);
    makeSilhouette (petals);

    setBounds (flowerInset, flowerInset, flowerSize, flowerSize);
}

// Empty because the two child images do the drawing, but juce::Button requires the method.
void TarvelinEditorButton::paintButton (juce::Graphics&, bool, bool)
{
}

void TarvelinEditorButton::buttonStateChanged()
{
    petals.setAlpha (getSilhouetteAlpha (getState()));
}

void TarvelinEditorButton::clicked()
{
    // A minimised window doesn't count as showing either, so a click then gives it new content.
    if (window.isShowing())
        bringWindowForward();
    else
        openWindow();
}

//==============================================================================
juce::String TarvelinEditorButton::makeTitle() const
{
    const juce::String pluginName (processor.getEnvironment().name);
    const auto trackName = processor.getTrackName();
    // A plug-in "Synth" on a track "Bass" gives "Synth: Bass"; without a track name it is "Synth".
    return trackName.isEmpty() ? pluginName : pluginName + ": " + trackName;
}

void TarvelinEditorButton::openWindow()
{
    auto tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
    tabs->setBounds (windowContentBounds);
    // The last argument makes the tabs delete the panel, so nothing here has to keep the pointer.
    tabs->addTab ("Console", juce::Colours::lightgrey, new PluginEditorConsole (processor), true);
    tabs->addTab (juce::String (processor.getEnvironment().name), juce::Colours::lightgrey, new AboutPatch(), true);
    tabs->addTab ("About Tarvelin", juce::Colours::lightgrey, new AboutTarvelin(), true);
    tabs->setTabBarDepth (tabBarDepth);

    // Replaces the content of an earlier opening: every opening starts afresh.
    window.setContentOwned (tabs.release(), false);
    window.setName (makeTitle());
    window.addToDesktop();
    window.toFront (true);
    window.grabKeyboardFocus();
}

void TarvelinEditorButton::bringWindowForward()
{
    window.toFront (true);
    window.grabKeyboardFocus();

    // A track that lost its name keeps the last title.
    if (processor.getTrackName().isNotEmpty())
        window.setName (makeTitle());
}
