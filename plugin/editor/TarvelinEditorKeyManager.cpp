#include "TarvelinEditorKeyManager.h"
#include "host/TarvelinAudioProcessor.h"

#include <algorithm>
#include <array>
#include <iterator>

#if JUCE_WINDOWS
 #define NOMINMAX
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#endif

namespace
{
    constexpr int shiftBit = 2;
    constexpr int controlBit = 4;
    constexpr int altBit = 16;

    struct Modifier
    {
        bool (juce::ModifierKeys::*isHeld)() const noexcept;
        int bit;
        const char* name;
    };

    // Looked at in this order; the command key shares the control key's bit,
    // so where command is control (Linux, Windows) its entry never acts.
    constexpr Modifier modifierTable[]
    {
        { &juce::ModifierKeys::isShiftDown,   shiftBit,   "Shift_L" },
        { &juce::ModifierKeys::isCtrlDown,    controlBit, "Control_L" },
        { &juce::ModifierKeys::isAltDown,     altBit,     "Alt_L" },
        { &juce::ModifierKeys::isCommandDown, controlBit, "Meta_L" }
    };

    struct NamedKey
    {
        int keyCode;     // JUCE's, which differs between platforms
        int patchCode;   // what the patch gets on every platform
        const char* name;
    };

    // The cursor and editing keys are given the codes of the Windows target
    // everywhere: JUCE's Linux codes lie near 2.7e8, where a float holds only
    // multiples of 32 and the keys would be told apart by their names alone.
    // JUCE's key constants are defined by the platform's code, so the table is
    // made on first use rather than at compile time.
    const NamedKey* findNamedKey (int keyCode)
    {
        static const std::array<NamedKey, 15> keys
        {{
            { juce::KeyPress::backspaceKey, 8,     "BackSpace" },
            { juce::KeyPress::tabKey,       9,     "Tab" },
            { juce::KeyPress::returnKey,    13,    "Return" },
            { juce::KeyPress::escapeKey,    27,    "Escape" },
            { juce::KeyPress::spaceKey,     32,    "Space" },
            { juce::KeyPress::pageUpKey,    65569, "PageUp" },
            { juce::KeyPress::pageDownKey,  65570, "PageDown" },
            { juce::KeyPress::endKey,       65571, "End" },
            { juce::KeyPress::homeKey,      65572, "Home" },
            { juce::KeyPress::leftKey,      65573, "Left" },
            { juce::KeyPress::upKey,        65574, "Up" },
            { juce::KeyPress::rightKey,     65575, "Right" },
            { juce::KeyPress::downKey,      65576, "Down" },
            { juce::KeyPress::insertKey,    65581, "Insert" },
            { juce::KeyPress::deleteKey,    65582, "Delete" }
        }};

        const auto found = std::find_if (keys.begin(), keys.end(),
                                         [keyCode] (const auto& entry) { return entry.keyCode == keyCode; });
        return found != keys.end() ? &*found : nullptr;
    }

    // F1 to F24 as on the Windows target: the virtual key with JUCE's extended flag.
    int functionKeyCode (int keyCode)
    {
        static const std::array<int, 24> keys
        {{
            juce::KeyPress::F1Key,  juce::KeyPress::F2Key,  juce::KeyPress::F3Key,  juce::KeyPress::F4Key,
            juce::KeyPress::F5Key,  juce::KeyPress::F6Key,  juce::KeyPress::F7Key,  juce::KeyPress::F8Key,
            juce::KeyPress::F9Key,  juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key,
            juce::KeyPress::F13Key, juce::KeyPress::F14Key, juce::KeyPress::F15Key, juce::KeyPress::F16Key,
            juce::KeyPress::F17Key, juce::KeyPress::F18Key, juce::KeyPress::F19Key, juce::KeyPress::F20Key,
            juce::KeyPress::F21Key, juce::KeyPress::F22Key, juce::KeyPress::F23Key, juce::KeyPress::F24Key
        }};

        constexpr int windowsF1Key = 0x10070;
        const auto found = std::find (keys.begin(), keys.end(), keyCode);
        return found != keys.end() ? windowsF1Key + (int) std::distance (keys.begin(), found) : 0;
    }

    /*  juce::KeyPress::isKeyCurrentlyDown, except that on Windows a character
        key is looked up in the keyboard layout: JUCE 7.0.5 gives such a key
        the code of its character and turns only some of them (",+-.;:/?[]")
        back into the virtual key it asks about, so "=", "`", "\\" and "'"
        were never held and never reached the patch.
    */
    bool isKeyHeldNow (int keyCode)
    {
       #if JUCE_WINDOWS
        constexpr int extendedKeyFlag = 0x10000;

        if ((keyCode & extendedKeyFlag) == 0 && keyCode > ' ' && keyCode < 0x7f)
            if (const auto key = VkKeyScanW ((WCHAR) keyCode); key != -1)
                return (GetAsyncKeyState (LOBYTE (key)) & 0x8000) != 0;
       #endif

        return juce::KeyPress::isKeyCurrentlyDown (keyCode);
    }

    int keyboardFlagsOf (const juce::ModifierKeys& modifiers) noexcept
    {
        return modifiers.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    }
}

//==============================================================================
TarvelinEditorKeyManager::TarvelinEditorKeyManager (TarvelinAudioProcessor& processorToUse, KeyState keyStateToUse)
    : processor (processorToUse),
      keyboardWanted (processorToUse.getEnvironment().key),
      keyIsHeld (keyStateToUse != nullptr ? std::move (keyStateToUse) : KeyState (isKeyHeldNow))
{
}

bool TarvelinEditorKeyManager::keyPressed (const juce::KeyPress& key)
{
    if (! keyboardWanted || ! isHeld (key))
        return false;

    return sendKey (true, key.getKeyCode(), key.getTextCharacter());
}

bool TarvelinEditorKeyManager::keyStateChanged (bool isKeyDown)
{
    if (! keyboardWanted || isKeyDown)
        return false;

    const auto released = std::find_if (keysDown.begin(), keysDown.end(),
                                        [this] (const auto& key) { return ! keyIsHeld (key.first); });

    if (released == keysDown.end())
        return false;

    const auto [keyCode, character] = *released;
    return sendKey (false, keyCode, character);
}

void TarvelinEditorKeyManager::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (! keyboardWanted)
        return;

    // Presses are looked for before releases.
    for (const auto pressed : { true, false })
    {
        for (const auto& modifier : modifierTable)
        {
            const auto recordedDown = (modifiersDown & modifier.bit) != 0;

            if ((modifiers.*modifier.isHeld)() == pressed && recordedDown != pressed)
            {
                modifiersDown ^= modifier.bit;
                sendToPatch (pressed, 0.0f, modifier.name);
                return;
            }
        }
    }
}

bool TarvelinEditorKeyManager::sendKey (bool down, int keyCode, juce::juce_wchar character)
{
    sendToPatch (down, (float) getPatchKeyCode (keyCode, character), getKeyName (keyCode, character));

    if (down)
        keysDown.emplace (keyCode, character);
    else
        keysDown.erase ({ keyCode, character });

    return true;
}

int TarvelinEditorKeyManager::getPatchKeyCode (int keyCode, juce::juce_wchar character)
{
    if (const auto* key = findNamedKey (keyCode))
        return key->patchCode;

    if (character >= ' ')
        return (int) character;

    // A letter with control held has a control character: the letter's own code.
    if (juce::isPositiveAndBelow (keyCode, 128) && juce::CharacterFunctions::isLetter ((juce::juce_wchar) keyCode))
        return (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode);

    return functionKeyCode (keyCode);
}

std::string TarvelinEditorKeyManager::getKeyName (int keyCode, juce::juce_wchar character)
{
    if (const auto* key = findNamedKey (keyCode))
        return key->name;

    // A control character (a letter with control held) is no text: JUCE on
    // Windows gives none for it, and the name is the same everywhere.
    if (character < ' ')
        return std::string (1, '\0');

    const auto lowByte = static_cast<char> (character & 0xff);

    if (lowByte == 0)
        return "?";

    return std::string (1, lowByte);
}

//==============================================================================
// juce::KeyPress::isCurrentlyDown, with this manager's key state.
bool TarvelinEditorKeyManager::isHeld (const juce::KeyPress& key) const
{
    return keyIsHeld (key.getKeyCode())
        && keyboardFlagsOf (juce::ModifierKeys::currentModifiers) == keyboardFlagsOf (key.getModifiers());
}

void TarvelinEditorKeyManager::sendToPatch (bool down, float keyCode, const std::string& name)
{
    processor.enqueueMessages (down ? "#key" : "#keyup", "float", { pd::Atom (keyCode) });
    processor.enqueueMessages ("#keyname", "list", { pd::Atom (down ? 1.0f : 0.0f), pd::Atom (name) });
}
