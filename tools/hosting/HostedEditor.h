#pragma once

#include "DisplayConnection.h"
#include "HostedPlugin.h"

#include <memory>

/*  A hosted plug-in's editor, opened as a host opens it: JUCE's VST3 host
    asks the module for its view and embeds the module's own window in a
    top-level window of the host's, here one without frame at a given place
    on the screen, sized to the editor. Closing (deleting this object) deletes
    the host's editor and so detaches the module's view. Message thread only;
    one editor at a time per plug-in.
*/
class HostedEditor
{
public:
    /** Where a click on a Tarvelin editor opens its console window (the flower). */
    static constexpr juce::Point<int> flowerPosition { 12, 12 };

    /** Clear of the console window, which the module puts at (50, 50), and of
        the pointer's first place, the middle of a display of 1280 by 1024.
    */
    static constexpr juce::Point<int> defaultScreenPosition { 400, 50 };

    explicit HostedEditor (HostedPlugin& plugin, juce::Point<int> screenPosition = defaultScreenPosition);
    ~HostedEditor();

    /** False when the plug-in has no editor. */
    bool isOpen() const noexcept  { return window != nullptr; }

    /** The host's top-level window. */
    DisplayConnection::WindowId getWindowId() const;

    /** A point of the editor, in the editor's own coordinates, on the screen. */
    juce::Point<int> getScreenPosition (juce::Point<int> editorPosition) const;

    /** Runs the message loop until the module's window shows inside the host's;
        false if it didn't within the time.
    */
    bool waitUntilShown (const DisplayConnection& display, int timeoutMs = DisplayConnection::patientMs) const;

    /** Where the host's window and the windows shown inside it are, for a
        failure to say why the module's window was not found.
    */
    juce::String describeWindows (const DisplayConnection& display) const;

    /** Gives the module's window the keyboard, as a host does when the user
        clicks in it; false if the system didn't within the time.
    */
    bool giveKeyboardFocus (DisplayConnection& display, int timeoutMs = DisplayConnection::patientMs) const;

    /** Clicks the flower with the pointer and waits for the console window,
        whose title is the plug-in's name; 0 if it didn't show within the time.
    */
    DisplayConnection::WindowId openConsole (DisplayConnection& display, int timeoutMs = DisplayConnection::patientMs) const;

private:
    class Window;

    /** The module's window once it shows inside the host's, else 0. */
    DisplayConnection::WindowId findModuleWindow (const DisplayConnection& display) const;

    const juce::String pluginName;
    std::unique_ptr<Window> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedEditor)
};
