#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

/** A connection to the display named in DISPLAY that can fake input, or null
    when there is none or its server lacks the XTEST extension.
*/
inline Display* openDisplayWithTestExtension()
{
    auto* display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (display != nullptr && ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        return nullptr;
    }

    return display;
}
