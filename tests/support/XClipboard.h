#pragma once

#include <string>

/*  Reads the display's clipboard (the CLIPBOARD selection) as UTF-8 text, as
    another program does: it asks the owner for the text and the owner answers
    through the display server. The owner may run on this very thread (a
    plug-in hosted here), so asking and taking the answer are apart and the
    caller runs the message loop in between. Kept apart from JUCE, whose names
    Xlib's macros would clash with.
*/
class XClipboard
{
public:
    XClipboard();
    ~XClipboard();

    /** False when the display is missing. */
    bool isAvailable() const noexcept  { return display != nullptr; }

    /** Asks the clipboard's owner for its text. */
    void request();

    /** True once the owner has answered, with its text (empty when it had none). */
    bool takeAnswer (std::string& text);

private:
    std::string readProperty();

    void* display = nullptr;
    unsigned long window = 0;

    XClipboard (const XClipboard&) = delete;
    XClipboard& operator= (const XClipboard&) = delete;
};
