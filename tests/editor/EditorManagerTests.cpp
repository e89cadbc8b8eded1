/*
 * Drives the editor's key, mouse and panel managers directly, with no editor on screen, and checks
 * what a Pure Data patch prints in answer. A fixture loads the patch and empties the console, a
 * test calls a manager, and takePrinted() hands over the lines that came since the last take, so
 * each expectation covers just the steps before it. The two things a person would supply, the keys
 * held and the file chosen, come from callbacks that read the fixture's own members, which tests
 * change between calls. Key names and key codes are also checked in tables, through static
 * functions that need no processor.
 */
#include "ProcessorFixture.h"

#include "editor/TarvelinEditorInteractionManager.h"

#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

namespace
{
    using Lines = std::vector<std::string>;
    using Keys = juce::KeyPress;
    using Modifiers = juce::ModifierKeys;

    // The key code is the capital's, 65, and the character is the small letter's, 97. The patch
    // gets the character, which is why the tests expect 97 while the set of held keys contains 65.
    const Keys letterA { 'A', Modifiers(), 'a' };
}

// A processor on a patch that prints what reaches [key], [keyup], "#keyname",
// "gui", "openpanel" and "savepanel", with the construction's messages taken.
class InteractionFixture : public ProcessorFixture
{
protected:
    // Not virtual: the key fixture declares a start of its own, which hides this one and calls it
    // by its qualified name.
    void start (const std::string& configuration)
    {
        load (configuration, "../editor/Interaction.pd");
        takeConsole();
    }
};

//==============================================================================
// The key manager on a patch that prints its [key], [keyup] and "#keyname".
// The keys held are the test's, as JUCE's come from a real keyboard only.
class KeyManager : public InteractionFixture
{
protected:
    void TearDown() override
    {
        // JUCE keeps the current modifiers in a static member, so a shift set by one test would
        // still be down in the next.
        Modifiers::currentModifiers = Modifiers();
        // The manager was built on the processor, so it goes before the base fixture is torn down.
        keys.reset();
        InteractionFixture::TearDown();
    }

    void start (const std::string& configuration = "key 1\n")
    {
        InteractionFixture::start (configuration);
        // The callback looks into the set each time it is asked, so a test changes the keyboard by
        // changing the set, without telling the manager.
        keys = std::make_unique<TarvelinEditorKeyManager> (*processor,
                                                           [this] (int keyCode) { return held.count (keyCode) > 0; });
    }

    // The key enters the set first because the manager refuses a key that the callback says is up.
    // Pressing twice without a release leaves one entry, as a keyboard's repeat does.
    bool press (const Keys& key)
    {
        held.insert (key.getKeyCode());
        return keys->keyPressed (key);
    }

    // The call that follows carries no key, so the manager has to find the released one itself, by
    // asking the callback about the keys it sent as down. Hence the key leaves the set first. The
    // answer is true when a release was sent.
    bool release (const Keys& key)
    {
        held.erase (key.getKeyCode());
        return keys->keyStateChanged (false);
    }

    // Key codes, not characters: 65 for the letter A, whatever its case.
    std::set<int> held;
    std::unique_ptr<TarvelinEditorKeyManager> keys;
};

// Each change prints two lines, the number first and then the name, with 1 for down and 0 for up.
TEST_F (KeyManager, ALetterGoesDownAndUp)
{
    start();

    EXPECT_TRUE (press (letterA));
    EXPECT_EQ (takePrinted(), (Lines { "key: 97", "keyname: 1 a" }));

    EXPECT_TRUE (release (letterA));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 97", "keyname: 0 a" }));
}

// An arrow has no character, so the number and the name both come from the key code. The release
// has to repeat them.
TEST_F (KeyManager, AnArrowSendsItsCodeAndItsName)
{
    start();
    const Keys left { Keys::leftKey };

    EXPECT_TRUE (press (left));
    EXPECT_EQ (takePrinted(), (Lines { "key: 65573", "keyname: 1 Left" }));

    EXPECT_TRUE (release (left));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 65573", "keyname: 0 Left" }));
}

// The call gets the whole state of the modifiers, not the one that changed, so the manager finds
// the change by comparing with what it reported before. The set of held keys plays no part here.
TEST_F (KeyManager, ShiftGoesDownAndUpWithTheCodeZero)
{
    start();

    keys->modifierKeysChanged (Modifiers (Modifiers::shiftModifier));
    EXPECT_EQ (takePrinted(), (Lines { "key: 0", "keyname: 1 Shift_L" }));

    keys->modifierKeysChanged (Modifiers());
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 0", "keyname: 0 Shift_L" }));
}

// Each call differs from the one before by one modifier: control comes, alt joins it, control
// goes, alt goes. Alt must stay down when control is released.
TEST_F (KeyManager, ControlAndAltHaveTheirNames)
{
    start();

    keys->modifierKeysChanged (Modifiers (Modifiers::ctrlModifier));
    keys->modifierKeysChanged (Modifiers (Modifiers::ctrlModifier | Modifiers::altModifier));
    keys->modifierKeysChanged (Modifiers (Modifiers::altModifier));
    keys->modifierKeysChanged (Modifiers());

    EXPECT_EQ (takePrinted(), (Lines { "key: 0", "keyname: 1 Control_L",
                                       "key: 0", "keyname: 1 Alt_L",
                                       "keyup: 0", "keyname: 0 Control_L",
                                       "keyup: 0", "keyname: 0 Alt_L" }));
}

// Except on Apple systems, JUCE gives the command modifier the same bit as control. One press must
// therefore print one name, not two.
TEST_F (KeyManager, TheCommandKeyIsTheControlKeyHere)
{
    start();

    keys->modifierKeysChanged (Modifiers (Modifiers::commandModifier));
    keys->modifierKeysChanged (Modifiers());

    EXPECT_EQ (takePrinted(), (Lines { "key: 0", "keyname: 1 Control_L", "keyup: 0", "keyname: 0 Control_L" }));
}

// When two modifiers change together, the first call reports shift and control waits for the next
// call with the same state. A third call finds nothing left to report. Releasing both goes the
// same way, shift first.
TEST_F (KeyManager, OneModifierChangeIsReportedPerCall)
{
    start();
    const Modifiers both (Modifiers::shiftModifier | Modifiers::ctrlModifier);

    keys->modifierKeysChanged (both);
    EXPECT_EQ (takePrinted(), (Lines { "key: 0", "keyname: 1 Shift_L" }));

    keys->modifierKeysChanged (both);
    EXPECT_EQ (takePrinted(), (Lines { "key: 0", "keyname: 1 Control_L" }));

    keys->modifierKeysChanged (both);
    EXPECT_TRUE (takePrinted().empty());

    keys->modifierKeysChanged (Modifiers());
    keys->modifierKeysChanged (Modifiers());
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 0", "keyname: 0 Shift_L", "keyup: 0", "keyname: 0 Control_L" }));
}

// Shift going down between the press and the release must not turn the release into that of a
// capital: the patch was told 97 went down, so 97 has to come up.
TEST_F (KeyManager, ModifiersLeaveTheKeysDownAlone)
{
    start();
    press (letterA);
    keys->modifierKeysChanged (Modifiers (Modifiers::shiftModifier));
    takePrinted();

    EXPECT_TRUE (release (letterA));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 97", "keyname: 0 a" }));
}

// Calls the manager without the helper, so the set stays empty and the callback answers that the
// key is up.
TEST_F (KeyManager, AKeyNotHeldNowIsNotSent)
{
    start();

    EXPECT_FALSE (keys->keyPressed (letterA));
    EXPECT_TRUE (takePrinted().empty());
}

// The key has to carry the modifiers that are down now. The plain letter is refused although it is
// held, since shift is down; the same key with shift and the character 'A' passes and prints 65,
// the capital's number.
TEST_F (KeyManager, AKeyHeldWithOtherModifiersIsNotSent)
{
    start();
    Modifiers::currentModifiers = Modifiers (Modifiers::shiftModifier);

    EXPECT_FALSE (press (letterA));
    EXPECT_TRUE (press (Keys ('A', Modifiers (Modifiers::shiftModifier), 'A')));
    EXPECT_EQ (takePrinted(), (Lines { "key: 65", "keyname: 1 A" }));
}

// JUCE keeps mouse buttons in the same flags as shift and control. The key carries no button, so a
// plain comparison of the flags would refuse typing during a drag.
TEST_F (KeyManager, MouseButtonsDoNotCountAsModifiers)
{
    start();
    Modifiers::currentModifiers = Modifiers (Modifiers::leftButtonModifier);

    EXPECT_TRUE (press (letterA));
}

// A repeat is sent as another press, but the key is remembered once. The first release forgets it,
// so the second call has nothing to send and answers false.
TEST_F (KeyManager, ARepeatedKeyIsSentAgainAndReleasedOnce)
{
    start();

    EXPECT_TRUE (press (letterA));
    EXPECT_TRUE (press (letterA));
    EXPECT_EQ (takePrinted(), (Lines { "key: 97", "keyname: 1 a", "key: 97", "keyname: 1 a" }));

    EXPECT_TRUE (release (letterA));
    EXPECT_FALSE (keys->keyStateChanged (false));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 97", "keyname: 0 a" }));
}

TEST_F (KeyManager, ReleasedKeysAreReportedOnePerCallInCodeOrder)
{
    start();
    // Z goes down before A, so the expected order, 97 and then 122, can't come from the order of
    // the presses.
    press (Keys ('Z', Modifiers(), 'z'));
    press (letterA);
    takePrinted();
    // Both keys come up at once, yet each call reports one of them; the third call answers false
    // because none is left.
    held.clear();

    EXPECT_TRUE (keys->keyStateChanged (false));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 97", "keyname: 0 a" }));

    EXPECT_TRUE (keys->keyStateChanged (false));
    EXPECT_EQ (takePrinted(), (Lines { "keyup: 122", "keyname: 0 z" }));

    EXPECT_FALSE (keys->keyStateChanged (false));
}

// The call says that some key came up, but the callback still has this one down, so it must not be
// released.
TEST_F (KeyManager, AKeyStillHeldIsNotReleased)
{
    start();
    press (letterA);
    takePrinted();

    EXPECT_FALSE (keys->keyStateChanged (false));
    EXPECT_TRUE (takePrinted().empty());
}

// The set is empty, so the letter looks released. Only the argument, true for a key going down,
// keeps the release from being sent in this call.
TEST_F (KeyManager, AKeyGoingDownReleasesNothing)
{
    start();
    press (letterA);
    held.clear();
    takePrinted();

    EXPECT_FALSE (keys->keyStateChanged (true));
    EXPECT_TRUE (takePrinted().empty());
}

// The name sent is a single null character, which shows as nothing after the space in the printed
// line. The number still tells the patch which key it was.
TEST_F (KeyManager, AKeyWithoutCharacterHasTheEmptyName)
{
    start();

    EXPECT_TRUE (press (Keys (Keys::F1Key)));
    EXPECT_EQ (takePrinted(), (Lines { "key: 65648", "keyname: 1 " }));
}

// With the option off, a press answers false, which leaves the key to others, and the later
// release is silent too. Modifiers follow the same option.
TEST_F (KeyManager, WithoutTheKeyOptionNothingIsSent)
{
    start ("key 0\n");

    EXPECT_FALSE (press (letterA));
    keys->modifierKeysChanged (Modifiers (Modifiers::shiftModifier));
    held.clear();
    EXPECT_FALSE (keys->keyStateChanged (false));
    keys->modifierKeysChanged (Modifiers());

    EXPECT_TRUE (takePrinted().empty());
}

// This call doesn't look at the option: it is off here, and the patch still gets both changes. Nor
// is the key in the held set.
TEST_F (KeyManager, SendKeyAlwaysAnswersTrue)
{
    start ("key 0\n");

    EXPECT_TRUE (keys->sendKey (true, 'B', 'b'));
    EXPECT_TRUE (keys->sendKey (false, 'B', 'b'));
    EXPECT_EQ (takePrinted(), (Lines { "key: 98", "keyname: 1 b", "keyup: 98", "keyname: 0 b" }));
}

//==============================================================================
struct KeyNameCase
{
    int keyCode;
    juce::juce_wchar character;
    // A string rather than a pointer to characters, because some expected names are one null
    // character, at which a pointer's text would end.
    std::string name;
};

class KeyNames : public testing::TestWithParam<KeyNameCase> {};

TEST_P (KeyNames, AreTheNamesOfPureData)
{
    const auto& param = GetParam();
    EXPECT_EQ (TarvelinEditorKeyManager::getKeyName (param.keyCode, param.character), param.name);
}

// Here the name comes from the key code even where a character exists: space gives a word, not a
// blank. The cursor and editing keys come with the character 0.
INSTANTIATE_TEST_SUITE_P (NamedKeys, KeyNames, testing::Values (
    KeyNameCase { Keys::backspaceKey, 8, "BackSpace" },
    KeyNameCase { Keys::tabKey, '\t', "Tab" },
    KeyNameCase { Keys::returnKey, '\r', "Return" },
    KeyNameCase { Keys::escapeKey, 27, "Escape" },
    KeyNameCase { Keys::spaceKey, ' ', "Space" },
    KeyNameCase { Keys::pageUpKey, 0, "PageUp" },
    KeyNameCase { Keys::pageDownKey, 0, "PageDown" },
    KeyNameCase { Keys::endKey, 0, "End" },
    KeyNameCase { Keys::homeKey, 0, "Home" },
    KeyNameCase { Keys::leftKey, 0, "Left" },
    KeyNameCase { Keys::upKey, 0, "Up" },
    KeyNameCase { Keys::rightKey, 0, "Right" },
    KeyNameCase { Keys::downKey, 0, "Down" },
    KeyNameCase { Keys::insertKey, 0, "Insert" },
    KeyNameCase { Keys::deleteKey, 0, "Delete" }));

// A name made from a character is one byte long. 0x20ac gives its low byte, 0xac, while 0x100,
// whose low byte is 0, gives a question mark. Without a usable character the name is one null
// character, not an empty string.
INSTANTIATE_TEST_SUITE_P (Characters, KeyNames, testing::Values (
    KeyNameCase { 'A', 'a', "a" },
    KeyNameCase { '1', '!', "!" },
    KeyNameCase { 0x20ac, 0x20ac, "\xac" },
    KeyNameCase { 0x100, 0x100, "?" },
    KeyNameCase { Keys::F1Key, 0, std::string (1, '\0') },
    KeyNameCase { 'a', 1, std::string (1, '\0') },    // control and A on Linux, as on Windows: no text
    KeyNameCase { 'A', 0, std::string (1, '\0') }));

//==============================================================================
// The numbers are the same on every platform, whatever JUCE's codes are.
struct KeyCodeCase
{
    int keyCode;
    juce::juce_wchar character;
    int patchCode;
};

class KeyCodes : public testing::TestWithParam<KeyCodeCase> {};

TEST_P (KeyCodes, AreThoseOfTheWindowsTargetOrTheCharacters)
{
    const auto& param = GetParam();
    EXPECT_EQ (TarvelinEditorKeyManager::getPatchKeyCode (param.keyCode, param.character), param.patchCode);
}

// The first five keys keep the numbers of their characters. The others lie above 65535, out of
// reach of any 16-bit character. The function keys run on without a gap: F1 is 65648, so F12 is
// 65648 + 11 = 65659 and F24 is 65648 + 23 = 65671.
INSTANTIATE_TEST_SUITE_P (NamedKeys, KeyCodes, testing::Values (
    KeyCodeCase { Keys::backspaceKey, 8, 8 },
    KeyCodeCase { Keys::tabKey, '\t', 9 },
    KeyCodeCase { Keys::returnKey, '\r', 13 },
    KeyCodeCase { Keys::escapeKey, 27, 27 },
    KeyCodeCase { Keys::spaceKey, ' ', 32 },
    KeyCodeCase { Keys::pageUpKey, 0, 65569 },
    KeyCodeCase { Keys::pageDownKey, 0, 65570 },
    KeyCodeCase { Keys::endKey, 0, 65571 },
    KeyCodeCase { Keys::homeKey, 0, 65572 },
    KeyCodeCase { Keys::leftKey, 0, 65573 },
    KeyCodeCase { Keys::upKey, 0, 65574 },
    KeyCodeCase { Keys::rightKey, 0, 65575 },
    KeyCodeCase { Keys::downKey, 0, 65576 },
    KeyCodeCase { Keys::insertKey, 0, 65581 },
    KeyCodeCase { Keys::deleteKey, 0, 65582 },
    KeyCodeCase { Keys::F1Key, 0, 65648 },
    KeyCodeCase { Keys::F12Key, 0, 65659 },
    KeyCodeCase { Keys::F24Key, 0, 65671 }));

// The character wins over the key code: with shift, the 1 key sends 33 for '!'. A control
// character is passed over, so 'A' with character 1 falls back to the small letter, 97. Unlike the
// name, the number keeps all of 0x20ac. A function key past F24 has no number and gives 0.
INSTANTIATE_TEST_SUITE_P (Characters, KeyCodes, testing::Values (
    KeyCodeCase { 'A', 'a', 97 },     // the Windows target's code of the A key
    KeyCodeCase { 'a', 'a', 97 },     // Linux's
    KeyCodeCase { 'A', 'A', 65 },
    KeyCodeCase { '1', '!', 33 },
    KeyCodeCase { 'A', 1, 97 },       // with control held
    KeyCodeCase { 0x20ac, 0x20ac, 0x20ac },
    KeyCodeCase { Keys::F25Key, 0, 0 }));

// Every cursor and editing key has a number of its own, exactly held by a float.
TEST (KeyCodes, AreDistinctFloats)
{
    const int named[] { Keys::pageUpKey, Keys::pageDownKey, Keys::endKey, Keys::homeKey, Keys::leftKey, Keys::upKey,
                        Keys::rightKey, Keys::downKey, Keys::insertKey, Keys::deleteKey, Keys::F1Key, Keys::F2Key };
    std::set<float> floats;

    for (const auto keyCode : named)
    {
        const auto code = TarvelinEditorKeyManager::getPatchKeyCode (keyCode, 0);
        // A float holds every whole number up to 16777216 exactly, so codes near 65600 survive the
        // way there and back.
        EXPECT_EQ ((int) (float) code, code);
        floats.insert ((float) code);
    }

    // Two keys with the same number would share one entry and leave the set smaller than the list.
    EXPECT_EQ (floats.size(), std::size (named));
}

//==============================================================================
class MouseManager : public InteractionFixture {};

// The manager doesn't count or merge: two starts print two lines, and one stop prints its line at
// once, although another start came before it.
TEST_F (MouseManager, EditionsAreBracketedForThePatch)
{
    start ("");
    TarvelinEditorMouseManager mouse (*processor);

    mouse.startEdition();
    mouse.startEdition();
    mouse.stopEdition();

    EXPECT_EQ (takePrinted(), (Lines { "gui: mouse 1", "gui: mouse 1", "gui: mouse 0" }));
}

//==============================================================================
// The panel manager with a dialog that records what it was asked and gives
// the answers the test chose, then cancels.
class PanelManager : public InteractionFixture
{
protected:
    // One entry for each dialog opened, in order, so its size is also the number of dialogs.
    struct Shown
    {
        juce::File start;
        int flags;
    };

    void SetUp() override
    {
        InteractionFixture::SetUp();
        start ("");
        makeManager();
    }

    void TearDown() override
    {
        panels.reset();
        InteractionFixture::TearDown();
    }

    // Kept apart from SetUp so that a test can drop the manager and make a second one on the same
    // processor.
    void makeManager()
    {
        panels = std::make_unique<TarvelinEditorPanelManager> (*processor, [this] (const juce::File& start, int flags)
        {
            shown.push_back ({ start, flags });
            // The dialog just recorded picks its answer by position: the first takes answers[0],
            // and one beyond the list gets an empty file, which means cancelled. The answer is
            // copied before anything else runs, as a dialog opened meanwhile would lengthen the
            // record and shift the position.
            const auto answer = shown.size() <= answers.size() ? answers[shown.size() - 1] : juce::File();

            // The function is taken out before it is called, so a dialog opened from inside it
            // would not run it again.
            if (whileShown)
                std::exchange (whileShown, {}) ();

            return answer;
        });
    }

    std::function<void()> whileShown;   // what happens while the dialog is open
    std::vector<juce::File> answers;
    std::vector<Shown> shown;
    std::unique_ptr<TarvelinEditorPanelManager> panels;
};

TEST_F (PanelManager, AnOpenPanelSendsTheChosenPathAsASelectorAlone)
{
    // The request waits here; no dialog opens until the manager is asked to process.
    sendFromPatch ("openpanel", { "/tmp/start" });
    answers = { juce::File ("/tmp/chosen.wav") };

    panels->processRequests();

    // Stops the test if no dialog was shown, as the next lines would read past the end of the
    // record.
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].start, juce::File ("/tmp/start"));
    EXPECT_EQ (shown[0].flags, 5);
    EXPECT_EQ (takePrinted(), (Lines { "openpanel: /tmp/chosen.wav" }));
}

TEST_F (PanelManager, ASavePanelSendsTheChosenPathToItsOwnReceiver)
{
    sendFromPatch ("savepanel", { "/tmp" });
    // The blank in the file name shows that the path reaches the patch in one piece.
    answers = { juce::File ("/tmp/new file.txt") };

    panels->processRequests();

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].start, juce::File ("/tmp"));
    EXPECT_EQ (shown[0].flags, 134);
    EXPECT_EQ (takePrinted(), (Lines { "savepanel: /tmp/new file.txt" }));
}

TEST_F (PanelManager, AUtf8PathArrivesUnchanged)
{
    // The bytes are UTF-8, so the conversion is named; JUCE's plain constructor expects ASCII.
    const auto path = juce::String::fromUTF8 ("/tmp/\xc3\xa9t\xc3\xa9.wav");
    sendFromPatch ("savepanel", {});
    answers = { juce::File (path) };

    panels->processRequests();

    EXPECT_EQ (takePrinted(), (Lines { "savepanel: " + path.toStdString() }));
}

// No answers are given, so both dialogs are cancelled. The first cancellation must not drop the
// second request.
TEST_F (PanelManager, ACancelledDialogSendsNothing)
{
    sendFromPatch ("openpanel", {});
    sendFromPatch ("savepanel", {});

    panels->processRequests();

    EXPECT_EQ (shown.size(), 2u);
    EXPECT_TRUE (takePrinted().empty());
}

TEST_F (PanelManager, WithoutALocationTheDialogChoosesWhereToStart)
{
    sendFromPatch ("openpanel", {});

    panels->processRequests();

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].start, juce::File());
}

TEST_F (PanelManager, ARelativeLocationStartsFromTheWorkingDirectory)
{
    // A juce::File needs an absolute path, so the manager has to complete this one before it opens
    // the dialog.
    sendFromPatch ("openpanel", { "sounds" });

    panels->processRequests();

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].start, juce::File::getCurrentWorkingDirectory().getChildFile ("sounds"));
}

TEST_F (PanelManager, AllWaitingRequestsAreServedInOrderInOneCall)
{
    sendFromPatch ("openpanel", { "/tmp/a" });
    sendFromPatch ("savepanel", { "/tmp/b" });
    answers = { juce::File ("/tmp/opened"), juce::File ("/tmp/saved") };

    panels->processRequests();

    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[0].start, juce::File ("/tmp/a"));
    EXPECT_EQ (shown[1].start, juce::File ("/tmp/b"));
    EXPECT_EQ (shown[0].flags, 5);
    EXPECT_EQ (shown[1].flags, 134);
    EXPECT_EQ (takePrinted(), (Lines { "openpanel: /tmp/opened", "savepanel: /tmp/saved" }));

    // The first call emptied the queue, so this one must not show the same requests again.
    panels->processRequests();
    EXPECT_EQ (shown.size(), 2u);
}

// A modal dialog runs the message loop, so the editor's timer asks again.
TEST_F (PanelManager, NoSecondDialogOpensWhileOneIsShown)
{
    sendFromPatch ("openpanel", { "/tmp/a" });
    sendFromPatch ("savepanel", { "/tmp/b" });
    answers = { juce::File ("/tmp/opened"), juce::File ("/tmp/saved") };
    size_t shownDuringTheFirst = 0;
    // Asks again from inside the first dialog. The count is still 1 after that, so the inner call
    // came back without a dialog, and the outer call serves the second request when the first
    // dialog closes.
    whileShown = [&] { panels->processRequests(); shownDuringTheFirst = shown.size(); };

    panels->processRequests();

    EXPECT_EQ (shownDuringTheFirst, 1u);
    EXPECT_EQ (takePrinted(), (Lines { "openpanel: /tmp/opened", "savepanel: /tmp/saved" }));
}

TEST_F (PanelManager, AnEditorDeletedWhileItsDialogIsOpenSendsNothing)
{
    sendFromPatch ("openpanel", { "/tmp/a" });
    sendFromPatch ("savepanel", { "/tmp/b" });
    answers = { juce::File ("/tmp/opened"), juce::File ("/tmp/saved") };
    // Held in a local so that the callback can delete the manager in the middle of its own call.
    // The dialog's callback uses the fixture, which lives on. Afterwards the manager must not
    // touch its members: the chosen path is not sent and the second dialog does not open.
    auto deletedManager = std::move (panels);
    whileShown = [&] { deletedManager.reset(); };

    deletedManager->processRequests();

    EXPECT_EQ (shown.size(), 1u);
    EXPECT_EQ (takePrinted(), Lines {});
}

TEST_F (PanelManager, NothingWaitingShowsNoDialog)
{
    panels->processRequests();

    EXPECT_TRUE (shown.empty());
}

// The request is made while no manager exists and still arrives, so the waiting requests belong to
// the processor's side, not to the manager.
TEST_F (PanelManager, RequestsMadeWithoutAManagerWaitForTheNextOne)
{
    panels.reset();
    sendFromPatch ("openpanel", { "/tmp/a" });
    answers = { juce::File ("/tmp/opened") };

    makeManager();
    panels->processRequests();

    EXPECT_EQ (takePrinted(), (Lines { "openpanel: /tmp/opened" }));
}

TEST_F (PanelManager, WithoutAScreenTheNativeDialogIsCancelled)
{
    // Stands first because the desktop and its displays need JUCE's GUI to be running.
    const juce::ScopedJuceInitialiser_GUI runtime;

    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "a screen could show the dialog and wait for a person";

    EXPECT_EQ (TarvelinEditorPanelManager::showNativeDialog ({}, 5), juce::File());
}

//==============================================================================
class InteractionManager : public InteractionFixture {};

// The one object takes the calls of all three. The refused key and the empty request queue print
// nothing, so only the two mouse lines remain.
TEST_F (InteractionManager, GathersTheThreeManagersOnOneProcessor)
{
    start ("");
    TarvelinEditorInteractionManager managers (*processor);

    EXPECT_FALSE (managers.keyPressed (letterA));
    managers.startEdition();
    managers.stopEdition();
    managers.processRequests();

    EXPECT_EQ (takePrinted(), (Lines { "gui: mouse 1", "gui: mouse 0" }));
}
