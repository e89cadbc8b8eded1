#pragma once

#include "PluginEditorObject.h"

/*  The base of the components that show an object as text: the number box and
    both kinds of atom box. A child label shows the text and hosts JUCE's
    in-place editor; the component takes the mouse, so the label only shows.
    A committed text goes to the object as a number, limited to its range.
*/
class GuiTextEditor  : public PluginEditorObject,
                       public juce::Label::Listener
{
public:
    GuiTextEditor (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);
    ~GuiTextEditor() override;

    /** Shows the object's changed value as its number text, unless edited. */
    void update() override;

    /** The inlet and outlet, over the text. */
    void paintOverChildren (juce::Graphics& g) override;

    /** Sends the committed text's number; an empty text sends nothing. */
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

protected:
    /** Where a number drag started: one unit a pixel upwards, a tenth with shift. */
    struct NumberDrag
    {
        bool shiftDrag = false;
        float valueAtMouseDown = 0.0f;
    };

    void pressNumber (const juce::MouseEvent&, NumberDrag&);
    void dragNumber (const juce::MouseEvent&, const NumberDrag&);
    void releaseNumber();

    /** Opens the in-place editor with the whole text selected. */
    void openEditor();

    /** True while the in-place editor is open: it holds the keyboard focus. */
    bool isTyping() const;

    /** Shows the value's number text, without notification. */
    void showValue();
    /** Shows a text, without notification. */
    void showText (const juce::String& text);

    /** Fills the box, whose top right corner is cut off, with the object's background. */
    void fillBox (juce::Graphics&) const;
    /** Draws the box's outline in black. */
    void strokeBox (juce::Graphics&) const;

    juce::Label label;

private:
    juce::Path makeOutline() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiTextEditor)
};
