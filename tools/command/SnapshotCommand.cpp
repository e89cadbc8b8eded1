/*
 * Opens a plug-in's editor in a real window and saves what the display shows of it as PNG files,
 * with optional typing and a click in between. prepareDisplay makes the display, and create hands
 * its pointer on to run. There the steps build on one another: load the bundle, set parameters,
 * start silent audio, open the editor, type, take the picture, open the console. A step that fails
 * here throws, and a picture already written stays.
 */
#include "SnapshotCommand.h"
#include "CommandArguments.h"

#include <AudioThread.h>
#include <HostedEditor.h>
#include <KeyTyping.h>

#include <iostream>

namespace
{
    // Shared by prepareDisplay and create, so that the word that makes a display is the one that
    // runs the command.
    constexpr auto commandName = "snapshot";

    // Written before the windows close: under Wine, JUCE may crash closing them
    // after a failure, and the reason would be lost.
    [[noreturn]] void failToShow (const juce::String& message)
    {
        std::cerr << "tarvelin: " << message << std::endl;
        // The exception unwinds run's locals, which closes the windows; the message is empty
        // because the reason is already out.
        juce::ConsoleApplication::fail ({});
        std::abort(); // fail() always throws
    }
}

std::unique_ptr<DisplayServer> SnapshotCommand::prepareDisplay (const juce::ArgumentList& arguments)
{
    // Null for an empty list or another first word: "render" starts no display server.
    if (arguments.size() == 0 || arguments[0].text != commandName)
        return {};

    return std::make_unique<DisplayServer>();
}

juce::ConsoleApplication::Command SnapshotCommand::create (const DisplayServer* display)
{
    // The lambda keeps the bare pointer, so the display must live until the command has run.
    return { commandName,
             "snapshot BUNDLE OUT.png [--set INDEX=VALUE]... [--keys KEYS] [--console OUT2.png]",
             "Opens the plug-in's editor in a real window and writes a PNG picture of it",
             "    The editor is opened through the module's VST3 view as a host opens it, in a\n"
             "    window of its size on the display that DISPLAY names (without DISPLAY, the tool\n"
             "    starts Xvfb for itself and stops it at the end), while silence plays through\n"
             "    the plug-in in real time; the picture is taken once the editor holds still.\n"
             "    --set INDEX=VALUE    set parameter INDEX (from 1, as info lists them) before\n"
             "                         opening, as render does; may be given several times\n"
             "    --keys KEYS          first type these keys into the editor and print what the\n"
             "                         patch printed meanwhile: X key names, chords apart by\n"
             "                         commas, the keys of a chord by + (a,Shift_L+a,Left); after\n"
             "                         each press and release the patch must print a line\n"
             "    --console F.png      then click the flower with the pointer and write a picture\n"
             "                         of the console window it opens\n",
             [display] (const juce::ArgumentList& arguments) { run (display, arguments); } };
}

void SnapshotCommand::run (const DisplayServer* display, const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    const auto settings = arguments.takeRepeatedOption ("--set");
    const auto consoleFile = arguments.takeOption ("--console");
    const auto keys = arguments.takeOption ("--keys");
    const auto bundle = arguments.takeWord ("the plug-in bundle (NAME.vst3)");
    const auto editorFile = CommandArguments::resolve (arguments.takeWord ("the output PNG file"));
    arguments.refuseLeftovers();

    jassert (display != nullptr); // prepared for every snapshot command line

    if (! display->isReady())
        failToShow (display->getError());

    const auto plugin = CommandArguments::loadBundle (bundle);

    for (const auto& setting : settings)
        CommandArguments::setParameter (plugin->getInstance(), setting);

    // Locals go in reverse order: the editor closes while the connection and the audio thread
    // still exist, and the thread ends before the plug-in is deleted. Parameters are set above,
    // before the first block plays.
    const AudioThread audio (*plugin);
    DisplayConnection connection;

    if (! connection.isOpen())
        failToShow ("the display has no test extension (XTEST) for the pointer");

    const HostedEditor editor (*plugin);

    if (! editor.isOpen())
        failToShow ("the plug-in has no editor");

    if (! editor.waitUntilShown (connection))
        failToShow ("the module's editor window didn't show (" + editor.describeWindows (connection) + ")");

    if (keys.has_value())
        typeKeys (*plugin, editor, connection, *keys);

    // An editor that keeps moving still gives a picture: after 5000 ms the wait returns the last
    // one taken.
    writePicture (connection.waitForStillPicture (editor.getWindowId()), editorFile);

    if (! consoleFile.has_value())
        return;

    const auto console = editor.openConsole (connection);

    if (console == 0)
        failToShow ("no console window opened after a click on the flower");

    writePicture (connection.waitForStillPicture (console), CommandArguments::resolve (*consoleFile));
}

void SnapshotCommand::typeKeys (HostedPlugin& plugin, const HostedEditor& editor, DisplayConnection& connection,
                                const juce::String& keys)
{
    // Once the editor holds still, the system has answered its showing.
    connection.waitForStillPicture (editor.getWindowId());

    if (! editor.giveKeyboardFocus (connection))
        failToShow ("the module's editor window didn't take the keyboard");

    // Marks where the output of the typed keys starts: with 3 messages before and 5 after, indices
    // 3 and 4 are printed. This relies on the console's list growing at its end.
    const auto printedBefore = plugin.readConsole().size();

    if (const auto typed = KeyTyping::type (plugin, connection, KeyTyping::parseChords (keys)); typed.failed())
        failToShow (typed.getErrorMessage());

    const auto printed = plugin.readConsole();

    for (auto message = printed.begin() + (std::ptrdiff_t) printedBefore; message != printed.end(); ++message)
        std::cout << message->text << "\n";

    // Pushes the lines out now, since a later step may still fail.
    std::cout << std::flush;
}

void SnapshotCommand::writePicture (const juce::Image& picture, const juce::File& file)
{
    // Tested before the delete, so a failed picture leaves an older file untouched.
    if (! picture.isValid())
        failToShow ("can't take the picture of a window for " + file.getFullPathName());

    // A FileOutputStream opens an existing file at its end, so without this the new PNG would
    // follow the old bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat format;

    if (! stream.openedOk() || ! format.writeImageToStream (picture, stream))
        failToShow ("can't write " + file.getFullPathName());
}
