/*
 * Fetches the clipboard in two steps over a display connection of its own: the request names a
 * property on a hidden window, the owner stores its text there, and the notification that follows
 * lets takeAnswer read it. Both steps need an open display.
 */
#include "XClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
    constexpr auto propertyName = "TARVELIN_CLIPBOARD";

    Atom atom (Display* display, const char* name)
    {
        return XInternAtom (display, name, False);
    }
}

XClipboard::XClipboard()
    : display (XOpenDisplay (nullptr))
{
    if (auto* x = static_cast<Display*> (display))
        window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 1, 1, 0, 0, 0);
}

XClipboard::~XClipboard()
{
    if (auto* x = static_cast<Display*> (display))
    {
        XDestroyWindow (x, window);
        XCloseDisplay (x);
    }
}

void XClipboard::request()
{
    auto* x = static_cast<Display*> (display);
    XConvertSelection (x, atom (x, "CLIPBOARD"), atom (x, "UTF8_STRING"), atom (x, propertyName), window, CurrentTime);
    // Xlib buffers requests; without the flush the owner might not hear of this one yet.
    XFlush (x);
}

bool XClipboard::takeAnswer (std::string& text)
{
    auto* x = static_cast<Display*> (display);
    XEvent event {};

    // Returns at once when no answer is there, so the caller can poll.
    if (! XCheckTypedWindowEvent (x, window, SelectionNotify, &event))
        return false;

    // None means that the owner refused the conversion, which still counts as an answer.
    text = event.xselection.property == None ? std::string() : readProperty();
    return true;
}

std::string XClipboard::readProperty()
{
    auto* x = static_cast<Display*> (display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // The length counts 32-bit units, so up to 4 MiB are read; True deletes the property once it
    // is read to its end.
    if (XGetWindowProperty (x, window, atom (x, propertyName), 0, 1 << 20, True, AnyPropertyType,
                            &type, &format, &count, &remaining, &data) != Success || data == nullptr)
        return {};

    std::string text (reinterpret_cast<const char*> (data), count);
    XFree (data);
    return text;
}
