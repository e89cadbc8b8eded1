/*
 * Makes sure the process has an X display that windows can be opened on. The constructor prepares
 * Xlib first, starts Xvfb only when DISPLAY names nothing, then tries one connection to whichever
 * display is in use. The steps share the error string: once one of them sets it, the later ones
 * don't run and the object isn't ready. The destructor stops a server that was started here.
 */
#include "DisplayServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

extern char** environ;

namespace
{
    constexpr int startTimeoutMs = 10000;

    // Xlib's default handler prints the error and ends the process; with this one the program goes
    // on after a failed request. Xlib ignores the value returned.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    bool isDisplayNamed()
    {
        // A DISPLAY that is set but empty counts as not set.
        const auto* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0;
    }

    // The digits Xvfb writes before its line feed; empty when it ends or takes too long.
    juce::String readDisplayNumber (int pipe)
    {
        juce::String number;
        pollfd waiting { pipe, POLLIN, 0 };
        char character = 0;

        // The timeout holds for each character, not for the whole number. When the writing end is
        // closed, read returns 0 and the loop ends; digits that came without a line feed are then
        // dropped.
        while (poll (&waiting, 1, startTimeoutMs) > 0 && read (pipe, &character, 1) == 1)
        {
            if (character == '\n')
                return number;

            number << juce::String::charToString ((juce::juce_wchar) (unsigned char) character);
        }

        return {};
    }

    // The child's standard streams go to /dev/null, the pipe's read end is closed in it.
    struct SpawnActions
    {
        explicit SpawnActions (int readEnd)
        {
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addclose (&actions, readEnd);
        }

        ~SpawnActions()  { posix_spawn_file_actions_destroy (&actions); }

        posix_spawn_file_actions_t actions;
    };
}

DisplayServer::DisplayServer()
{
    // XInitThreads has to come before the process's other Xlib calls.
    if (XInitThreads() == 0)
    {
        error = "Xlib can't be used from several threads";
        return;
    }

    XSetErrorHandler (ignoreXError);

    if (! isDisplayNamed())
        startServer();

    if (isReady())
        checkConnection();
}

DisplayServer::~DisplayServer()
{
    // The process ID stays 0 when no server was started, and kill with 0 would signal this
    // process's whole group. Waiting afterwards keeps the ended child from staying behind as a
    // zombie.
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }
}

// Xvfb chooses a free display number itself and writes it to the pipe once it accepts clients.
// Without -noreset it would restart as soon as the check's connection closes, under JUCE's own.
void DisplayServer::startServer()
{
    int ends[2];

    if (pipe (ends) != 0)
    {
        error = "can't make a pipe for Xvfb: " + juce::String (std::strerror (errno));
        return;
    }

    // Only the read end is closed on exec: Xvfb must inherit the write end under the very number
    // it is given as an argument.
    fcntl (ends[0], F_SETFD, FD_CLOEXEC);
    const auto writeEnd = std::to_string (ends[1]);
    const char* const arguments[] { "Xvfb", "-displayfd", writeEnd.c_str(), "-screen", "0", "1280x1024x24",
                                    "-nolisten", "tcp", "-noreset", nullptr };
    const SpawnActions spawnActions (ends[0]);
    const auto spawned = posix_spawnp (&server, arguments[0], &spawnActions.actions, nullptr,
                                       const_cast<char* const*> (arguments), environ);
    // This copy of the write end has to go before reading; otherwise the pipe would stay open
    // after Xvfb died, and the read would wait for its full timeout.
    close (ends[1]);

    if (spawned != 0)
    {
        // A failed spawn leaves the process ID unspecified, so it is reset for the destructor's
        // sake. The error comes as the return value, not in errno.
        server = 0;
        error = "no display (DISPLAY is not set) and Xvfb can't be started: " + juce::String (std::strerror (spawned));
    }
    else if (const auto number = readDisplayNumber (ends[0]); number.isNotEmpty())
    {
        // Xvfb's "99" becomes ":99". The last argument lets it replace a DISPLAY that is set but
        // empty.
        setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
    }
    else
    {
        // The process ID is kept here, so that the destructor still stops a server that gave no
        // number.
        error = "no display (DISPLAY is not set) and Xvfb didn't start";
    }

    close (ends[0]);
}

void DisplayServer::checkConnection()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        error = "can't open the display " + juce::String (std::getenv ("DISPLAY"));
    else
        XCloseDisplay (display);
}
