#include "EditorEvents.h"
#include "EditorFrameFixture.h"
#include "NamedCases.h"
#include "XTestKeyboard.h"

#include "editor/TarvLookAndFeel.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/*  The editor on a real display, inside a window that stands for the host's:
    keys typed on the display's keyboard, the console window left open at
    closing, and many openings while audio runs.
*/
namespace
{
    using Lines = std::vector<std::string>;

    void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // The host's window around the editor: it gets the keys the editor leaves.
    class HostWindow : public juce::Component
    {
    public:
        HostWindow()
        {
            setBounds (100, 100, 400, 300);
            setVisible (true);
            addToDesktop (0);
        }

        bool keyPressed (const juce::KeyPress& key) override
        {
            keysReceived.push_back (key.getTextCharacter());
            return true;
        }

        std::vector<juce::juce_wchar> keysReceived;
    };

    // Counts the changes of look and feel that reach a window on the desktop.
    class LookWatcher : public juce::Component
    {
    public:
        LookWatcher()
        {
            setBounds (0, 0, 10, 10);
            addToDesktop (0);
            changes = 0;   // only what comes after joining the desktop
        }

        void lookAndFeelChanged() override  { ++changes; }

        int changes = 0;
    };
}

//==============================================================================
class EditorFrameWindow : public EditorFrameFixture
{
protected:
    void TearDown() override
    {
        EditorFrameFixture::TearDown();
        runFor (20);
    }

    // Opens the editor inside the host's window, as the host shows it.
    TarvelinEditor& show()
    {
        auto& frame = open();
        host.addAndMakeVisible (frame);
        return frame;
    }

    static TarvelinEditorButton& flowerOf (TarvelinEditor& frame)
    {
        return dynamic_cast<TarvelinEditorButton&> (*frame.getChildComponent (frame.getNumChildComponents() - 1));
    }

    // Clicks the flower and waits for its window to show.
    static TarvelinEditorWindow& openConsole (TarvelinEditor& frame)
    {
        auto& button = flowerOf (frame);
        button.triggerClick();
        EXPECT_TRUE (runUntil ([&button] { return button.getWindow().isShowing(); }));
        return button.getWindow();
    }

    HostWindow host;
};

//==============================================================================
struct KeyCase
{
    const char* name;
    const char* configuration;
    Lines printed;
    std::vector<juce::juce_wchar> hostKeys;
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditorFrameKeys : public EditorFrameWindow, public testing::WithParamInterface<KeyCase> {};

TEST_P (EditorFrameKeys, TypedKeysGoToThePatchOrAreLeftToTheHost)
{
    XTestKeyboard keyboard;
    ASSERT_TRUE (keyboard.isAvailable());

    start (GetParam().configuration);
    auto& frame = show();
    ASSERT_TRUE (runUntil ([this] { return host.isShowing() && host.getPeer() != nullptr; }));
    frame.grabKeyboardFocus();
    ASSERT_TRUE (runUntil ([&frame] { return frame.hasKeyboardFocus (false); }));

    Lines printed;
    const auto collect = [this, &printed]
    {
        for (auto& line : takePrinted())
            printed.push_back (std::move (line));
    };

    keyboard.press ("a");
    keyboard.release ("a");
    EXPECT_TRUE (runUntil ([&]
    {
        collect();
        return printed.size() >= GetParam().printed.size() && host.keysReceived.size() >= GetParam().hostKeys.size();
    }));

    // Anything more would have come by now.
    runFor (100);
    collect();

    EXPECT_EQ (printed, GetParam().printed);
    EXPECT_EQ (host.keysReceived, GetParam().hostKeys);
}

INSTANTIATE_TEST_SUITE_P (KeyOption, EditorFrameKeys, testing::Values (
    KeyCase { "On",  "key 1\n", { "key: 97", "keyname: 1 a", "keyup: 97", "keyname: 0 a" }, {} },
    KeyCase { "Off", "key 0\n", {},                                                          { 'a' } }),
    nameOf<KeyCase>);

//==============================================================================
TEST_F (EditorFrameWindow, ClosesWhileItsConsoleWindowIsOpen)
{
    start();
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    auto& frame = show();
    const juce::Component::SafePointer<TarvelinEditorWindow> window (&openConsole (frame));
    ASSERT_EQ (desktop.getNumComponents(), before + 1);

    close();
    EXPECT_EQ (window.getComponent(), nullptr);
    EXPECT_EQ (desktop.getNumComponents(), before);

    processor->sendMessage ("print", "after", {});
    runFor (250);
    EXPECT_EQ (processor->getNumberOfMessages (TarvelinConsoleLevel::all), 0u);
}

TEST_F (EditorFrameWindow, InstallsTheLookAndFeelOnlyOnce)
{
    start();
    LookWatcher watcher;

    for (int opening = 0; opening < 3; ++opening)
    {
        openConsole (show());
        close();
    }

    EXPECT_EQ (watcher.changes, 1);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &TarvLookAndFeel::getInstance());
}

TEST_F (EditorFrameWindow, OpensAndClosesManyTimesWhileAudioRuns)
{
    start();
    const AudioRunning audio (*processor);
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();

    for (int opening = 0; opening < 12; ++opening)
    {
        auto& frame = show();
        runFor (60);

        // Every other editor closes with its console window still open.
        auto& window = openConsole (frame);
        runFor (120);

        if (opening % 2 == 0)
            window.closeButtonPressed();

        close();
        EXPECT_EQ (desktop.getNumComponents(), before) << opening;
    }

    EXPECT_GT (audio.getNumBlocks(), 0);
    EXPECT_TRUE (takeErrors().empty());
}
