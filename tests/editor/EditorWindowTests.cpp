#include "EditorEvents.h"
#include "LookAndFeelFixture.h"
#include "ProcessorFixture.h"

#include "editor/AboutPatch.h"
#include "editor/AboutTarvelin.h"
#include "editor/PluginEditorConsole.h"
#include "editor/TarvelinEditorButton.h"

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

/*  The flower button's window on a real display, with the console in it:
    opening, titles, closing, the level menu and the clipboard.
*/
namespace
{
    void dispatchPendingMessages()
    {
        // ASSERT_TRUE leaves just this helper when it fails: the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE (deliverPendingMessages());
    }

    void click (juce::Button& button)
    {
        // triggerClick() posts a message instead of clicking on the spot, so without the dispatch
        // the handler would not have run when the caller checks.
        button.triggerClick();
        dispatchPendingMessages();
    }

    int numberOfModalComponents()
    {
        return juce::ModalComponentManager::getInstance()->getNumModalComponents();
    }

    void press (juce::ComponentPeer& peer, juce::KeyPress key)
    {
        peer.handleKeyPress (key);
    }

    // What the editor does with the button: installs the look and feel and
    // keeps the button as its topmost child.
    class EditorStandIn : public juce::Component
    {
    public:
        explicit EditorStandIn (TarvelinAudioProcessor& processor)
            : button (processor)
        {
            // Global to the process and not a copy, which is why TearDown() puts the default back.
            juce::LookAndFeel::setDefaultLookAndFeel (&TarvLookAndFeel::getInstance());
            setSize (400, 300);
            addAndMakeVisible (button);
        }

        TarvelinEditorButton button;
    };
}

//==============================================================================
// An editor of a plug-in called Probe, with an empty log; the display is
// opened by the program.
class EditorWindow : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        // The order matters: takeConsole() discards what loading printed, and the editor comes
        // last because its button is built on the loaded processor.
        ProcessorFixture::SetUp();
        load ("");
        takeConsole();
        editor = std::make_unique<EditorStandIn> (*processor);
    }

    void TearDown() override
    {
        // The editor goes while the processor still exists, and what it left in the queue is
        // delivered before the processor goes too. On an empty pointer reset() does nothing, so a
        // test may have closed the editor itself.
        editor.reset();
        dispatchPendingMessages();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ProcessorFixture::TearDown();
    }

    void clickFlower()  { click (editor->button); }

    TarvelinEditorWindow& window()  { return editor->button.getWindow(); }

    juce::TabbedComponent& tabs()
    {
        // A window without content gives null, and the cast passes null on, so missing content and
        // content of another class both end in the exception.
        auto* content = dynamic_cast<juce::TabbedComponent*> (window().getContentComponent());

        if (content == nullptr)
            throw std::runtime_error ("the window has no tabs");

        return *content;
    }

    PluginEditorConsole& console()
    {
        // Looked up anew on each call, so after a reopening this is the new console and not the
        // old one.
        auto* found = dynamic_cast<PluginEditorConsole*> (tabs().getTabContentComponent (0));

        if (found == nullptr)
            throw std::runtime_error ("the first tab is no console");

        return *found;
    }

    juce::Component& consoleChild (const char* identifier)  { return *console().findChildWithID (identifier); }
    juce::ListBox& list()  { return dynamic_cast<juce::ListBox&> (consoleChild ("list")); }

    void setTrackName (const juce::String& name)
    {
        juce::AudioProcessor::TrackProperties properties;
        properties.name = name;
        processor->updateTrackProperties (properties);
    }

    std::unique_ptr<EditorStandIn> editor;
};

TEST_F (EditorWindow, TheFirstClickShowsTheConsoleAndTheTwoAboutPanels)
{
    clickFlower();

    EXPECT_TRUE (window().isOnDesktop());
    EXPECT_TRUE (window().isShowing());
    // Stops the test on a wrong count, as the checks below index the tabs 0 to 2.
    ASSERT_EQ (tabs().getNumTabs(), 3);
    EXPECT_EQ (tabs().getTabNames(), juce::StringArray ({ "Console", "Probe", "About Tarvelin" }));
    EXPECT_EQ (tabs().getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (tabs().getTabBarDepth(), 24);
    EXPECT_EQ (tabs().getCurrentTabIndex(), 0);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tabs().getTabBackgroundColour (i), juce::Colours::lightgrey) << i;

    EXPECT_EQ (console().getLevel(), (int) TarvelinConsoleLevel::normal);
    EXPECT_NE (dynamic_cast<AboutPatch*> (tabs().getTabContentComponent (1)), nullptr);
    EXPECT_NE (dynamic_cast<AboutTarvelin*> (tabs().getTabContentComponent (2)), nullptr);
    EXPECT_EQ (window().getContentComponent()->getBounds().getWidth(), 300);
}

//==============================================================================
struct TitleCase
{
    const char* name;
    const char* trackAtFirstClick;
    const char* firstTitle;
    const char* trackAtSecondClick;
    const char* secondTitle;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TitleCase.
void PrintTo (const TitleCase& c, std::ostream* os) { *os << c.name; }

class EditorWindowTitle : public EditorWindow, public testing::WithParamInterface<TitleCase> {};

TEST_P (EditorWindowTitle, NamesThePluginAndTheTrackWhenTheHostGaveOne)
{
    setTrackName (GetParam().trackAtFirstClick);
    clickFlower();
    EXPECT_EQ (window().getName(), GetParam().firstTitle);

    setTrackName (GetParam().trackAtSecondClick);
    clickFlower();
    EXPECT_EQ (window().getName(), GetParam().secondTitle);
}

// In the last row the second name is empty, yet the title stays "Probe: Bass" instead of falling
// back to "Probe": a lost name does not undo the title, while "Drums" replaces "Bass".
INSTANTIATE_TEST_SUITE_P (Tracks, EditorWindowTitle, testing::Values (
    TitleCase { "WithoutTrackName",       "",     "Probe",        "",      "Probe" },
    TitleCase { "WithTrackName",          "Bass", "Probe: Bass",  "Bass",  "Probe: Bass" },
    TitleCase { "RenamedWhileOpen",       "Bass", "Probe: Bass",  "Drums", "Probe: Drums" },
    TitleCase { "NamedWhileOpen",         "",     "Probe",        "Keys",  "Probe: Keys" },
    TitleCase { "NameLostWhileOpen",      "Bass", "Probe: Bass",  "",      "Probe: Bass" }),
    nameOf<TitleCase>);

//==============================================================================
TEST_F (EditorWindow, ASecondClickBringsTheOpenWindowForwardWithoutNewTabs)
{
    clickFlower();
    // A plain pointer could compare equal to a new console allocated at the old address; this one
    // would be null by then.
    const juce::Component::SafePointer<PluginEditorConsole> first (&console());

    juce::Component other;
    // The last component in the desktop's list is the frontmost. JUCE lists an ordinary window
    // behind the always-on-top ones even when it is brought forward, so taking the last place from
    // this one needs more than that.
    other.setAlwaysOnTop (true);
    other.setBounds (0, 0, 100, 100);
    other.setVisible (true);
    other.addToDesktop (0);
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_EQ (desktop.getComponent (desktop.getNumComponents() - 1), &other);

    clickFlower();
    EXPECT_EQ (desktop.getComponent (desktop.getNumComponents() - 1), &window());
    EXPECT_EQ (tabs().getNumTabs(), 3);
    EXPECT_EQ (first.getComponent(), &console());
}

TEST_F (EditorWindow, ItsCloseButtonOnlyTakesItOffTheScreen)
{
    clickFlower();
    const juce::Component::SafePointer<PluginEditorConsole> first (&console());

    // Off the desktop is not deleted: the console lives on until the window is reopened or the
    // editor goes.
    window().closeButtonPressed();
    EXPECT_FALSE (window().isOnDesktop());
    EXPECT_NE (first.getComponent(), nullptr);
}

TEST_F (EditorWindow, ReopeningGivesAFreshConsole)
{
    clickFlower();
    const juce::Component::SafePointer<PluginEditorConsole> first (&console());
    // A popup menu reports 0 when it is dismissed, so a choice arrives as the level plus one.
    console().levelMenuClosed ((int) TarvelinConsoleLevel::all + 1);
    window().closeButtonPressed();

    clickFlower();
    EXPECT_TRUE (window().isShowing());
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (tabs().getNumTabs(), 3);
    EXPECT_EQ (console().getLevel(), (int) TarvelinConsoleLevel::normal);
}

TEST_F (EditorWindow, ReopenedItShowsTheLogKeptByTheProcessor)
{
    clickFlower();
    processor->addMessage (TarvelinConsoleLevel::error, "kept");
    window().closeButtonPressed();

    clickFlower();
    console().timerCallback();
    // Guards the index below: with no rows, the unsigned 0 - 1 would wrap round to the largest
    // uint64_t.
    ASSERT_GT (console().getNumRows(), 0);
    EXPECT_EQ (processor->getMessage (TarvelinConsoleLevel::normal, (uint64_t) console().getNumRows() - 1).text, "kept");
}

TEST_F (EditorWindow, ClosingTheEditorClosesTheOpenWindow)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    clickFlower();
    const juce::Component::SafePointer<TarvelinEditorWindow> opened (&window());
    ASSERT_EQ (desktop.getNumComponents(), before + 1);

    editor.reset();
    EXPECT_EQ (opened.getComponent(), nullptr);
    EXPECT_EQ (desktop.getNumComponents(), before);

    // No console timer is left to file what the patch prints.
    processor->sendMessage ("print", "after", {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_EQ (processor->getNumberOfMessages (TarvelinConsoleLevel::all), 0u);
}

TEST_F (EditorWindow, ClosingTheEditorWhileTheLevelMenuIsOpenDismissesTheMenu)
{
    clickFlower();
    click (dynamic_cast<juce::Button&> (consoleChild ("level")));
    ASSERT_EQ (numberOfModalComponents(), 1);
    // The modal state has to end together with the editor, but the menu itself may be deleted by a
    // later message, hence the wait at the end.
    const juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());

    editor.reset();
    EXPECT_EQ (numberOfModalComponents(), 0);
    EXPECT_TRUE (runUntil ([&menu] { return menu == nullptr; }));
}

//==============================================================================
// A host may close the editor at any moment and delete the processor right
// after: nothing the window left waiting may reach either afterwards.
struct ClosingCase
{
    const char* name;
    // Sets something going and returns; what it leaves in the queue then meets the deletions in
    // the test.
    std::function<void (TarvelinAudioProcessor&, juce::Button& levelButton, TarvelinEditorWindow&)> leaveWaiting;
};

void PrintTo (const ClosingCase& c, std::ostream* os) { *os << c.name; }

class EditorWindowClosedWithTheProcessor : public EditorWindow, public testing::WithParamInterface<ClosingCase> {};

TEST_P (EditorWindowClosedWithTheProcessor, LeavesNothingThatReachesEither)
{
    clickFlower();
    const juce::Component::SafePointer<PluginEditorConsole> shown (&console());
    GetParam().leaveWaiting (*processor, dynamic_cast<juce::Button&> (consoleChild ("level")), window());

    // Nothing is dispatched between the two resets, so what was left waiting is delivered when
    // both objects are gone.
    editor.reset();
    processor.reset();

    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_TRUE (runUntil ([] { return numberOfModalComponents() == 0 && juce::Desktop::getInstance().getNumComponents() == 0; }));
    dispatchPendingMessages();
}

// In the last case the console still exists but its window is off the screen, with the menu open,
// when the editor goes.
INSTANTIATE_TEST_SUITE_P (Waiting, EditorWindowClosedWithTheProcessor, testing::Values (
    ClosingCase { "LevelMenuOpen",
                  [] (auto&, auto& levelButton, auto&) { click (levelButton); ASSERT_EQ (numberOfModalComponents(), 1); } },
    ClosingCase { "PrintedLinesWaiting",
                  [] (auto& processor, auto&, auto&) { processor.sendMessage ("print", "waiting", {}); } },
    ClosingCase { "WindowClosedMenuOpen",
                  [] (auto&, auto& levelButton, auto& window) { click (levelButton); window.closeButtonPressed(); } }),
    nameOf<ClosingCase>);

//==============================================================================
struct MenuCase
{
    const char* name;
    // Has to end with a key that closes the menu, as the test waits until no modal component is
    // left.
    std::vector<int> keys;
    int level;
    int rows;
};

void PrintTo (const MenuCase& c, std::ostream* os) { *os << c.name; }

class EditorWindowLevelMenu : public EditorWindow, public testing::WithParamInterface<MenuCase> {};

TEST_P (EditorWindowLevelMenu, ChoosesTheLevelOfTheConsole)
{
    clickFlower();
    processor->addMessage (TarvelinConsoleLevel::error, "an error");
    processor->addMessage (TarvelinConsoleLevel::normal, "a line");
    processor->addMessage (TarvelinConsoleLevel::all, "a detail");
    console().timerCallback();

    click (dynamic_cast<juce::Button&> (consoleChild ("level")));
    ASSERT_EQ (numberOfModalComponents(), 1);
    // Index 0 is the frontmost modal component. The keys go straight to it, so this needs no
    // keyboard focus.
    auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);

    for (const auto key : GetParam().keys)
        menu->keyPressed (juce::KeyPress (key));

    ASSERT_TRUE (runUntil ([] { return numberOfModalComponents() == 0; }));
    dispatchPendingMessages();
    EXPECT_EQ (console().getLevel(), GetParam().level);
    EXPECT_EQ (console().getNumRows(), GetParam().rows);
}

const int down = juce::KeyPress::downKey;

// The first down highlights the first item, so two reach level 1 and four reach level 3. Of the
// three messages, level 1 shows the error, level 2 two rows and level 3 all. Escape after one down
// leaves the level at 2, where it started.
INSTANTIATE_TEST_SUITE_P (Items, EditorWindowLevelMenu, testing::Values (
    MenuCase { "All",        { down, down, down, down, juce::KeyPress::returnKey }, 3, 3 },
    MenuCase { "Error",      { down, down, juce::KeyPress::returnKey },             1, 1 },
    MenuCase { "Dismissed",  { down, juce::KeyPress::escapeKey },                   2, 2 }),
    nameOf<MenuCase>);

//==============================================================================
struct ClipboardCase
{
    const char* name;
    std::vector<int> selected;
    std::function<void (juce::ComponentPeer&, juce::Button& copyButton)> act;
    const char* clipboard;
};

void PrintTo (const ClipboardCase& c, std::ostream* os) { *os << c.name; }

class EditorWindowClipboard : public EditorWindow, public testing::WithParamInterface<ClipboardCase> {};

// Keys go where the window's keyboard focus is, as the display delivers them.
TEST_P (EditorWindowClipboard, ReceivesTheSelectedMessages)
{
    clickFlower();

    for (const auto* text : { "first", "second", "third", "fourth" })
        processor->addMessage (TarvelinConsoleLevel::normal, text);

    console().timerCallback();

    // The last false keeps the rows already selected; with true, { 1, 3 } would end as row 3
    // alone.
    for (const auto row : GetParam().selected)
        list().selectRow (row, false, false);

    // The display may grant the focus later, so the test waits for it; a key pressed earlier could
    // miss the list.
    list().grabKeyboardFocus();
    ASSERT_TRUE (runUntil ([this] { return list().hasKeyboardFocus (false); }));
    // A marker that tells copying nothing from not copying: Ctrl+C without a selection replaces it
    // with an empty text, while Ctrl+Shift+C leaves it.
    juce::SystemClipboard::copyTextToClipboard ("untouched");

    GetParam().act (*window().getPeer(), dynamic_cast<juce::Button&> (consoleChild ("copy")));
    dispatchPendingMessages();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), GetParam().clipboard);
}

// Each copied row ends in a line break, the last one too: rows 0 and 2 give "first\nthird\n".
INSTANTIATE_TEST_SUITE_P (Ways, EditorWindowClipboard, testing::Values (
    ClipboardCase { "CtrlC",
                    { 1, 3 },
                    [] (auto& peer, auto&) { press (peer, juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 'c')); },
                    "second\nfourth\n" },
    ClipboardCase { "CopyButton",
                    { 0, 2 },
                    [] (auto&, auto& copyButton) { copyButton.triggerClick(); },
                    "first\nthird\n" },
    ClipboardCase { "NothingSelected",
                    {},
                    [] (auto& peer, auto&) { press (peer, juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 'c')); },
                    "" },
    ClipboardCase { "CtrlShiftCDoesNothing",
                    { 1 },
                    [] (auto& peer, auto&) { press (peer, juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'C')); },
                    "untouched" }),
    nameOf<ClipboardCase>);
