#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

/*  The plug-in's texts are UTF-8 byte strings, but those from files, states
    and patches may hold bytes that are not UTF-8, and JUCE's strings read
    past the end of such text. These make JUCE strings byte for byte from
    valid text and put U+FFFD in place of each byte that begins no valid
    sequence.
*/
std::string toValidUtf8 (std::string_view text);
juce::String toJuceString (std::string_view text);
