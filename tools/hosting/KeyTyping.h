#pragma once

#include "DisplayConnection.h"
#include "HostedPlugin.h"

/*  Types keys into a hosted plug-in's editor as a user does, through the
    display: the keys of a chord are pressed in turn and released in the
    reverse order. After every press and release the patch's answer, a new
    message in the plug-in's console, is awaited before the next key moves: a
    key let go before the plug-in has read it is no longer held when the
    plug-in reads it. So the patch prints a line for every key it is told of.
    The editor must have the keyboard. Message thread only.
*/
class KeyTyping
{
public:
    /** Chords apart by commas, the keys of a chord by plus signs, each key by
        its X key symbol's name: "a,Shift_L+a,Left".
    */
    static juce::StringArray parseChords (const juce::String& keys);

    /** Types the chords; the error names the key the patch didn't answer
        within the time, or a name that is not a key.
    */
    static juce::Result type (HostedPlugin& plugin, DisplayConnection& display, const juce::StringArray& chords,
                              int timeoutMs = DisplayConnection::patientMs);

private:
    static juce::Result move (HostedPlugin& plugin, DisplayConnection& display, const juce::String& key,
                              bool down, int timeoutMs);
};
