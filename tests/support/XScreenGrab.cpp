/*
 * Copies the root window's pixels over a connection opened for this one grab and closed again
 * before returning. Without a display or an image, the size stays 0 by 0 and the pixels empty.
 */
#include "XScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

XScreenGrab XScreenGrab::take()
{
    XScreenGrab grab;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return grab;

    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);

    if (auto* image = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                 AllPlanes, ZPixmap))
    {
        grab.width = attributes.width;
        grab.height = attributes.height;
        grab.pixels.resize ((size_t) (grab.width * grab.height));

        // The mask keeps the low 24 bits, dropping whatever a 32-bit pixel holds above the colour.
        for (int y = 0; y < grab.height; ++y)
            for (int x = 0; x < grab.width; ++x)
                grab.pixels[(size_t) (y * grab.width + x)] = (uint32_t) XGetPixel (image, x, y) & 0xffffffu;

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return grab;
}
