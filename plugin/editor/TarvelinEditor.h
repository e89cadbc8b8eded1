#pragma once

#include "GuiLabel.h"
#include "PluginEditorObject.h"
#include "TarvelinEditorButton.h"
#include "TarvelinEditorInteractionManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TarvelinAudioProcessor;
class TarvelinEnvironment;

/** The background image of a configuration's "image" option, shared by every
    editor of the process: the file is read on the first request only, so a
    missing or unreadable file stays an invalid image. Message thread only.
*/
const juce::Image& getBackgroundImage (const TarvelinEnvironment& environment);

/*  The window content the host shows: the patch's graph-on-parent area with
    one component per GUI object, the background image under them and the
    flower button on top. It forwards the keyboard to the patch, serves the
    patch's file panels and refreshes its components every 25 ms. Without an
    interface to show it paints a line of text instead.

    It keeps the size and the components it was built with until the patch
    is opened again; the process-wide look and feel it installs stays
    installed after it.
*/
class TarvelinEditor  : public juce::AudioProcessorEditor,
                        public juce::Timer,
                        public TarvelinEditorInteractionManager
{
public:
    /** The file panels use the system's dialogs unless a test gives its own. */
    explicit TarvelinEditor (TarvelinAudioProcessor& processor,
                             FileDialog fileDialog = TarvelinEditorPanelManager::showNativeDialog);
    ~TarvelinEditor() override;

    void paint (juce::Graphics&) override;

    /** Both return the key manager's answer: true when the key went to the patch. */
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    /** Serves the waiting file panels, then lets every component show its object's value
        and every label its text, place, size and colour.
        A dialog runs a modal loop, in which the host may delete the editor: the tick ends there.
    */
    void timerCallback() override;

    /** For a patch opened again: the components, the size and the background
        follow the processor's new description; message thread.
    */
    void rebuildFromPatch();

private:
    void setSizeFromPatch();
    void showBackground();
    void createObjects();
    void drawMessage (juce::Graphics&, const juce::String& text) const;

    TarvelinAudioProcessor& processor;
    juce::OwnedArray<PluginEditorObject> objects;
    juce::OwnedArray<GuiLabel> labels;
    TarvelinEditorButton button;
    juce::DrawableImage background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditor)
};
