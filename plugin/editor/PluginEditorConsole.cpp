/*
 * Shows the processor's messages as list rows and turns keys, buttons and menu choices into calls
 * on that processor. A row number has a meaning only together with the current level: painting,
 * copying and deleting pass both, and the processor does the filtering. The timer and a deletion
 * both go through pumpPrintedLines, which compares the processor's count with the cached one and
 * updates the list when they differ; a change of level updates it at once. The cached count has to
 * be renewed before the list is updated, because the list asks getNumRows for it.
 */
#include "PluginEditorConsole.h"
#include "TarvLookAndFeel.h"
#include "host/TarvelinAudioProcessor.h"
#include "configuration/TarvelinUtf8.h"

#include "BinaryData.h"

#include <array>

namespace
{
    // In milliseconds: a printed line can wait about a tenth of a second before it shows.
    constexpr int timerPeriod = 100;

    // The list fills the top, the buttons sit in a row under a separator.
    constexpr int margin = 2;
    // The list begins at the margin and is this much shorter than the component, so in a height of
    // 200 it ends at 2 + 170 = 172, the row where the separator is drawn (200 - 28).
    constexpr int listBottomMargin = 30;
    constexpr int separatorOffset = 28;
    constexpr int buttonOffset = 26;
    constexpr int buttonSpacing = 26;

    const juce::Colour separatorColour { 0x7f000000 };

    // The colours of an unselected row's text, by the message's own level.
    const std::array<juce::Colour, TarvelinConsoleLevel::numLevels> levelColours
    {
        juce::Colour (0xffff0000), juce::Colour (0xffffa500), juce::Colour (0x7f000000), juce::Colour (0xff008000)
    };

    const juce::Colour selectedNormalColour { 0xffd3d3d3 };

    juce::Image embedded (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // A selected row is filled with black, on which the half-transparent black of a normal message
    // would vanish, so that level alone changes colour. The level indexes the array directly and
    // must be below numLevels.
    juce::Colour textColourFor (uint64_t level, bool selected)
    {
        if (level == TarvelinConsoleLevel::normal && selected)
            return selectedNormalColour;

        return levelColours[(size_t) level];
    }

    // The cast drops the fraction before the two pixels are added: a font 14.6 high gives rows of
    // 16. The level menu's items use the same height.
    int defaultRowHeight()
    {
        return juce::jmax (1, (int) getMonospacedFont().getHeight() + 2);
    }
}

//==============================================================================
PluginEditorConsole::PluginEditorConsole (TarvelinAudioProcessor& processorToUse)
    : processor (processorToUse),
      level ((int) TarvelinConsoleLevel::normal),
      levelButton (embedded (BinaryData::option_png, BinaryData::option_pngSize),
                   embedded (BinaryData::flower_center_png, BinaryData::flower_center_pngSize)),
      clearButton (embedded (BinaryData::clear1_png, BinaryData::clear1_pngSize),
                   embedded (BinaryData::clear2_png, BinaryData::clear2_pngSize)),
      copyButton (embedded (BinaryData::copy1_png, BinaryData::copy1_pngSize),
                  embedded (BinaryData::copy2_png, BinaryData::copy2_pngSize)),
      reloadButton (embedded (BinaryData::reload1_png, BinaryData::reload1_pngSize),
                    embedded (BinaryData::reload2_png, BinaryData::reload2_pngSize))
{
    setWantsKeyboardFocus (true);

    listBox.setTopLeftPosition (margin, margin);
    listBox.setComponentID ("list");
    listBox.setModel (this);
    listBox.setOutlineThickness (0);
    listBox.setRowHeight (defaultRowHeight());
    listBox.setMultipleSelectionEnabled (true);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::white.withAlpha (0.0f));
    listBox.getViewport()->setScrollBarsShown (true, true);
    listBox.getViewport()->setScrollBarThickness (4);
    // With the focus in the list, Delete is handled there and arrives as deleteKeyPressed, while
    // Ctrl+C is no key of the list and passes up to the console's keyPressed.
    listBox.setWantsKeyboardFocus (true);
    addAndMakeVisible (listBox);

    levelButton.setComponentID ("level");
    clearButton.setComponentID ("clear");
    copyButton.setComponentID ("copy");
    reloadButton.setComponentID ("reload");
    reloadButton.setTooltip ("Reload");

    for (auto* button : getButtons())
    {
        addAndMakeVisible (button);
        // Needs no matching removal: the buttons are members and go together with the console.
        button->addListener (this);
    }

    // The row count is still 0 here, so messages already in the log appear with the first tick,
    // not on opening.
    startTimer (timerPeriod);
}

PluginEditorConsole::~PluginEditorConsole()
{
    // JUCE would leave the menu on the screen after the component it belongs to is gone.
    if (levelMenu != nullptr)
        levelMenu->exitModalState (0);
}

void PluginEditorConsole::paint (juce::Graphics& g)
{
    // At a width of 4 or less nothing is left between the two margins, and the line would have no
    // width or a negative one.
    if (getWidth() - margin > margin)
    {
        g.setColour (separatorColour);
        g.fillRect (margin, getHeight() - separatorOffset, getWidth() - 2 * margin, 1);
    }
}

void PluginEditorConsole::resized()
{
    auto x = margin;

    // The left edges come out at 2, 28, 54 and 80, in the order getButtons returns them.
    for (auto* button : getButtons())
    {
        button->setTopLeftPosition (x, getHeight() - buttonOffset);
        x += buttonSpacing;
    }

    // A component lower than 30 pixels would otherwise give the list a negative height.
    listBox.setSize (juce::jmax (0, getWidth() - margin), juce::jmax (0, getHeight() - listBottomMargin));
}

bool PluginEditorConsole::keyPressed (const juce::KeyPress& key)
{
    // The modifiers must match exactly, so Ctrl+Shift+C is not taken. The 0 leaves the typed
    // character out of the comparison.
    if (key != juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0))
        return false;

    copySelection();
    return true;
}

void PluginEditorConsole::timerCallback()
{
    pumpPrintedLines();
}

//==============================================================================
int PluginEditorConsole::getNumRows()
{
    return (int) numberOfRows;
}

void PluginEditorConsole::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // The level passed here is the filter, which decides what message the row stands for;
    // message.level is the message's own and picks the colour.
    const auto message = processor.getMessage ((uint64_t) level, (uint64_t) row);

    if (rowIsSelected)
        g.fillAll (juce::Colours::black);

    g.setFont (getMonospacedFont());
    g.setColour (textColourFor (message.level, rowIsSelected));
    // Trailing spaces and line feeds are cut for display only; getSelectedText copies the text
    // with them.
    g.drawText (toJuceString (message.text).trimCharactersAtEnd (" \n"),
                juce::Rectangle<int> (margin, 0, width, height), juce::Justification::centredLeft, false);
}

// The row given is ignored, since the whole selection goes, as with the clear button.
void PluginEditorConsole::deleteKeyPressed (int)
{
    deleteSelection();
}

void PluginEditorConsole::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
        deleteSelection();
    else if (button == &copyButton)
        copySelection();
    else if (button == &levelButton)
        showLevelMenu();
    else if (button == &reloadButton)
        processor.reloadPatch();
}

//==============================================================================
juce::PopupMenu PluginEditorConsole::createLevelMenu() const
{
    juce::PopupMenu menu;

    for (int i = 0; i < (int) TarvelinConsoleLevel::numLevels; ++i)
        menu.addItem (i + 1, TarvelinConsoleLevel::names[(size_t) i], true, i == level);

    return menu;
}

// Items count from 1 and levels from 0, so item 3 selects level 2. A menu closed without a choice
// reports 0, which the range check drops along with the item of the current level.
void PluginEditorConsole::levelMenuClosed (int item)
{
    if (item < 1 || item > (int) TarvelinConsoleLevel::numLevels || item - 1 == level)
        return;

    level = item - 1;
    updateRows();
}

juce::String PluginEditorConsole::getSelectedText() const
{
    const auto rows = listBox.getSelectedRows();
    juce::String text;

    for (int i = 0; i < rows.size(); ++i)
        text << toJuceString (processor.getMessage ((uint64_t) level, (uint64_t) rows[i]).text) << "\n";

    return text;
}

//==============================================================================
void PluginEditorConsole::showLevelMenu()
{
    // JUCE can't place a menu without a screen to put it on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    // The menu is modal but doesn't block: the console may be gone when it closes.
    const auto options = juce::PopupMenu::Options().withTargetComponent (levelButton)
                                                   .withStandardItemHeight (defaultRowHeight());

    createLevelMenu().showMenuAsync (options, [console = SafePointer<PluginEditorConsole> (this)] (int item)
    {
        if (console != nullptr)
            console->levelMenuClosed (item);
    });

    // The menu's window is the newest modal component once it is shown.
    levelMenu = getCurrentlyModalComponent();
}

void PluginEditorConsole::copySelection() const
{
    juce::SystemClipboard::copyTextToClipboard (getSelectedText());
}

void PluginEditorConsole::deleteSelection()
{
    // From the last row up, so that the rows still to remove keep their numbers.
    const auto rows = listBox.getSelectedRows();

    for (int i = rows.size(); --i >= 0;)
        processor.removeMessage ((uint64_t) level, (uint64_t) rows[i]);

    // The selection is kept as row numbers, which after the removal would mark other messages.
    listBox.deselectAllRows();
    pumpPrintedLines();
}

void PluginEditorConsole::pumpPrintedLines()
{
    processor.dequeuePrints();

    // The count is the sign of a change, so a tick that files nothing leaves the list unpainted.
    if (processor.getNumberOfMessages ((uint64_t) level) != numberOfRows)
        updateRows();
}

void PluginEditorConsole::updateRows()
{
    numberOfRows = processor.getNumberOfMessages ((uint64_t) level);
    listBox.updateContent();

    // Rows that keep their number aren't repainted by the list, but may show another message now.
    listBox.repaint();
}
