#include "HostedEditor.h"

// The host's top-level window: it shows the editor and takes its size.
class HostedEditor::Window  : public juce::Component
{
public:
    Window (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, const juce::String& title, juce::Point<int> position)
        : juce::Component (title),
          editor (std::move (editorToShow))
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setBounds (editor->getBounds().withPosition (position));
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        setSize (child->getWidth(), child->getHeight());
    }

private:
    const std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
};

HostedEditor::HostedEditor (HostedPlugin& plugin, juce::Point<int> screenPosition)
    : pluginName (plugin.getDescription().name)
{
    if (std::unique_ptr<juce::AudioProcessorEditor> editor { plugin.getInstance().createEditorIfNeeded() })
        window = std::make_unique<Window> (std::move (editor), "tarvelin: " + pluginName, screenPosition);
}

HostedEditor::~HostedEditor() = default;

DisplayConnection::WindowId HostedEditor::getWindowId() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? (DisplayConnection::WindowId) peer->getNativeHandle() : 0;
}

juce::Point<int> HostedEditor::getScreenPosition (juce::Point<int> editorPosition) const
{
    return window->localPointToGlobal (editorPosition);
}

// The host's window holds the window that the module's own is embedded in. Until
// both cover the host's, a window that shows may still be clipped by its parent.
DisplayConnection::WindowId HostedEditor::findModuleWindow (const DisplayConnection& display) const
{
    const auto size = display.getScreenBounds (getWindowId());
    const auto coversTheHost = [&] (DisplayConnection::WindowId inner) { return display.getScreenBounds (inner) == size; };

    for (const auto embedding : display.findShownChildren (getWindowId()))
        if (coversTheHost (embedding))
            for (const auto module : display.findShownChildren (embedding))
                if (coversTheHost (module))
                    return module;

    return 0;
}

bool HostedEditor::waitUntilShown (const DisplayConnection& display, int timeoutMs) const
{
    return isOpen() && DisplayConnection::runUntil ([&] { return findModuleWindow (display) != 0; }, timeoutMs);
}

juce::String HostedEditor::describeWindows (const DisplayConnection& display) const
{
    const auto describe = [&] (DisplayConnection::WindowId id) { return display.getScreenBounds (id).toString(); };
    auto text = "the host's window at " + describe (getWindowId());

    for (const auto embedding : display.findShownChildren (getWindowId()))
    {
        text << "; inside it one at " << describe (embedding);

        for (const auto module : display.findShownChildren (embedding))
            text << ", holding one at " << describe (module);
    }

    return text;
}

// The system's answers to the window's activation may move the keyboard
// elsewhere in the loop's next turns (Wine gives it to the host's top-level
// window): it is given again until it stays for a number of turns.
bool HostedEditor::giveKeyboardFocus (DisplayConnection& display, int timeoutMs) const
{
    constexpr int heldForTurns = 10;
    int heldTurns = 0;

    const auto isHeld = [&]
    {
        const auto module = findModuleWindow (display);
        heldTurns = module != 0 && display.hasKeyboardFocus (module) ? heldTurns + 1 : 0;
        return heldTurns >= heldForTurns;
    };

    const auto giveAgain = [&]
    {
        if (const auto module = findModuleWindow (display); module != 0 && ! display.hasKeyboardFocus (module))
            display.giveKeyboardFocus (module);
    };

    giveAgain();
    return DisplayConnection::runUntil (isHeld, timeoutMs, giveAgain);
}

DisplayConnection::WindowId HostedEditor::openConsole (DisplayConnection& display, int timeoutMs) const
{
    display.click (getScreenPosition (flowerPosition));
    DisplayConnection::WindowId console = 0;
    display.waitForAnswer ([&] { return (console = display.findWindow (pluginName)) != 0; }, timeoutMs);
    return console;
}
