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

bool HostedEditor::giveKeyboardFocus (DisplayConnection& display, int timeoutMs) const
{
    return DisplayConnection::runUntil ([&]
    {
        const auto module = findModuleWindow (display);
        return module != 0 && display.giveKeyboardFocus (module);
    }, timeoutMs);
}

DisplayConnection::WindowId HostedEditor::openConsole (DisplayConnection& display, int timeoutMs) const
{
    display.click (getScreenPosition (flowerPosition));
    DisplayConnection::WindowId console = 0;
    display.waitForAnswer ([&] { return (console = display.findWindow (pluginName)) != 0; }, timeoutMs);
    return console;
}
