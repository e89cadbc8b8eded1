#pragma once

#include "BenchmarkOptions.h"

/*  The editor's 25 ms refresh with the 200 GUI objects of the Editor patch,
    on a display: the editor of an in-process processor is shown in a window
    and its timer callback is timed when no value has changed and when every
    object's value has (the message loop paints between the ticks then).
    Needs DISPLAY; tools/dev.sh runs it under tools/with-own-display.sh.
*/
struct EditorTick
{
    static void run (const BenchmarkOptions& options);
};
