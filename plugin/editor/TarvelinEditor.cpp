/*
 * Builds the plug-in's window from the processor's GUI snapshot and keeps it current with a timer.
 * The constructor sizes the window before it fits the background to it, then adds the objects with
 * their labels, and the button. Each tick renews the snapshot before objects and labels read it,
 * and serves waiting requests in between. A rebuild replaces objects and labels and refits the
 * background, while the button and the image stay.
 */
#include "TarvelinEditor.h"
#include "TarvLookAndFeel.h"
#include "host/TarvelinAudioProcessor.h"
#include "configuration/TarvelinPlatform.h"
#include "configuration/TarvelinUtf8.h"

#include <pd/Gui.h>
#include <pd/Patch.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace
{
    constexpr int minimumSide = 100;
    constexpr int fallbackWidth = 400;
    constexpr int fallbackHeight = 300;
    constexpr int refreshPeriodMs = 25;

    // An extent of the graph-on-parent area, or the fallback when there is none.
    int sideFor (int extent, int fallback) noexcept
    {
        // Each side is judged alone: a 60 by 0 area gives a window of 100 by 300, as 60 is raised
        // to the minimum and 0 takes the fallback.
        return extent <= 0 ? fallback : std::max (extent, minimumSide);
    }

    juce::Image readImage (const juce::File& file)
    {
        return file.existsAsFile() ? juce::ImageFileFormat::loadFrom (file) : juce::Image();
    }

    void installLookAndFeel()
    {
        auto& lookAndFeel = TarvLookAndFeel::getInstance();

        // Installing it again would make every window on the desktop redo its look.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }
}

//==============================================================================
const juce::Image& getBackgroundImage (const TarvelinEnvironment& environment)
{
    // A module has one configuration; keying by path keeps other ones apart
    // where several share the process, as in tests.
    static std::map<std::string, juce::Image> images;
    static const juce::Image none;

    if (environment.image.empty())
        return none;

    const auto path = environment.patchDirectory + TarvelinPlatform::pathSeparator + environment.image;
    auto found = images.find (path);

    if (found == images.end())
        found = images.emplace (path, readImage (juce::File (toJuceString (path)))).first;

    // Map entries don't move when others are added, so a reference returned earlier stays good.
    return found->second;
}

//==============================================================================
TarvelinEditor::TarvelinEditor (TarvelinAudioProcessor& processorToUse, FileDialog dialog)
    : juce::AudioProcessorEditor (processorToUse),
      TarvelinEditorInteractionManager (processorToUse, std::move (dialog)),
      processor (processorToUse),
      button (processorToUse)
{
    installLookAndFeel();
    setOpaque (true);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    setSizeFromPatch();
    showBackground();
    createObjects();
    addAndMakeVisible (button);

    startTimer (refreshPeriodMs);
}

TarvelinEditor::~TarvelinEditor()
{
    // No tick may reach a component once the members start going.
    stopTimer();
}

//==============================================================================
void TarvelinEditor::paint (juce::Graphics& g)
{
    // The editor is opaque, so JUCE paints nothing behind it: without this fill, areas that no
    // component covers would show leftovers.
    g.fillAll (juce::Colours::white);

    if (! processor.getEnvironment().runsPatch())
        drawMessage (g, "Plugin Not Valid");
    else if (! processor.getGuiSnapshot().isGraph())
        drawMessage (g, "No Graphical User Interface Available");
}

bool TarvelinEditor::keyPressed (const juce::KeyPress& key)
{
    // The JUCE component and the key manager both declare this method, so the call names the
    // manager's.
    return TarvelinEditorKeyManager::keyPressed (key);
}

bool TarvelinEditor::keyStateChanged (bool isKeyDown)
{
    return TarvelinEditorKeyManager::keyStateChanged (isKeyDown);
}

void TarvelinEditor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    TarvelinEditorKeyManager::modifierKeysChanged (modifiers);
}

// The first tick of an editor made before the patch opened opens it.
void TarvelinEditor::timerCallback()
{
    // Becomes null when the editor is deleted during one of the calls below; after that no member
    // may be touched, not even to finish the tick.
    const SafePointer<TarvelinEditor> stillOpen (this);
    processor.refreshGuiSnapshot();

    if (stillOpen == nullptr)
        return;

    processRequests();

    if (stillOpen == nullptr)
        return;

    for (auto* object : objects)
        object->update();

    for (auto* label : labels)
        label->update();
}

void TarvelinEditor::rebuildFromPatch()
{
    // The arrays own their components, and a deleted JUCE component leaves its parent by itself.
    // Emptying them first keeps createObjects() from adding a second set beside the old one.
    labels.clear();
    objects.clear();
    setSizeFromPatch();
    background.setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    createObjects();
    button.toFront (false);
    // The new patch may have the same size yet need another message, or none, and setting an
    // unchanged size causes no repaint.
    repaint();
}

//==============================================================================
void TarvelinEditor::setSizeFromPatch()
{
    const auto bounds = processor.getGuiSnapshot().getPatchBounds();
    setSize (sideFor (bounds.getWidth(), fallbackWidth), sideFor (bounds.getHeight(), fallbackHeight));
}

void TarvelinEditor::showBackground()
{
    const auto& environment = processor.getEnvironment();
    const auto& image = getBackgroundImage (environment);

    if (image.isValid())
    {
        background.setImage (image);
        background.setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (background, 0);
    }
    else if (! environment.image.empty())
    {
        // The cache also keeps a failed read, so each new editor logs this again without another
        // look at the disk. An unset option logs nothing.
        processor.addMessage (TarvelinConsoleLevel::error,
                              "background image " + environment.image + " is invalid or doesn't exist.");
    }
}

void TarvelinEditor::createObjects()
{
    // Each label lies over its object, under the objects that follow it.
    for (const auto& gui : processor.getGuiSnapshot().getGuis())
    {
        if (auto* object = objects.add (PluginEditorObject::createTyped (*this, gui)))
            addAndMakeVisible (object);

        // Added without being made visible, unlike the object: the label stays hidden until
        // something shows it.
        if (gui.canHaveLabel())
            addChildComponent (labels.add (std::make_unique<GuiLabel> (gui, processor)));
    }
}

void TarvelinEditor::drawMessage (juce::Graphics& g, const juce::String& text) const
{
    g.setColour (juce::Colours::black);
    g.drawText (text, getLocalBounds().toFloat(), juce::Justification::centred, true);
}
