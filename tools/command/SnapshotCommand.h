#pragma once

#include <DisplayServer.h>
#include <HostedEditor.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** tarvelin snapshot: pictures of a plug-in's editor and console window, opened through its VST3 view. */
class SnapshotCommand
{
public:
    /** The display the editor opens on, made ready before JUCE starts; nothing
        unless the command line asks for a snapshot.
    */
    static std::unique_ptr<DisplayServer> prepareDisplay (const juce::ArgumentList& arguments);

    /** The display is the one prepared for the command line. */
    static juce::ConsoleApplication::Command create (const DisplayServer* display);

private:
    static void run (const DisplayServer* display, const juce::ArgumentList& arguments);
    static void typeKeys (HostedPlugin& plugin, const HostedEditor& editor, DisplayConnection& connection,
                          const juce::String& keys);
    static void writePicture (const juce::Image& picture, const juce::File& file);
};
