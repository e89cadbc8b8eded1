/*
 * Does the display work through an Xlib connection that the object opens and closes itself.
 * Windows are found by walking the server's window tree, pictures are fetched as XImages and
 * converted to RGB, and pointer and key events are made by the XTEST extension. Xlib buffers
 * requests, so the methods that send something without waiting for a reply end with a flush;
 * otherwise the server might not see it until much later.
 */
#include "DisplayConnection.h"

// The display connection on X11.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include "XTestDisplay.h"

namespace
{
    bool isShown (Display* display, Window window)
    {
        XWindowAttributes attributes {};
        // IsViewable means that the window and all its ancestors are mapped; a mapped window
        // inside a hidden one doesn't pass.
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    std::vector<Window> getChildren (Display* display, Window window)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return {};

        // The list belongs to Xlib, so it is copied before it is freed.
        std::vector<Window> result (children, children + count);
        XFree (children);
        return result;
    }

    juce::String getTitle (Display* display, Window window)
    {
        XTextProperty name {};

        if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
            return {};

        const auto title = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
        XFree (name.value);
        return title;
    }

    // A colour channel of a pixel, scaled to 8 bits, from its mask.
    juce::uint8 channel (unsigned long pixel, unsigned long mask)
    {
        // Without a set bit the loop below would find no end.
        if (mask == 0)
            return 0;

        int shift = 0;

        while (((mask >> shift) & 1) == 0)
            ++shift;

        const auto maximum = mask >> shift;
        // For the mask 0xF800 the shift is 11 and the maximum 31, so the pixel 0x8000 gives 16 *
        // 255 / 31 = 131. A mask of 8 bits has the maximum 255 and leaves the value as it is.
        return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
    }

    juce::Image toImage (XImage& picture)
    {
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                // XGetPixel takes care of the image's depth and byte order, so the masks can be
                // applied to its result directly.
                const auto pixel = XGetPixel (&picture, x, y);
                pixels.setPixelColour (x, y, juce::Colour (channel (pixel, picture.red_mask),
                                                           channel (pixel, picture.green_mask),
                                                           channel (pixel, picture.blue_mask)));
            }
        }

        return image;
    }
}

DisplayConnection::DisplayConnection()
    : display (openDisplayWithTestExtension())
{
}

DisplayConnection::~DisplayConnection()
{
    // The pointer is null when opening failed, and XCloseDisplay must not be given that.
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

DisplayConnection::WindowId DisplayConnection::findWindow (const juce::String& title) const
{
    auto* x = static_cast<Display*> (display);

    // Looks at the root's direct children and goes no deeper; the first one shown with this title
    // is returned.
    for (const auto window : getChildren (x, DefaultRootWindow (x)))
        if (isShown (x, window) && getTitle (x, window) == title)
            return window;

    return 0;
}

std::vector<DisplayConnection::WindowId> DisplayConnection::findShownChildren (WindowId window) const
{
    auto* x = static_cast<Display*> (display);
    std::vector<WindowId> shown;

    for (const auto child : getChildren (x, window))
        if (isShown (x, child))
            shown.push_back (child);

    return shown;
}

juce::Rectangle<int> DisplayConnection::getScreenBounds (WindowId window) const
{
    auto* x = static_cast<Display*> (display);
    XWindowAttributes attributes {};
    Window child = 0;
    int left = 0, top = 0;

    // Translating the window's own corner 0, 0 to the root gives its place on the screen, however
    // deeply it is nested.
    if (XGetWindowAttributes (x, window, &attributes) == 0
         || XTranslateCoordinates (x, window, DefaultRootWindow (x), 0, 0, &left, &top, &child) == 0)
        return {};

    return { left, top, attributes.width, attributes.height };
}

juce::Image DisplayConnection::takePicture (WindowId window) const
{
    auto* x = static_cast<Display*> (display);
    XWindowAttributes attributes {};

    // Asked first because XGetImage on a window that isn't viewable raises an X error instead of
    // just returning null.
    if (XGetWindowAttributes (x, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* picture = XGetImage (x, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                               AllPlanes, ZPixmap);

    if (picture == nullptr)
        return {};

    // Converted before XDestroyImage, which frees the pixels along with the structure.
    auto image = toImage (*picture);
    XDestroyImage (picture);
    return image;
}

void DisplayConnection::movePointer (juce::Point<int> screenPosition)
{
    auto* x = static_cast<Display*> (display);
    // The screen number -1 stands for the screen the pointer is on now.
    XTestFakeMotionEvent (x, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XFlush (x);
}

void DisplayConnection::nudgePointer()
{
    auto* x = static_cast<Display*> (display);
    Window root = 0, child = 0;
    int left = 0, top = 0, windowLeft = 0, windowTop = 0;
    unsigned int buttons = 0;

    if (XQueryPointer (x, DefaultRootWindow (x), &root, &child, &left, &top, &windowLeft, &windowTop, &buttons) == 0)
        return;

    // Two real movements, so the server sends events even though the pointer ends where it was.
    XTestFakeMotionEvent (x, -1, left + 1, top, CurrentTime);
    XTestFakeMotionEvent (x, -1, left, top, CurrentTime);
    XFlush (x);
}

void DisplayConnection::sendButton (bool down)
{
    auto* x = static_cast<Display*> (display);
    XTestFakeButtonEvent (x, Button1, down ? True : False, CurrentTime);
    XFlush (x);
}

void DisplayConnection::giveKeyboardFocus (WindowId window)
{
    auto* x = static_cast<Display*> (display);
    // RevertToParent passes the focus to the parent if this window later stops being viewable.
    XSetInputFocus (x, window, RevertToParent, CurrentTime);
    XFlush (x);
}

bool DisplayConnection::hasKeyboardFocus (WindowId window) const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (static_cast<Display*> (display), &focus, &revertTo);
    return focus == window;
}

// The server repeats a key held long enough: a key held while its answer is
// awaited would be typed again, so it doesn't repeat until released.
bool DisplayConnection::sendKey (const juce::String& keyName, bool down)
{
    auto* x = static_cast<Display*> (display);
    const auto symbol = XStringToKeysym (keyName.toRawUTF8());
    // An unknown name gives NoSymbol, and a symbol that no key carries gives key code 0; both end
    // in false before anything is sent. The code names a physical key, so "a" and "A" normally
    // share one and Shift is pressed separately.
    const unsigned int keyCode = symbol != NoSymbol ? XKeysymToKeycode (x, symbol) : 0u;

    if (keyCode == 0)
        return false;

    XKeyboardControl control {};
    control.key = (int) keyCode;
    control.auto_repeat_mode = down ? AutoRepeatModeOff : AutoRepeatModeDefault;

    // Repeating is switched off before the press and, further down, restored after the release, so
    // there is no moment when the key is down and may repeat. The flags limit the change to this
    // one key.
    if (down)
        XChangeKeyboardControl (x, KBKey | KBAutoRepeatMode, &control);

    XTestFakeKeyEvent (x, keyCode, down ? True : False, CurrentTime);

    if (! down)
        XChangeKeyboardControl (x, KBKey | KBAutoRepeatMode, &control);

    XFlush (x);
    return true;
}
