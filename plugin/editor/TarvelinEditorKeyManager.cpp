#include "TarvelinEditorKeyManager.h"
#include "TarvelinAudioProcessor.h"

#include <algorithm>
#include <array>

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

    const char* findKeyName (int keyCode)
    {
        // JUCE's key constants are defined by the platform's code, so the
        // table is made on first use rather than at compile time.
        static const std::array<std::pair<int, const char*>, 15> names
        {{
            { juce::KeyPress::backspaceKey, "BackSpace" },
            { juce::KeyPress::tabKey,       "Tab" },
            { juce::KeyPress::returnKey,    "Return" },
            { juce::KeyPress::escapeKey,    "Escape" },
            { juce::KeyPress::spaceKey,     "Space" },
            { juce::KeyPress::pageUpKey,    "PageUp" },
            { juce::KeyPress::pageDownKey,  "PageDown" },
            { juce::KeyPress::endKey,       "End" },
            { juce::KeyPress::homeKey,      "Home" },
            { juce::KeyPress::leftKey,      "Left" },
            { juce::KeyPress::upKey,        "Up" },
            { juce::KeyPress::rightKey,     "Right" },
            { juce::KeyPress::downKey,      "Down" },
            { juce::KeyPress::insertKey,    "Insert" },
            { juce::KeyPress::deleteKey,    "Delete" }
        }};

        const auto found = std::find_if (names.begin(), names.end(),
                                         [keyCode] (const auto& entry) { return entry.first == keyCode; });
        return found != names.end() ? found->second : nullptr;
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
      keyIsHeld (std::move (keyStateToUse))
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
    sendToPatch (down, (float) keyCode, getKeyName (keyCode, character));

    if (down)
        keysDown.emplace (keyCode, character);
    else
        keysDown.erase ({ keyCode, character });

    return true;
}

std::string TarvelinEditorKeyManager::getKeyName (int keyCode, juce::juce_wchar character)
{
    if (const auto* name = findKeyName (keyCode))
        return name;

    const auto lowByte = static_cast<char> (character & 0xff);

    if (character != 0 && lowByte == 0)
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
