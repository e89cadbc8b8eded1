#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/*  What the fuzz targets do with one input, shared with the regression test
    that replays the inputs kept in tests/fuzz. Each returns what the plug-in
    reported about the input (the reader's errors, the console's messages or
    what the host shows) and aborts, with a line on stderr, when the plug-in is left in
    a state it promises never to be in.
*/
namespace fuzz
{
    using Reports = std::vector<std::string>;

    /** The bytes are a whole configuration file beside a module. */
    Reports readConfigurationFile (const uint8_t* data, size_t size);

    /** The bytes are the option text of a "param" line; the parameter it
        declares, if any, is asked for its values and texts. Returns the
        failure, or the name, label and texts the host shows ("text: 0.5").
    */
    Reports readParameterOptions (const uint8_t* data, size_t size);

    /** The bytes are a state from a host. When bit 0 of the first byte is 0,
        the rest is the blob as it is; when it is 1, the rest is an XML text,
        packed as JUCE packs a state. The state is restored, saved and the
        saved one restored.
    */
    Reports restoreState (const uint8_t* data, size_t size);

    /** The bytes are lines of messages to "tarvelin": a selector and atoms
        separated by spaces, a token that reads as a float ("0.5", "-inf",
        "nan") is a float, any other a symbol. A line that begins with ">"
        arrives while the state is being saved; that state is then restored.
    */
    Reports sendToTarvelin (const uint8_t* data, size_t size);

    /** The bytes are MIDI events for the blocks of a host: a length n from 1
        to 255 followed by n bytes is an event; a 0 followed by a byte k ends
        a block of k + 1 samples. What follows the last block is played in a
        block of 64 samples.
    */
    Reports playMidi (const uint8_t* data, size_t size);
}
