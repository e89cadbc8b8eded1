#include "GuiTextEditor.h"
#include "TarvLookAndFeel.h"
#include "configuration/GeneralNotation.h"

namespace
{
    constexpr float lineThickness = 1.0f;

    // Six significant digits, the exponent form for large and small numbers;
    // the process's locale is the host's and may use a decimal comma.
    juce::String toNumberText (float number)
    {
        return formatGeneral ((double) number, 6);
    }
}

GuiTextEditor::GuiTextEditor (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
    const auto width = (float) getWidth();
    const auto height = getHeight();

    label.setBounds (2, 0, (int) (width - 2.5f), height - 1);
    label.setFont (getMonospacedFont().withHeight ((float) gui.getFontSize()));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({ 3, 1, 1, 1 });
    showValue();
    label.setEditable (false, false, false);
    // The component takes the mouse: a drag must not start the label's editor.
    label.setInterceptsMouseClicks (false, false);
    label.addListener (this);
    label.setColour (juce::Label::textColourId, gui.getForegroundColor());

    setInterceptsMouseClicks (true, false);
    addAndMakeVisible (label);
}

GuiTextEditor::~GuiTextEditor()
{
    // The label outlives this destructor's body: it must not call back into it.
    label.removeListener (this);
}

void GuiTextEditor::update()
{
    gui.refresh();
    updateIolets();

    if (edited)
        return;

    const auto current = gui.getValue();

    // A value that is not a number differs from everything, itself included.
    if (current != value)
    {
        value = current;
        showValue();
    }
}

// Over the child label, which covers the box's corners.
void GuiTextEditor::paintOverChildren (juce::Graphics& g)
{
    paintIolets (g);
}

void GuiTextEditor::labelTextChanged (juce::Label*)
{
    const auto text = label.getText();
    if (text.isEmpty())
        return;

    startEdition();
    setValueOriginal ((float) text.getDoubleValue());
    showValue();
    stopEdition();
}

void GuiTextEditor::editorShown (juce::Label*, juce::TextEditor&)
{
    startEdition();
}

void GuiTextEditor::editorHidden (juce::Label*, juce::TextEditor&)
{
    stopEdition();
}

void GuiTextEditor::pressNumber (const juce::MouseEvent& e, NumberDrag& drag)
{
    if (isTyping())
        return;

    startEdition();
    drag.shiftDrag = e.mods.isShiftDown();
    drag.valueAtMouseDown = value;
}

void GuiTextEditor::dragNumber (const juce::MouseEvent& e, const NumberDrag& drag)
{
    const auto pixelsUp = (float) -e.getDistanceFromDragStartY();

    setValueOriginal ((drag.shiftDrag ? pixelsUp * 0.1f : pixelsUp) + drag.valueAtMouseDown);
    showValue();
}

void GuiTextEditor::releaseNumber()
{
    // An open editor keeps the edition until it closes.
    if (! isTyping())
        stopEdition();
}

void GuiTextEditor::openEditor()
{
    startEdition();
    label.grabKeyboardFocus();
    label.showEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->setIndents (0, 2);
        editor->setBorder (juce::BorderSize<int> (0));
    }
}

bool GuiTextEditor::isTyping() const
{
    return label.hasKeyboardFocus (true);
}

void GuiTextEditor::showValue()
{
    showText (toNumberText (value));
}

void GuiTextEditor::showText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

void GuiTextEditor::fillBox (juce::Graphics& g) const
{
    g.setColour (gui.getBackgroundColor());
    g.fillPath (makeOutline());
}

void GuiTextEditor::strokeBox (juce::Graphics& g) const
{
    g.setColour (juce::Colours::black);
    g.strokePath (makeOutline(), juce::PathStrokeType (lineThickness));
}

juce::Path GuiTextEditor::makeOutline() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path outline;
    outline.startNewSubPath (0.5f, 0.5f);
    outline.lineTo (0.5f, h - 0.5f);
    outline.lineTo (w - 0.5f, h - 0.5f);
    outline.lineTo (w - 0.5f, h * 0.25f);
    outline.lineTo (w - h * 0.25f, 0.5f);
    outline.closeSubPath();
    return outline;
}
