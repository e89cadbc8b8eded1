/*
 * Plays scripted rounds of editor activity whose values follow from the round counter: the drag
 * distance, the numbers, the symbol and the program. The constructor collects the editor's object
 * components and the patch's GUI objects once, and each round goes over the same lists again. The
 * processor and the editor are held by reference, so both have to outlive this object.
 */
#include "EditorTraffic.h"
#include "EditorEvents.h"

#include "host/TarvelinAudioProcessor.h"

#include <pd/Patch.h>

EditorTraffic::EditorTraffic (TarvelinAudioProcessor& processorToUse, TarvelinEditor& editorToUse)
    : processor (processorToUse),
      editor (editorToUse),
      console (processorToUse),
      guis (processorToUse.getGuiSnapshot().getGuis())
{
    // The pointers don't own the components: they hold only while the editor keeps these children.
    // Children of other types are skipped.
    for (auto* child : editor.getChildren())
        if (auto* component = dynamic_cast<PluginEditorObject*> (child))
            components.push_back (component);
}

void EditorTraffic::playRound()
{
    // Runs from 0 to 0.99 and starts over: round 250 gives 50 / 100 = 0.5.
    const auto fraction = (float) (numRounds % 100) / 100.0f;
    editComponents (fraction);
    setObjects (fraction);
    pressKeys();
    changeProgram();
    editor.timerCallback();
    console.timerCallback();
    readConsole();
    ++numRounds;
}

void EditorTraffic::editComponents (float fraction)
{
    for (auto* component : components)
    {
        const auto middle = component->getLocalBounds().getCentreY();
        // At a fraction of 0.25, a component 80 wide is dragged from x = 1 to x = 20.
        const auto across = juce::roundToInt ((float) component->getWidth() * fraction);
        component->mouseDown (mouseAt (*component, { 1, middle }));
        component->mouseDrag (mouseAt (*component, { across, middle }));
        component->mouseUp (mouseAt (*component, { across, middle }));
    }
}

void EditorTraffic::setObjects (float fraction)
{
    for (auto& gui : guis)
    {
        if (gui.getType() == pd::Gui::Type::AtomSymbol)
            gui.setSymbol (numRounds % 2 == 0 ? "even" : "odd");
        else if (gui.getType() == pd::Gui::Type::AtomList)
            // Always the same: a new list makes Pd's list box remake its
            // buffer, which allocates wherever it is delivered.
            gui.setList ({ pd::Atom (1.0f), pd::Atom ("same") });
        else if (gui.getType() == pd::Gui::Type::Graph)
            gui.setArrayValues ("realtime-array", (int) (numRounds % 10), { fraction, -fraction });
        else
            gui.setValue (fraction);
    }
}

void EditorTraffic::pressKeys()
{
    editor.sendKey (true, 'A', 'a');
    editor.sendKey (false, 'A', 'a');
    editor.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    // Empty modifiers after shift are what releases it.
    editor.modifierKeysChanged (juce::ModifierKeys());
}

void EditorTraffic::changeProgram()
{
    // Without programs the remainder would divide by zero.
    if (const int numPrograms = processor.getNumPrograms(); numPrograms > 0)
        processor.setCurrentProgram ((int) (numRounds % numPrograms));
}

// The window paints the newest row and its user deletes the oldest one, so the log never fills up.
void EditorTraffic::readConsole()
{
    const auto numShown = (int) processor.getNumberOfMessages ((uint64_t) console.getLevel());
    // Draws into an image, so the row is painted without a window.
    juce::Graphics g (consoleRow);
    console.paintListBoxItem (numShown - 1, g, consoleRow.getWidth(), consoleRow.getHeight(), false);
    processor.removeMessage (TarvelinConsoleLevel::all, 0);
}
