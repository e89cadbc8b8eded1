#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/*  The whole screen of the display, as another program sees it: what Pd's
    own GUI has drawn in its windows. Kept apart from JUCE, whose names
    Xlib's macros would clash with.
*/
struct XScreenGrab
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, row after row

    /** Empty when there is no display. */
    static XScreenGrab take();

    uint32_t at (int x, int y) const  { return pixels[(std::size_t) (y * width + x)]; }
};
