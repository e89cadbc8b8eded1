/*
 * Does the display work with plain Win32 calls. Window searches pass a small struct through the
 * enumeration's LPARAM, which the callbacks fill in; pictures are copied from the screen's device
 * context and converted pixel by pixel; pointer and key events go into the system's input queue.
 * The connection holds nothing open between calls, so each method obtains the handles it needs and
 * releases them itself.
 */
#include "DisplayConnection.h"

// The display connection on Windows: the desktop's windows through user32,
// pictures through GDI, the pointer and the keys through SendInput.
#include <windows.h>

#include <map>
#include <optional>

namespace
{
    HWND toHandle (DisplayConnection::WindowId window)
    {
        return reinterpret_cast<HWND> (window);
    }

    juce::String getTitle (HWND window)
    {
        // Room for 511 characters and the terminating null; a longer title is cut there and then
        // doesn't equal the full one.
        wchar_t title[512] {};
        GetWindowTextW (window, title, (int) std::size (title));
        return juce::String (title);
    }

    // Carries the wanted title into checkTitle and the first match back out; found stays null when
    // there is none.
    struct TitleSearch
    {
        juce::String title;
        HWND found = nullptr;
    };

    BOOL CALLBACK checkTitle (HWND window, LPARAM search)
    {
        auto& s = *reinterpret_cast<TitleSearch*> (search);

        if (IsWindowVisible (window) && getTitle (window) == s.title)
        {
            s.found = window;
            // FALSE ends the enumeration, so the first match is kept.
            return FALSE;
        }

        return TRUE;
    }

    // Lives on the stack of findShownChildren, which is enough because EnumChildWindows returns
    // after its last callback.
    struct ChildSearch
    {
        HWND parent;
        std::vector<DisplayConnection::WindowId> shown;
    };

    // EnumChildWindows visits every descendant: only the direct children are kept.
    BOOL CALLBACK addShownChild (HWND window, LPARAM search)
    {
        auto& s = *reinterpret_cast<ChildSearch*> (search);

        if (GetParent (window) == s.parent && IsWindowVisible (window))
            s.shown.push_back (reinterpret_cast<DisplayConnection::WindowId> (window));

        return TRUE;
    }

    struct VirtualKey
    {
        WORD code;
        bool extended;   // sent with the extended flag, as by the keys of a real keyboard's own block
    };

    // The keys of a US keyboard by their X key symbol names, as the X side takes them.
    std::optional<VirtualKey> findVirtualKey (const juce::String& name)
    {
        // The virtual key codes of letters and digits are their upper-case ASCII codes: "a" (97)
        // becomes 65. "a" and "A" are thus the same key, and Shift has to be pressed as a key of
        // its own. The limit of 128 keeps out accented letters.
        if (name.length() == 1 && juce::CharacterFunctions::isLetterOrDigit (name[0]) && name[0] < 128)
            return VirtualKey { (WORD) juce::CharacterFunctions::toUpperCase (name[0]), false };

        // A lone "F" was already taken as a letter above, so at least one more character follows
        // here.
        if (name.matchesWildcard ("F*", false) && name.substring (1).containsOnly ("0123456789"))
        {
            const auto number = name.substring (1).getIntValue();

            // "F5" gives VK_F1 + 4, which is VK_F5. "F0" and "F25" fall through to the table,
            // which doesn't have them, and end as no key.
            if (number >= 1 && number <= 24)
                return VirtualKey { (WORD) (VK_F1 + number - 1), false };
        }

        static const std::map<juce::String, VirtualKey> named
        {
            { "space", { VK_SPACE, false } },         { "minus", { VK_OEM_MINUS, false } },
            { "equal", { VK_OEM_PLUS, false } },      { "grave", { VK_OEM_3, false } },
            { "bracketleft", { VK_OEM_4, false } },   { "bracketright", { VK_OEM_6, false } },
            { "backslash", { VK_OEM_5, false } },     { "semicolon", { VK_OEM_1, false } },
            { "apostrophe", { VK_OEM_7, false } },    { "comma", { VK_OEM_COMMA, false } },
            { "period", { VK_OEM_PERIOD, false } },   { "slash", { VK_OEM_2, false } },
            { "BackSpace", { VK_BACK, false } },      { "Tab", { VK_TAB, false } },
            { "Return", { VK_RETURN, false } },       { "Escape", { VK_ESCAPE, false } },
            { "Shift_L", { VK_LSHIFT, false } },      { "Control_L", { VK_LCONTROL, false } },
            { "Left", { VK_LEFT, true } },            { "Right", { VK_RIGHT, true } },
            { "Up", { VK_UP, true } },                { "Down", { VK_DOWN, true } },
            { "Prior", { VK_PRIOR, true } },          { "Next", { VK_NEXT, true } },
            { "Home", { VK_HOME, true } },            { "End", { VK_END, true } },
            { "Insert", { VK_INSERT, true } },        { "Delete", { VK_DELETE, true } }
        };

        // The lookup is case-sensitive: "Left" is found, "left" isn't.
        const auto found = named.find (name);
        return found != named.end() ? std::optional<VirtualKey> (found->second) : std::nullopt;
    }

    // Carries no position, so the button acts where the pointer is; click therefore moves the
    // pointer first.
    void sendMouse (DWORD flags)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput (1, &input, sizeof (input));
    }
}

// The desktop's handle serves as a value that isn't null, which isOpen tests; it is not a resource
// to close, hence the defaulted destructor.
DisplayConnection::DisplayConnection()
    : display (GetDesktopWindow())
{
}

DisplayConnection::~DisplayConnection() = default;

DisplayConnection::WindowId DisplayConnection::findWindow (const juce::String& title) const
{
    TitleSearch search { title };
    // The return value is of no use here, since stopping at a match also makes it FALSE;
    // search.found tells the result, and null becomes 0.
    EnumWindows (checkTitle, reinterpret_cast<LPARAM> (&search));
    return reinterpret_cast<WindowId> (search.found);
}

std::vector<DisplayConnection::WindowId> DisplayConnection::findShownChildren (WindowId window) const
{
    ChildSearch search { toHandle (window), {} };
    EnumChildWindows (toHandle (window), addShownChild, reinterpret_cast<LPARAM> (&search));
    return search.shown;
}

// The client area, as on X11 where the window manager's frame is another window.
juce::Rectangle<int> DisplayConnection::getScreenBounds (WindowId window) const
{
    RECT client {};
    POINT topLeft {};

    // A client rectangle starts at 0, 0, so translating that point gives its place on the screen.
    // On failure the empty rectangle makes takePicture return an invalid image.
    if (! GetClientRect (toHandle (window), &client) || ! ClientToScreen (toHandle (window), &topLeft))
        return {};

    return { topLeft.x, topLeft.y, client.right - client.left, client.bottom - client.top };
}

/*  Copied from the screen, as it shows, with the module's window inside. JUCE
    7.0.5 paints what its components ask to repaint on the display's vertical
    blank, which Wine 8's DXGI never reports (WaitForVBlank is a stub there):
    the windows are asked to repaint wholly first, as when they are uncovered.
*/
juce::Image DisplayConnection::takePicture (WindowId window) const
{
    const auto bounds = getScreenBounds (window);

    if (! IsWindowVisible (toHandle (window)) || bounds.isEmpty())
        return {};

    // RDW_UPDATENOW has the windows painted before the call returns, so the copy below already
    // finds the new content.
    RedrawWindow (toHandle (window), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, bounds.getWidth(), bounds.getHeight());
    auto* previous = SelectObject (memory, bitmap);
    // The source is the whole screen, read at the window's position, so child windows are included
    // as they show.
    const auto copied = BitBlt (memory, 0, 0, bounds.getWidth(), bounds.getHeight(), screen, bounds.getX(), bounds.getY(), SRCCOPY);

    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = bounds.getWidth();
    format.bmiHeader.biHeight = -bounds.getHeight(); // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel leave no padding between rows: 100 by 50 pixels take 20000 bytes.
    std::vector<juce::uint8> pixels ((size_t) (bounds.getWidth() * bounds.getHeight() * 4));
    // GetDIBits requires that the bitmap isn't selected into a device context, so the previous one
    // is put back first.
    SelectObject (memory, previous);
    const auto lines = GetDIBits (memory, bitmap, 0, (UINT) bounds.getHeight(), pixels.data(), &format, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    // Tested after the handles are released, so that a failed copy gives them back too.
    if (! copied || lines != bounds.getHeight())
        return {};

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            // The bytes of a pixel are blue, green, red and one unused, hence the indices 2, 1, 0
            // below. In a picture 10 wide, pixel x = 3, y = 2 starts at byte (2 * 10 + 3) * 4 =
            // 92.
            const auto* pixel = &pixels[(size_t) ((y * bounds.getWidth() + x) * 4)];
            data.setPixelColour (x, y, juce::Colour (pixel[2], pixel[1], pixel[0]));
        }
    }

    return image;
}

void DisplayConnection::movePointer (juce::Point<int> screenPosition)
{
    SetCursorPos (screenPosition.x, screenPosition.y);
}

void DisplayConnection::nudgePointer()
{
    POINT position {};

    if (! GetCursorPos (&position))
        return;

    SetCursorPos (position.x + 1, position.y);
    SetCursorPos (position.x, position.y);
}

void DisplayConnection::sendButton (bool down)
{
    sendMouse (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void DisplayConnection::giveKeyboardFocus (WindowId window)
{
    // Only a top-level window can come to the foreground, so its root is raised first and the
    // focus then goes to the window itself.
    SetForegroundWindow (GetAncestor (toHandle (window), GA_ROOT));
    SetFocus (toHandle (window));
}

bool DisplayConnection::hasKeyboardFocus (WindowId window) const
{
    // GetFocus answers for the calling thread's message queue, so this has to be asked on the
    // thread that owns the window.
    return GetFocus() == toHandle (window);
}

// With the key's scan code, which the system's messages carry as a keyboard's do.
bool DisplayConnection::sendKey (const juce::String& keyName, bool down)
{
    const auto key = findVirtualKey (keyName);

    if (! key.has_value())
        return false;

    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key->code;
    input.ki.wScan = (WORD) MapVirtualKeyW (key->code, MAPVK_VK_TO_VSC);
    // Pressing "Left" sends the extended flag alone, releasing it sends both flags; releasing "a"
    // sends the key-up flag alone.
    input.ki.dwFlags = (key->extended ? KEYEVENTF_EXTENDEDKEY : 0u) | (down ? 0u : KEYEVENTF_KEYUP);
    // SendInput returns how many events it inserted, so false can also mean that the system
    // refused a known key.
    return SendInput (1, &input, sizeof (input)) == 1;
}
