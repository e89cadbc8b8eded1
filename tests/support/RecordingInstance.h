/*
 * Turns what an engine instance delivers into plain strings that a test can compare. The receive
 * handlers append to one of two lists, printed lines to their own and all else to the events. A
 * test runs the patch, then calls takeEvents or takePrints, which first dequeue what is pending
 * and then hand over the list and leave it empty, so each call returns only what came since the
 * one before.
 */
#pragma once

#include <pd/Instance.h>

#include <charconv>
#include <string>
#include <utility>
#include <vector>

// An engine instance that writes down, as text, every call of its receive handlers.
class RecordingInstance : public pd::Instance
{
public:
    static std::string patchDirectory()  { return TARVELIN_TEST_DIR "/patches"; }

    explicit RecordingInstance (const std::string& patchFile = {})
    {
        // Bound before the patch opens, so the receiver already exists while the patch loads.
        bind ("tarvelin");
        if (! patchFile.empty())
            openPatch (patchDirectory(), patchFile);
    }

    std::vector<std::string> takeEvents()
    {
        // What the two calls deliver stands in this order, messages before MIDI, whatever order
        // the patch sent them in.
        dequeueMessages();
        dequeueAllMidiAt (0);
        return std::exchange (events, {});
    }

    std::vector<std::string> takePrints()
    {
        dequeuePrints();
        return std::exchange (printed, {});
    }

    static std::string describe (const std::vector<pd::Atom>& list)
    {
        // Each atom brings its own leading space and symbols get quotes, so the float 1 gives " 1"
        // and the symbol 1 gives " '1'"; an empty list adds nothing.
        std::string text;
        for (const auto& atom : list)
            text += atom.isFloat() ? " " + formatFloat (atom.value) : " '" + atom.symbol + "'";
        return text;
    }

    void receiveNoteOn (int channel, int pitch, int velocity) override { add ("noteOn", channel, pitch, velocity); }
    void receiveControlChange (int channel, int controller, int value) override { add ("controlChange", channel, controller, value); }
    void receiveProgramChange (int channel, int program) override { add ("programChange", channel, program); }
    void receivePitchBend (int channel, int value) override { add ("pitchBend", channel, value); }
    void receiveAftertouch (int channel, int value) override { add ("aftertouch", channel, value); }
    void receivePolyAftertouch (int channel, int pitch, int value) override { add ("polyAftertouch", channel, pitch, value); }
    void receiveMidiByte (int port, int byte) override { add ("midiByte", port, byte); }

    void receivePrint (const std::string& line) override { printed.push_back (line); }

    void receiveBang (const std::string& destination) override { events.push_back ("bang " + destination); }
    void receiveFloat (const std::string& destination, float value) override { events.push_back ("float " + destination + " " + formatFloat (value)); }
    void receiveSymbol (const std::string& destination, const std::string& symbol) override { events.push_back ("symbol " + destination + " '" + symbol + "'"); }
    void receiveList (const std::string& destination, const std::vector<pd::Atom>& list) override { events.push_back ("list " + destination + describe (list)); }
    void receiveMessage (const std::string& destination, const std::string& selector, const std::vector<pd::Atom>& list) override
    {
        events.push_back ("message " + destination + " " + selector + describe (list));
    }

    // Counts the call and does nothing else; the base class's version is not called.
    void processMessages() override { ++processMessagesCalls; }

    int processMessagesCalls = 0;

private:
    static std::string formatFloat (float value)
    {
        char text[32];
        // Writes the shortest digits that read back as the same float, so 0.1f gives "0.1". No
        // terminating zero is written, hence the string is built from the two pointers.
        const auto end = std::to_chars (text, text + sizeof (text), value).ptr;
        return { text, end };
    }

    template <typename... Ints>
    void add (const std::string& name, Ints... values)
    {
        // The values follow the name in argument order: ("noteOn", 1, 60, 100) becomes "noteOn 1
        // 60 100".
        std::string text = name;
        ((text += " " + std::to_string (values)), ...);
        events.push_back (text);
    }

    std::vector<std::string> events, printed;
};
