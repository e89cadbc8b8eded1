/*
 * Turns key symbol names into key codes and has the server fake the key events. Press and release
 * are separate calls, so keys can be held together; both need an available display.
 */
#include "XTestKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "../../tools/hosting/XTestDisplay.h"

XTestKeyboard::XTestKeyboard()
    : display (openDisplayWithTestExtension())
{
}

XTestKeyboard::~XTestKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

void XTestKeyboard::press (const char* keySymbolName)    { send (keySymbolName, true); }
void XTestKeyboard::release (const char* keySymbolName)  { send (keySymbolName, false); }

void XTestKeyboard::send (const char* keySymbolName, bool down)
{
    auto* x = static_cast<Display*> (display);
    const auto code = XKeysymToKeycode (x, XStringToKeysym (keySymbolName));
    XTestFakeKeyEvent (x, code, down ? True : False, CurrentTime);
    // Sends the buffered event now instead of with some later Xlib call.
    XFlush (x);
}
