#pragma once

#include "ConsoleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class TarvelinAudioProcessor;

/*  The processor's console log as a list coloured by level, with a level
    filter, copy and delete of the selected messages, and the patch's reload.

    Its timer is also what files the patch's printed lines into the log:
    while no console exists, they wait in the engine's print queue. The
    component keeps no copy of the log, only the number of rows it shows.
*/
class PluginEditorConsole  : public juce::Component,
                             public juce::Timer,
                             public juce::Button::Listener,
                             public juce::ListBoxModel
{
public:
    explicit PluginEditorConsole (TarvelinAudioProcessor& processor);
    /** Closes the level menu if it is open. */
    ~PluginEditorConsole() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Ctrl+C copies the selected messages; other keys are left to others. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Files the waiting printed lines and shows the rows that came since the last count. */
    void timerCallback() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

    void buttonClicked (juce::Button*) override;

    /** The filter: messages of this level or a more severe one are shown. */
    int getLevel() const noexcept  { return level; }

    /** One item per level, numbered from 1, the current level ticked. */
    juce::PopupMenu createLevelMenu() const;

    /** Takes the level of the menu's chosen item; 0, or the current level's item, changes nothing. */
    void levelMenuClosed (int item);

    /** The selected messages as stored, in ascending order, each followed by a line feed. */
    juce::String getSelectedText() const;

private:
    void showLevelMenu();
    void copySelection() const;
    void deleteSelection();
    void pumpPrintedLines();
    void updateRows();

    TarvelinAudioProcessor& processor;
    uint64_t numberOfRows = 0;
    juce::ListBox listBox;
    int level;
    std::array<ConsoleButton*, 4> getButtons() noexcept  { return { &levelButton, &clearButton, &copyButton, &reloadButton }; }

    ConsoleButton levelButton, clearButton, copyButton, reloadButton;
    SafePointer<juce::Component> levelMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorConsole)
};
