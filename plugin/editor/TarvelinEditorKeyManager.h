#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

class TarvelinAudioProcessor;

/*  Turns the keyboard into the messages that Pure Data's key objects listen
    to: the key code to "#key" or "#keyup", then the down flag and the key's
    name to "#keyname". Modifier keys go out with the code 0 and names of their
    own. Nothing is sent unless the configuration's "key" option is on.
*/
class TarvelinEditorKeyManager
{
public:
    /** Tells whether the key of a JUCE key code is held now. */
    using KeyState = std::function<bool (int keyCode)>;

    /** The keys held are those the system sees, unless a test gives its own state. */
    explicit TarvelinEditorKeyManager (TarvelinAudioProcessor& processor, KeyState keyStateToUse = {});

    /** Sends a key that is held now with exactly its modifiers; true when sent. */
    bool keyPressed (const juce::KeyPress& key);

    /** On a release, sends the first key reported down that is no longer held;
        true when one was sent.
    */
    bool keyStateChanged (bool isKeyDown);

    /** Sends the first modifier whose state changed: one change per call. */
    void modifierKeysChanged (const juce::ModifierKeys& modifiers);

    /** Sends a key down or up and keeps the record of the keys down; always true. */
    bool sendKey (bool down, int keyCode, juce::juce_wchar character);

    /** The number the patch gets, the same on every platform: a cursor or
        editing key's code of the Windows target (left 65573), a function key's
        too, else the character's code; 0 for any other key.
    */
    static int getPatchKeyCode (int keyCode, juce::juce_wchar character);

    /** The name the patch gets: a cursor or editing key's own name, else the
        character's low byte ("?" when only that byte is zero, a zero byte for
        a key without a character or with a control character).
    */
    static std::string getKeyName (int keyCode, juce::juce_wchar character);

private:
    bool isHeld (const juce::KeyPress& key) const;
    void sendToPatch (bool down, float keyCode, const std::string& name);

    TarvelinAudioProcessor& processor;
    const bool keyboardWanted;
    const KeyState keyIsHeld;
    std::set<std::pair<int, juce::juce_wchar>> keysDown;
    int modifiersDown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorKeyManager)
};
