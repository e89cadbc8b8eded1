#pragma once

#include "editor/PluginEditorConsole.h"
#include "editor/TarvelinEditor.h"

#include <pd/Gui.h>

#include <vector>

class TarvelinAudioProcessor;

/*  What an open editor and its console window do on the message thread,
    played as fast as the caller asks: every object component edited with the
    mouse (down, drag, up), a value or a symbol set on every GUI object of the
    patch, a key and a modifier pressed and released, a program change, then a
    tick of the editor (which reads every object) and of the console window
    (which files the printed lines), and the console read and trimmed as its
    window does. All of it goes to the engine through the outgoing queue.
*/
class EditorTraffic
{
public:
    EditorTraffic (TarvelinAudioProcessor& processor, TarvelinEditor& editor);

    /** One of everything; message thread only. */
    void playRound();

    long getNumRounds() const noexcept  { return numRounds; }

private:
    void editComponents (float fraction);
    void setObjects (float fraction);
    void pressKeys();
    void changeProgram();
    void readConsole();

    TarvelinAudioProcessor& processor;
    TarvelinEditor& editor;
    PluginEditorConsole console;
    std::vector<PluginEditorObject*> components;
    std::vector<pd::Gui> guis;
    juce::Image consoleRow { juce::Image::RGB, 200, 16, true };
    long numRounds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorTraffic)
};
