#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

/*  A connection of its own to the display, for what a host and its user do
    from outside the plug-in: find a top-level window by its title, tell where
    a window is on the screen, take its picture as the display shows it (with
    the child windows in it, such as the module's own window embedded in the
    host's), and press and move the pointer as a user does, through the
    display's test extension (on Windows, the system's input queue), so that
    the events come from the display server; keys likewise.

    Xlib and the Windows headers are kept inside the implementations: their
    names clash with JUCE's. Message thread only.
*/
class DisplayConnection
{
public:
    /** How long the waits give a display that answers slowly: they end as soon as what they wait for comes. */
    static constexpr int patientMs = 30000;

    /** A window (an X window, or a window handle on Windows); 0 is none. */
    using WindowId = std::uintptr_t;

    DisplayConnection();
    ~DisplayConnection();

    /** False when the display or its test extension is missing. */
    bool isOpen() const noexcept  { return display != nullptr; }

    /** A top-level window on the screen with this title, or 0. */
    WindowId findWindow (const juce::String& title) const;

    /** The windows directly inside this one that are on the screen. */
    std::vector<WindowId> findShownChildren (WindowId window) const;

    juce::Rectangle<int> getScreenBounds (WindowId window) const;

    /** What the window shows now; an invalid image when it isn't on the screen. */
    juce::Image takePicture (WindowId window) const;

    /** Runs the message loop (the windows' painters run on this thread) until
        the window's picture has held still for a while and for a number of the
        loop's turns (a process that gets no time sees no change), and returns
        it; after the timeout, the last picture taken.
    */
    juce::Image waitForStillPicture (WindowId window, int timeoutMs = 5000) const;

    void movePointer (juce::Point<int> screenPosition);
    void pressButton();
    void releaseButton();

    /** Moves the pointer there and presses and releases the left button. */
    void click (juce::Point<int> screenPosition);

    /** Moves the pointer a pixel aside and back. */
    void nudgePointer();

    /** Asks the system to give the window the keyboard, as a click would. */
    void giveKeyboardFocus (WindowId window);

    /** True when the system sends the keyboard's events to the window. */
    bool hasKeyboardFocus (WindowId window) const;

    /** A key by its X key symbol's name ("a", "Left", "Shift_L", "F1"); false
        when the name is not one of the keyboard's. A key held doesn't repeat.
    */
    bool pressKey (const juce::String& keyName);
    bool releaseKey (const juce::String& keyName);

    /** Runs the message loop in short turns until the condition holds, calling
        betweenTurns after each turn; false if it didn't within the time.
    */
    static bool runUntil (const std::function<bool()>& condition, int timeoutMs,
                          const std::function<void()>& betweenTurns = {});

    /** Runs the message loop until the condition holds, the answer to what the
        pointer or the keyboard did; false if it didn't within the time.
        Meanwhile the pointer is nudged now and then: JUCE's event handling in
        a plug-in module leaves the events that its own requests have read from
        the display in Xlib's queue until more arrive, so a click may otherwise
        wait there.
    */
    bool waitForAnswer (const std::function<bool()>& condition, int timeoutMs = patientMs);

    static bool isSamePicture (const juce::Image& first, const juce::Image& second);

private:
    void sendButton (bool down);
    bool sendKey (const juce::String& keyName, bool down);

    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayConnection)
};
