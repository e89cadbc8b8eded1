#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/*  The X display that editors open on: the one DISPLAY names or, when DISPLAY
    is not set, a virtual one (Xvfb) started for the process, named in DISPLAY
    and stopped when this object goes. It also prepares Xlib as JUCE does only
    for its own applications (threads and an error handler): on a bare display
    server the first window would otherwise die of an X error. Make it before
    JUCE starts and keep it until JUCE has shut down.
*/
class DisplayServer
{
public:
    DisplayServer();
    ~DisplayServer();

    /** True when windows can be opened; otherwise getError says why. */
    bool isReady() const noexcept  { return error.isEmpty(); }
    const juce::String& getError() const noexcept  { return error; }

private:
    void startServer();
    void checkConnection();

    pid_t server = 0;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayServer)
};
