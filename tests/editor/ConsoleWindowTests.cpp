/*
 * Drives the console and the flower button by calling their callbacks directly and reading back
 * rows, bounds and painted pixels. Messages reach the processor's log in two ways: addMessage
 * files them at once, while lines a patch prints wait until the console ticks or deletes rows. The
 * console then shows the messages at its level or more severe, and its row numbers count only
 * those. Most tests therefore add or print, call timerCallback, and only then select, copy or
 * delete. Parameterised fixtures build on ConsoleWindow or FlowerButton, which own the JUCE
 * runtime and the component under test.
 */
#include "EditorEvents.h"
#include "LookAndFeelFixture.h"
#include "ProcessorFixture.h"

#include "editor/ConsoleButton.h"
#include "editor/PluginEditorConsole.h"
#include "editor/TarvelinEditorButton.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

/*  The console component, its buttons, and the flower button with its window
    before the first click: everything that needs no display.
*/
namespace
{
    using Texts = std::vector<std::string>;
    using Rows = std::vector<int>;

    // A lower value is more severe, from fatal at 0 to all at 3. The tests count on this: a menu
    // item is the level plus one, and the menu test compares an item's index with all.
    constexpr auto fatal = TarvelinConsoleLevel::fatal;
    constexpr auto error = TarvelinConsoleLevel::error;
    constexpr auto normal = TarvelinConsoleLevel::normal;
    constexpr auto all = TarvelinConsoleLevel::all;

    // A glyph that fills its whole cell: its middle shows the text colour unblended.
    constexpr auto block = "\xe2\x96\x88\xe2\x96\x88";

    // Finds a direct child by its component ID. A missing child and one of another type both end
    // in the exception, which GoogleTest reports as a failure, so callers can use the reference
    // without a check.
    template <typename Type>
    Type& child (juce::Component& parent, const char* identifier)
    {
        auto* found = dynamic_cast<Type*> (parent.findChildWithID (identifier));

        if (found == nullptr)
            throw std::runtime_error (std::string ("no child ") + identifier);

        return *found;
    }

    // Paints the component with its children into an image, which needs no window. Places where
    // nothing is drawn keep an alpha of zero, which the separator tests rely on.
    juce::Image snapshotOf (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds());
    }
}

//==============================================================================
// A processor on console.pd, whose bang on "console" prints an error, a detail,
// a normal line and an engine error, and a console on it with an empty log.
class ConsoleWindow : public ProcessorFixture
{
protected:
    // What one bang on "console" files, in order.
    static inline const Texts printedByBang { "foo not found", "bar", "print: hello", "float: no method for 'oops'" };

    // The processor must exist and have its patch loaded before the console is built on it. The
    // layout tests work from the size set here, 300 by 346.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("", "../patches/console.pd");
        takeConsole();
        console = std::make_unique<PluginEditorConsole> (*processor);
        console->setSize (300, 346);
    }

    // The console works on the processor, so it is destroyed before the base class tears down.
    void TearDown() override
    {
        console.reset();
        ProcessorFixture::TearDown();
    }

    // Only makes the patch print. No row appears until the console's next tick or deletion files
    // the lines.
    void printFromPatch()  { processor->sendBang ("console"); }

    // Writes straight to the log, past the patch. The console's row count still stays as it was
    // until it is refreshed.
    void add (std::initializer_list<std::pair<uint64_t, const char*>> messages)
    {
        for (const auto& [level, text] : messages)
            processor->addMessage (level, text);
    }

    // The messages of the rows the list has, as its rows read them.
    Texts shownTexts() const
    {
        Texts texts;

        // The number of rows comes from the console and the texts from the log at the console's
        // level. Messages added since the last refresh are therefore left out.
        for (int row = 0; row < console->getNumRows(); ++row)
            texts.push_back (processor->getMessage ((uint64_t) console->getLevel(), (uint64_t) row).text);

        return texts;
    }

    juce::ListBox& list()  { return child<juce::ListBox> (*console, "list"); }

    // The last argument keeps earlier rows selected, so the selection grows with each call. The
    // list must already have the rows, which is why the tests refresh the console first.
    void select (const Rows& rows)
    {
        for (const auto row : rows)
            list().selectRow (row, false, false);
    }

    // Goes through the menu's own callback, so no menu has to open. Items are counted from one
    // because zero means dismissed: level 1 is item 2.
    void chooseLevel (uint64_t level)  { console->levelMenuClosed ((int) level + 1); }

    // Declared before the console, so it is destroyed after it; JUCE has to outlive its
    // components.
    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<PluginEditorConsole> console;
};

TEST_F (ConsoleWindow, LinesPrintedBeforeTheConsoleExistedAppearAtItsFirstTick)
{
    // The patch prints first and the console is replaced afterwards, so the new one never saw the
    // bang. "bar" is missing from its rows because it is a detail and the default level is normal.
    printFromPatch();
    console = std::make_unique<PluginEditorConsole> (*processor);
    EXPECT_EQ (console->getNumRows(), 0);

    console->timerCallback();
    EXPECT_EQ (shownTexts(), (Texts { "foo not found", "print: hello", "float: no method for 'oops'" }));
}

TEST_F (ConsoleWindow, ItsOwnTimerFilesPrintedLinesEveryTenthOfASecond)
{
    printFromPatch();
    // No direct call to timerCallback: runUntil waits for the timer to bring the rows. Three of
    // the four printed lines show at the normal level.
    EXPECT_TRUE (runUntil ([this] { return console->getNumRows() == 3; }));
}

TEST_F (ConsoleWindow, ATickShowsMessagesAddedSinceTheLastCountWithoutPrinting)
{
    add ({ { error, "written by the processor" } });
    // Still zero although the log has a message, which shows that the row count changes only with
    // the tick.
    EXPECT_EQ (console->getNumRows(), 0);

    console->timerCallback();
    EXPECT_EQ (shownTexts(), (Texts { "written by the processor" }));
}

//==============================================================================
struct FilterCase
{
    const char* name;
    int item;           // of the level menu; 0 when the menu was dismissed
    // The level expected afterwards; a dismissed menu or an unknown item leaves it at 2.
    int level;
    Texts shown;
};

void PrintTo (const FilterCase& c, std::ostream* os) { *os << c.name; }

class ConsoleFilter : public ConsoleWindow, public testing::WithParamInterface<FilterCase> {};

TEST_P (ConsoleFilter, ShowsTheMessagesOfTheChosenLevelAndTheMoreSevereOnes)
{
    printFromPatch();
    console->timerCallback();

    // Item 2 sets level 1, which lets through the two errors and hides the normal line and the
    // detail. Item 1 leaves no rows, as the bang prints nothing fatal.
    console->levelMenuClosed (GetParam().item);
    EXPECT_EQ (console->getLevel(), GetParam().level);
    EXPECT_EQ (shownTexts(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P (Levels, ConsoleFilter, testing::Values (
    FilterCase { "Dismissed",   0, 2, { "foo not found", "print: hello", "float: no method for 'oops'" } },
    FilterCase { "Fatal",       1, 0, {} },
    FilterCase { "Error",       2, 1, { "foo not found", "float: no method for 'oops'" } },
    FilterCase { "Normal",      3, 2, { "foo not found", "print: hello", "float: no method for 'oops'" } },
    FilterCase { "All",         4, 3, { "foo not found", "bar", "print: hello", "float: no method for 'oops'" } },
    FilterCase { "NoSuchItem",  5, 2, { "foo not found", "print: hello", "float: no method for 'oops'" } }),
    nameOf<FilterCase>);

TEST_F (ConsoleWindow, TheLevelMenuListsTheLevelsAndTicksTheCurrentOne)
{
    chooseLevel (all);

    struct Item { int id; std::string text; bool ticked; };
    std::vector<Item> items;

    // The menu is only built, never shown, so its items can be read without a display.
    const auto menu = console->createLevelMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().itemID, it.getItem().text.toStdString(), it.getItem().isTicked });

    // Stops here on a wrong count, because the loop below indexes four names.
    ASSERT_EQ (items.size(), 4u);
    const char* const names[] { "Fatal", "Error", "Normal", "All" };

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, (int) i + 1);
        EXPECT_EQ (items[i].text, names[i]);
        EXPECT_EQ (items[i].ticked, i == all);
    }
}

// A host without a screen: JUCE would crash placing the menu.
TEST_F (ConsoleWindow, TheLevelButtonOpensNoMenuWithoutAScreen)
{
    // States the condition the test depends on: with a display the click could open a real menu.
    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);

    child<juce::Button> (*console, "level").triggerClick();
    // triggerClick only posts the click. Without delivering it, the checks below would pass before
    // the button had done anything.
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (console->getLevel(), (int) normal);
}

// The selection is kept by row number. The new detail goes to row 2, so row 1 is "b" before and
// after.
TEST_F (ConsoleWindow, ChangingTheLevelKeepsTheSelection)
{
    add ({ { error, "a" }, { normal, "b" }, { all, "c" } });
    console->timerCallback();
    select ({ 1 });

    chooseLevel (all);
    EXPECT_EQ (console->getNumRows(), 3);
    EXPECT_TRUE (list().isRowSelected (1));
}

//==============================================================================
struct DeleteCase
{
    const char* name;
    uint64_t level;
    // Row numbers at the level above, not positions in the log.
    Rows selected;
    bool byKey;         // the Delete key, else the clear button
    Texts remaining;    // in the log, at level All
};

void PrintTo (const DeleteCase& c, std::ostream* os) { *os << c.name; }

class ConsoleDelete : public ConsoleWindow, public testing::WithParamInterface<DeleteCase> {};

// Rows must be translated to log positions: at the error level the rows are "1" and "4", so
// deleting row 1 removes "4". Deleting all four rows at the normal level leaves "3", a detail that
// has no row there.
TEST_P (ConsoleDelete, RemovesExactlyTheSelectedRowsAndDeselects)
{
    add ({ { normal, "0" }, { error, "1" }, { normal, "2" }, { all, "3" }, { error, "4" } });
    console->timerCallback();
    chooseLevel (GetParam().level);
    select (GetParam().selected);

    // The key goes to the list and the click to the console; both have to end in the same
    // deletion.
    if (GetParam().byKey)
        list().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    else
        console->buttonClicked (&child<juce::Button> (*console, "clear"));

    Texts remaining;

    // Reads the log at level all, so messages hidden at the chosen level are checked too.
    for (uint64_t n = 0; n < processor->getNumberOfMessages (all); ++n)
        remaining.push_back (processor->getMessage (all, n).text);

    EXPECT_EQ (remaining, GetParam().remaining);
    EXPECT_EQ (list().getNumSelectedRows(), 0);
    // The row count must already match the log, with no tick in between.
    EXPECT_EQ ((uint64_t) console->getNumRows(), processor->getNumberOfMessages (GetParam().level));
}

INSTANTIATE_TEST_SUITE_P (Selections, ConsoleDelete, testing::Values (
    DeleteCase { "RowsOneAndThreeByKey",       normal, { 1, 3 },    true,  { "0", "2", "3" } },
    DeleteCase { "RowsOneAndThreeByButton",    normal, { 1, 3 },    false, { "0", "2", "3" } },
    DeleteCase { "CountedAtTheErrorLevel",     error,  { 1 },       true,  { "0", "1", "2", "3" } },
    DeleteCase { "CountedAtTheAllLevel",       all,    { 3, 0 },    false, { "1", "2", "4" } },
    DeleteCase { "EveryRow",                   normal, { 0, 1, 2, 3 }, true, { "3" } },
    DeleteCase { "NothingSelected",            normal, {},          false, { "0", "1", "2", "3", "4" } }),
    nameOf<DeleteCase>);

TEST_F (ConsoleWindow, TheRowAfterADeletedOneMovesUp)
{
    add ({ { normal, "a" }, { normal, "b" }, { normal, "c" }, { normal, "d" } });
    console->timerCallback();
    select ({ 1, 3 });

    // Both selected rows go, although only row 3 is passed. Removing "b" moves "d" from row 3 to
    // row 2, so a deletion that ignored the shift would miss it.
    console->deleteKeyPressed (3);
    EXPECT_EQ (shownTexts(), (Texts { "a", "c" }));
}

TEST_F (ConsoleWindow, DeletingAlsoFilesWhatThePatchPrinted)
{
    add ({ { normal, "a" } });
    console->timerCallback();
    // There is no tick after the bang, so the three lines expected below can only have been filed
    // by the deletion.
    printFromPatch();
    select ({ 0 });

    console->deleteKeyPressed (0);
    EXPECT_EQ (shownTexts(), (Texts { "foo not found", "print: hello", "float: no method for 'oops'" }));
}

// The log holds 512 messages. Filled up, it drops the first bang's lines for good: after four
// deletions there are 508 rows, with none of them added late. The second bang then fills the four
// free places, which makes 511 rows at the normal level because "bar" is hidden.
TEST_F (ConsoleWindow, AFullLogDropsPrintedLinesUntilRowsAreDeleted)
{
    for (int i = 0; i < 512; ++i)
        processor->addMessage (normal, std::to_string (i));

    console->timerCallback();
    ASSERT_EQ (console->getNumRows(), 512);

    printFromPatch();
    console->timerCallback();
    EXPECT_EQ (console->getNumRows(), 512);
    EXPECT_EQ (shownTexts().back(), "511");

    select ({ 0, 1, 2, 3 });
    console->deleteKeyPressed (3);
    EXPECT_EQ (console->getNumRows(), 508);

    printFromPatch();
    console->timerCallback();
    const auto shown = shownTexts();
    ASSERT_EQ (shown.size(), 511u);
    // The last four rows show that old messages kept their place and new ones were put after them.
    EXPECT_EQ (Texts (shown.end() - 4, shown.end()), (Texts { "511", "foo not found", "print: hello", "float: no method for 'oops'" }));
    EXPECT_EQ (processor->getNumberOfMessages (all), 512u);
}

//==============================================================================
struct CopyCase
{
    const char* name;
    uint64_t level;
    Rows selected;
    const char* text;
};

void PrintTo (const CopyCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCopy : public ConsoleWindow, public testing::WithParamInterface<CopyCase> {};

// The rows {2, 0} give the same text as {0, 2}, so the order of selection doesn't matter. A
// message's own line feed is kept and another added, which is why the untrimmed case ends with
// two. Row 1 is the error at the normal level but the detail at level all.
TEST_P (ConsoleCopy, JoinsTheSelectedTextsAsStoredEachEndedByALineFeed)
{
    add ({ { normal, "first" }, { all, "detail" }, { error, "trailing blanks \n" }, { normal, "last" } });
    console->timerCallback();
    chooseLevel (GetParam().level);
    select (GetParam().selected);
    EXPECT_EQ (console->getSelectedText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Selections, ConsoleCopy, testing::Values (
    CopyCase { "TwoRows",           normal, { 0, 2 },   "first\nlast\n" },
    CopyCase { "InRowOrder",        normal, { 2, 0 },   "first\nlast\n" },
    CopyCase { "NotTrimmed",        normal, { 1 },      "trailing blanks \n\n" },
    CopyCase { "AtTheAllLevel",     all,    { 1, 3 },   "detail\nlast\n" },
    CopyCase { "NothingSelected",   normal, {},         "" }),
    nameOf<CopyCase>);

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class ConsoleOtherKeys : public ConsoleWindow, public testing::WithParamInterface<KeyCase> {};

// Ctrl+C itself reaches the clipboard, which needs a display.
TEST_P (ConsoleOtherKeys, AreLeftToOthers)
{
    // False tells JUCE that the key wasn't used, so it can go on to a parent component.
    EXPECT_FALSE (console->keyPressed (GetParam().key));
}

// Near misses of the copy shortcut: an extra modifier, none at all, or another letter. Delete is
// refused by the console itself, while the list takes it in the deletion tests.
INSTANTIATE_TEST_SUITE_P (Keys, ConsoleOtherKeys, testing::Values (
    KeyCase { "CtrlShiftC", juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'C') },
    KeyCase { "CtrlAltC",   juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 'c') },
    KeyCase { "PlainC",     juce::KeyPress ('c', juce::ModifierKeys(), 'c') },
    KeyCase { "CtrlV",      juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 'v') },
    KeyCase { "Delete",     juce::KeyPress (juce::KeyPress::deleteKey) }),
    nameOf<KeyCase>);

//==============================================================================
class ConsoleLook : public ConsoleWindow
{
protected:
    // Paints row 0 into a transparent image without going through the list. The text comes from
    // the log, so a message must be there at the console's level.
    juce::Image paintRow (bool selected)
    {
        juce::Image image (juce::Image::ARGB, 100, rowHeight, true);
        juce::Graphics g (image);
        console->paintListBoxItem (0, g, image.getWidth(), image.getHeight(), selected);
        return image;
    }

    static constexpr int rowHeight = 14;
};

struct RowColourCase
{
    const char* name;
    uint64_t level;
    bool selected;
    // Both colours are ARGB with the opacity first. A background of 0x00000000 means that the row
    // paints none.
    uint32_t text;
    uint32_t background;
};

void PrintTo (const RowColourCase& c, std::ostream* os) { *os << c.name; }

class ConsoleRowColour : public ConsoleLook, public testing::WithParamInterface<RowColourCase> {};

TEST_P (ConsoleRowColour, FollowsTheMessagesOwnLevel)
{
    processor->addMessage (GetParam().level, block);
    // At level all the message is row 0 whatever its own level, so one row number serves the whole
    // table.
    chooseLevel (all);

    const auto image = paintRow (GetParam().selected);
    // The first point lies inside the two block glyphs, the second far to their right where only
    // the background can show. A selected normal line turns light grey, since its half black would
    // vanish on the black background.
    EXPECT_EQ (image.getPixelAt (5, rowHeight / 2).getARGB(), GetParam().text);
    EXPECT_EQ (image.getPixelAt (80, rowHeight / 2).getARGB(), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P (Levels, ConsoleRowColour, testing::Values (
    RowColourCase { "FatalIsRed",                 fatal,  false, 0xffff0000, 0x00000000 },
    RowColourCase { "ErrorIsOrange",              error,  false, 0xffffa500, 0x00000000 },
    RowColourCase { "NormalIsHalfBlack",          normal, false, 0x7f000000, 0x00000000 },
    RowColourCase { "AllIsGreen",                 all,    false, 0xff008000, 0x00000000 },
    RowColourCase { "SelectedFatalOnBlack",       fatal,  true,  0xffff0000, 0xff000000 },
    RowColourCase { "SelectedErrorOnBlack",       error,  true,  0xffffa500, 0xff000000 },
    RowColourCase { "SelectedNormalIsLightGrey",  normal, true,  0xffd3d3d3, 0xff000000 },
    RowColourCase { "SelectedAllOnBlack",         all,    true,  0xff008000, 0xff000000 }),
    nameOf<RowColourCase>);

TEST_F (ConsoleLook, RowsAreFourteenPixelsHighWithTheTextTwoPixelsIn)
{
    EXPECT_EQ (list().getRowHeight(), rowHeight);

    processor->addMessage (normal, block);
    console->timerCallback();
    const auto image = paintRow (false);
    const auto alphaAt = [&image] (int x) { return image.getPixelAt (x, rowHeight / 2).getAlpha(); };
    // The glyph starts at x 2 with the full text opacity of 0x7f. The pixel before it may hold a
    // trace of smoothing, below 0x20, and the edge none.
    EXPECT_EQ (alphaAt (0), 0);
    EXPECT_LT (alphaAt (1), 0x20);
    EXPECT_EQ (alphaAt (2), 0x7f);
}

TEST_F (ConsoleLook, BlanksAndLineFeedsAtTheEndOfAMessageAreNotDrawn)
{
    processor->addMessage (normal, block);
    console->timerCallback();
    const auto plain = paintRow (false);

    // The plain message is swapped for one with trailing blanks. No tick is needed, because
    // painting reads the log directly, and the two images must agree in every pixel.
    processor->removeMessage (all, 0);
    processor->addMessage (normal, std::string (block) + " \n \n");
    const auto trailing = paintRow (false);

    for (int x = 0; x < plain.getWidth(); ++x)
        for (int y = 0; y < plain.getHeight(); ++y)
            ASSERT_EQ (plain.getPixelAt (x, y), trailing.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (ConsoleLook, TheListFillsTheTopAndTheButtonsSitInARowUnderIt)
{
    // The list runs from 2 down to 318 in a console 346 high, and its right edge meets the
    // console's at 300.
    EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (2, 2, 298, 316));
    EXPECT_EQ (list().getOutlineThickness(), 0);
    EXPECT_TRUE (list().getViewport()->isVerticalScrollBarShown());
    EXPECT_EQ (list().getViewport()->getScrollBarThickness(), 4);
    EXPECT_EQ (list().findColour (juce::ListBox::backgroundColourId).getAlpha(), 0);
    EXPECT_TRUE (list().getWantsKeyboardFocus());
    EXPECT_TRUE (console->getWantsKeyboardFocus());

    const char* const buttons[] { "level", "clear", "copy", "reload" };

    // Buttons of 22 pixels with gaps of 4 start at 2, 28, 54 and 80, two pixels under the list's
    // bottom edge.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (child<juce::Button> (*console, buttons[i]).getBounds(), juce::Rectangle<int> (2 + 26 * i, 320, 22, 22));
}

TEST_F (ConsoleLook, AHalfBlackLineSeparatesTheButtons)
{
    const auto image = snapshotOf (*console);
    // 346 minus 28 is 318, the first row of pixels below the list. The rows above and below must
    // be empty, so the line is one pixel thick, and at x 1 it hasn't begun yet.
    const auto y = console->getHeight() - 28;

    EXPECT_EQ (image.getPixelAt (1, y).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, y).getARGB(), 0x7f000000u);
    EXPECT_EQ (image.getPixelAt (150, y - 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, y + 1).getAlpha(), 0);
}

// At a width of 4 there is no room for the line; not one pixel of its row may be painted.
TEST_F (ConsoleLook, ANarrowConsoleHasNoSeparator)
{
    console->setSize (4, 346);
    const auto image = snapshotOf (*console);

    for (int x = 0; x < 4; ++x)
        EXPECT_EQ (image.getPixelAt (x, 346 - 28).getAlpha(), 0) << x;
}

//==============================================================================
// The toolbar's reload button opens the patch file as it is now, at once.
struct ReloadCase
{
    const char* name;
    const char* patch;          // written over the patch file first; nullptr leaves it
    // Whether the console must report the reload. If false, an error is expected in its place.
    bool reloads;
    Texts printedByBangAfter;   // at level normal
};

void PrintTo (const ReloadCase& c, std::ostream* os) { *os << c.name; }

// An unchanged file is opened again like a changed one. A broken file leaves the old patch
// running, so the bang still prints the old lines.
const ReloadCase reloadCases[]
{
    { "Unchanged", nullptr, true, { "foo not found", "print: hello", "float: no method for 'oops'" } },
    { "Changed",   "#N canvas 0 50 450 300 12;\n#X obj 10 10 r console;\n#X obj 10 40 print new;\n#X connect 0 0 1 0;\n",
                   true, { "new: bang" } },
    { "Broken",    "not a patch at all", false, { "foo not found", "print: hello", "float: no method for 'oops'" } }
};

class ConsoleReload : public ConsoleWindow, public testing::WithParamInterface<ReloadCase> {};

TEST_P (ConsoleReload, OpensThePatchFileAgainOrKeepsTheOldOne)
{
    // Overwrites the file on disk only; the processor keeps playing the loaded patch until the
    // button is clicked.
    if (GetParam().patch != nullptr)
        writeFile ("Probe.pd", GetParam().patch);

    console->buttonClicked (&child<juce::Button> (*console, "reload"));
    console->timerCallback();
    const auto shown = shownTexts();
    const bool reloaded = std::find (shown.begin(), shown.end(), "Probe: reloaded") != shown.end();
    EXPECT_EQ (reloaded, GetParam().reloads);
    // Errors and reload exclude each other: an error must appear exactly when the patch was not
    // reloaded. Counting at the error level includes fatal messages.
    EXPECT_EQ (processor->getNumberOfMessages (error) > 0, ! GetParam().reloads);

    printFromPatch();
    console->timerCallback();
    const auto after = shownTexts();
    // Skips the rows that were there before the bang, so messages from the reload itself don't
    // disturb the comparison.
    EXPECT_EQ (Texts (after.begin() + (std::ptrdiff_t) shown.size(), after.end()), GetParam().printedByBangAfter);
}

INSTANTIATE_TEST_SUITE_P (Patches, ConsoleReload, testing::ValuesIn (reloadCases), nameOf<ReloadCase>);

//==============================================================================
struct StateCase
{
    const char* name;
    juce::Button::ButtonState state;
    // Expected opacity of the picture that reacts to the pointer.
    float alpha;
};

void PrintTo (const StateCase& c, std::ostream* os) { *os << c.name; }

// Components and pixels keep their opacity in eight bits.
constexpr float alphaStep = 1.0f / 255.0f;

// Shared by the console's buttons and the flower button. Hovering and pressing look the same, and
// only the resting state is half transparent.
const StateCase stateCases[]
{
    { "Normal",  juce::Button::buttonNormal, 0.5f },
    { "Over",    juce::Button::buttonOver,   1.0f },
    { "Down",    juce::Button::buttonDown,   1.0f }
};

class ConsoleButtonState : public ConsoleWindow, public testing::WithParamInterface<StateCase> {};

// The gear's ring, away from the disc behind it, and the disc inside the gear's hole.
TEST_P (ConsoleButtonState, DarkensTheSilhouetteOverThePictureBehind)
{
    auto& button = child<ConsoleButton> (*console, "level");
    button.setState (GetParam().state);
    const auto image = snapshotOf (button);

    // The opacity is checked first, then removed to compare the colour alone, which must be black
    // in every state. The disc at the centre stays opaque yellow throughout.
    const auto ring = image.getPixelAt (10, 5);
    EXPECT_NEAR (ring.getFloatAlpha(), GetParam().alpha, alphaStep);
    EXPECT_EQ (ring.withAlpha (1.0f), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xffffcc00u);
}

TEST_P (ConsoleButtonState, AppliesToEveryButtonsFrontPicture)
{
    for (const auto* name : { "level", "clear", "copy", "reload" })
    {
        auto& button = child<ConsoleButton> (*console, name);
        button.setState (GetParam().state);

        // Stops on a wrong count before children are taken by index. Child 0 is the picture behind
        // and keeps full opacity; child 1 in front follows the state.
        ASSERT_EQ (button.getNumChildComponents(), 2);
        EXPECT_FLOAT_EQ (button.getChildComponent (0)->getAlpha(), 1.0f) << name;
        EXPECT_NEAR (button.getChildComponent (1)->getAlpha(), GetParam().alpha, alphaStep) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (States, ConsoleButtonState, testing::ValuesIn (stateCases), nameOf<StateCase>);

//==============================================================================
// The flower button before anything has been clicked, on a processor named Probe.
class FlowerButton : public ProcessorFixture
{
protected:
    // The button is built on a loaded processor, so the base set-up and load come first.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("");
        button = std::make_unique<TarvelinEditorButton> (*processor);
    }

    void TearDown() override
    {
        // Goes before the processor it was built on.
        button.reset();
        ProcessorFixture::TearDown();
    }

    // Declared first for the same reason as in ConsoleWindow: the button must be gone before JUCE
    // shuts down.
    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<TarvelinEditorButton> button;
};

TEST_F (FlowerButton, SitsOnTopThreePixelsFromTheCorner)
{
    EXPECT_EQ (button->getName(), "TarvelinButton");
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (3, 3, 18, 18));
    EXPECT_TRUE (button->isAlwaysOnTop());
    EXPECT_FALSE (button->getClickingTogglesState());
}

TEST_F (FlowerButton, ShowsAYellowDiscOverItsPetals)
{
    ASSERT_EQ (button->getNumChildComponents(), 2);
    // The disc is the second child and always on top, so the petals can't cover it.
    EXPECT_TRUE (button->getChildComponent (1)->isAlwaysOnTop());
    EXPECT_EQ (snapshotOf (*button).getPixelAt (9, 9).getARGB(), 0xffffcc00u);
}

class FlowerButtonState : public FlowerButton, public testing::WithParamInterface<StateCase> {};

TEST_P (FlowerButtonState, DarkensThePetalsUnderThePointer)
{
    button->setState (GetParam().state);
    // The layers are the other way round than in a console button: here the back picture, child 0,
    // reacts and the disc in front stays opaque.
    EXPECT_NEAR (button->getChildComponent (0)->getAlpha(), GetParam().alpha, alphaStep);
    EXPECT_FLOAT_EQ (button->getChildComponent (1)->getAlpha(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (States, FlowerButtonState, testing::ValuesIn (stateCases), nameOf<StateCase>);

// The window exists before the first click but has neither a place on the desktop nor content. Its
// visible flag is already set, which in JUCE says nothing about being on screen, so the two checks
// don't contradict each other.
TEST_F (FlowerButton, ItsWindowWaitsOffTheScreenWithoutContent)
{
    constexpr int titleBarButtons = juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowHasMinimiseButton
                                     | juce::ComponentPeer::windowHasMaximiseButton;
    const auto& window = button->getWindow();

    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_EQ (window.getContentComponent(), nullptr);
    EXPECT_TRUE (window.getName().isEmpty());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (50, 50, 300, 370));
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (window.isResizable());
    EXPECT_TRUE (window.isDropShadowEnabled());
    EXPECT_TRUE (window.getWantsKeyboardFocus());
    // The mask keeps only the three title bar button bits. Equality with the close bit therefore
    // also rules out the minimise and maximise buttons, whatever other style flags are set.
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & titleBarButtons, juce::ComponentPeer::windowHasCloseButton);
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::lightgrey);
}
