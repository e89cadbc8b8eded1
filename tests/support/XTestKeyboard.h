#pragma once

/*  Presses and releases keys through the display server's test extension, as
    a real keyboard would: the server sends the key events to the window that
    has the keyboard focus. Kept apart from JUCE, whose names Xlib's macros
    would clash with.
*/
class XTestKeyboard
{
public:
    XTestKeyboard();
    ~XTestKeyboard();

    /** False when the display or its test extension is missing. */
    bool isAvailable() const noexcept  { return display != nullptr; }

    /** A key by its X key symbol's name ("a", "Shift_L"). */
    void press (const char* keySymbolName);
    void release (const char* keySymbolName);

private:
    void send (const char* keySymbolName, bool down);

    void* display = nullptr;

    XTestKeyboard (const XTestKeyboard&) = delete;
    XTestKeyboard& operator= (const XTestKeyboard&) = delete;
};
