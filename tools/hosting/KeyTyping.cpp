/*
 * Turns a text of chords into key movements on the display, each one paced by the plug-in's
 * console. Typing splits a chord into its keys and hands every press and release to move, whose
 * first failure ends the whole run.
 */
#include "KeyTyping.h"

juce::StringArray KeyTyping::parseChords (const juce::String& keys)
{
    juce::StringArray chords;
    chords.addTokens (keys, ",", {});
    // An empty chord is left out: "a,,b" gives two chords.
    chords.removeEmptyStrings();
    return chords;
}

juce::Result KeyTyping::type (HostedPlugin& plugin, DisplayConnection& display, const juce::StringArray& chords,
                              int timeoutMs)
{
    for (const auto& chord : chords)
    {
        juce::StringArray keys;
        keys.addTokens (chord, "+", {});

        for (const auto& key : keys)
            if (const auto result = move (plugin, display, key, true, timeoutMs); result.failed())
                return result;

        // "Shift_L+a" moves Shift_L down, a down, a up, Shift_L up.
        for (int i = keys.size(); --i >= 0;)
            if (const auto result = move (plugin, display, keys[i], false, timeoutMs); result.failed())
                return result;
    }

    return juce::Result::ok();
}

juce::Result KeyTyping::move (HostedPlugin& plugin, DisplayConnection& display, const juce::String& key,
                              bool down, int timeoutMs)
{
    // Counted before the key moves, since a quick answer would otherwise be taken for an old
    // message.
    const auto before = plugin.readConsole().size();

    if (! (down ? display.pressKey (key) : display.releaseKey (key)))
        return juce::Result::fail ("no key is named " + key.quoted());

    if (! display.waitForAnswer ([&] { return plugin.readConsole().size() > before; }, timeoutMs))
        return juce::Result::fail ("the patch printed nothing after " + key + (down ? " went down" : " went up"));

    return juce::Result::ok();
}
