/*
 * Raw bytes become the calls a host or a patch would make, and the result is checked after the
 * steps that could break it. Configuration text goes through a folder and parameter options
 * through a parameter of their own, while states, messages and MIDI go to plug-ins that are built
 * on first use and then kept. What one input leaves in such a plug-in is therefore still there for
 * the next. Emptying the console at the end of a run keeps the reports of separate inputs apart.
 */
#include "FuzzInputs.h"
#include "FuzzModuleFolder.h"
#include "FuzzPlugIn.h"
#include "host/TarvelinAudioParameter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz
{
namespace
{
    constexpr auto header = "code Fuzz\ntype effect\ncompatibility 1.0.3\n";

    // Every kind of parameter, with ranges narrow and wide enough for values
    // from the patch or a state to leave the float range.
    constexpr auto parameterLines = "param -name Plain\n"
                                    "param -name Narrow -min 0 -max 0.5\n"
                                    "param -name Wide -min -1e30 -max 1e30\n"
                                    "param -name Steps -min -10 -max 10 -nsteps 5\n"
                                    "param -name Choice -list a/b/c -default 1\n"
                                    "param -name Single -nsteps 1\n";

    constexpr juce::uint32 xmlMagicNumber = 0x21324356;

    // Aborts rather than returning a failure, so a broken promise ends the process under a fuzzer
    // and under the replaying test alike, whatever the build type.
    void check (bool promiseKept, const char* promise)
    {
        if (promiseKept)
            return;

        std::fprintf (stderr, "tarvelin broke a promise: %s\n", promise);
        std::abort();
    }

    juce::File testFile (const char* path)
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile (path);
    }

    // A view, not a copy: it has no closing zero and is valid only as long as the input bytes.
    std::string_view textOf (const uint8_t* data, size_t size)
    {
        return { reinterpret_cast<const char*> (data), size };
    }

    // The state and message inputs share one plug-in: it answers "save" and
    // prints what it gets on "load".
    FuzzPlugIn& getProbe()
    {
        // The std::string in the middle is needed, since two plain character pointers can't be
        // added.
        static FuzzPlugIn probe (header + std::string (parameterLines), testFile ("processor/Probe.pd"));
        return probe;
    }

    FuzzPlugIn& getMidiEcho()
    {
        static FuzzPlugIn echo (header + std::string ("midiin 1\nmidiout 1\n"), testFile ("fuzz/MidiEcho.pd"));
        return echo;
    }

    void checkValues (const TarvelinAudioParameter& parameter)
    {
        check (std::isfinite (parameter.getValue()), "the host sees finite values");
        check (std::isfinite (parameter.getScaledValue()), "the patch sees finite values");
    }

    void checkParameters (const juce::AudioProcessor& processor)
    {
        for (const auto* parameter : processor.getParameters())
            checkValues (*static_cast<const TarvelinAudioParameter*> (parameter));
    }

    // What a host asks of a parameter: texts of values, values of those texts,
    // the saved value. Returns the texts it shows.
    Reports exercise (TarvelinAudioParameter& parameter)
    {
        const auto defaultValue = parameter.getDefaultValue();
        // NaN fails both comparisons, so it is caught here too.
        check (defaultValue >= 0.0f && defaultValue <= 1.0f, "the default lies in 0..1");
        checkValues (parameter);
        parameter.getNumSteps();
        Reports shownTexts { "name: " + parameter.getName (128).toStdString(),
                             "label: " + parameter.getLabel().toStdString() };

        for (const auto shown : { 0.0f, 0.3f, 0.5f, 1.0f })
        {
            const auto text = parameter.getText (shown, 128);
            shownTexts.push_back ("text: " + text.toStdString());
            // The value read back may differ from the one shown, as a text can round it; only its
            // being finite is checked.
            parameter.setValue (parameter.getValueForText (text));
            checkValues (parameter);
        }

        juce::XmlElement state ("TarvelinSettings");
        const juce::Array<juce::AudioProcessorParameter*> parameters { &parameter };
        TarvelinAudioParameter::writeValuesToXml (state, parameters);
        TarvelinAudioParameter::readValuesFromXml (state, parameters);
        checkValues (parameter);
        return shownTexts;
    }

    // The length field counts the closing zero byte: a text of 4 bytes is stored with length 5, in
    // a block of 4 + 4 + 4 + 1 = 13 bytes.
    juce::MemoryBlock packXml (const uint8_t* text, size_t size)
    {
        juce::MemoryOutputStream packed;
        packed.writeInt ((int) xmlMagicNumber);
        packed.writeInt ((int) size + 1);
        packed.write (text, size);
        packed.writeByte (0);
        return packed.getMemoryBlock();
    }

    void restore (TarvelinAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
        checkParameters (processor);
    }

    void saveAndRestore (TarvelinAudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        restore (processor, saved);
    }

    // The whole token must be read as a number. "1.5" is a float, but "1.5x" stops early, "+1" has
    // a sign from_chars doesn't take and "1e99" is out of range, so these three stay symbols.
    pd::Atom atomOf (std::string_view token)
    {
        float value = 0.0f;
        const auto end = token.data() + token.size();
        const auto [last, error] = std::from_chars (token.data(), end, value);

        if (error == std::errc() && last == end)
            return pd::Atom (value);

        return pd::Atom (std::string (token));
    }

    // A selector and its atoms, separated by spaces.
    std::pair<std::string, std::vector<pd::Atom>> messageOf (std::string_view line)
    {
        std::string selector;
        std::vector<pd::Atom> atoms;

        while (! line.empty())
        {
            // Without a space, find gives npos; the two limits then make the token the rest of the
            // line and leave the line empty, which ends the loop.
            const auto space = std::min (line.find (' '), line.size());
            const auto token = line.substr (0, space);
            line.remove_prefix (std::min (space + 1, line.size()));

            // Spaces in a row or at the start give empty tokens: "set  a 0.5" is the selector
            // "set", the symbol "a" and the float 0.5.
            if (token.empty())
                continue;

            if (selector.empty())
                selector = token;
            else
                atoms.push_back (atomOf (token));
        }

        return { selector, atoms };
    }

    // Sends the line's message; its handling waits for the next dequeue.
    void send (TarvelinAudioProcessor& processor, std::string_view line)
    {
        const auto [selector, atoms] = messageOf (line);

        if (! selector.empty())
            processor.sendMessage ("tarvelin", selector, atoms);
    }

    void checkReturnedMidi (const juce::MidiBuffer& midi, int numSamples)
    {
        for (const auto metadata : midi)
        {
            // The size is tested first, so an empty event is never read.
            check (metadata.numBytes > 0 && metadata.data[0] >= 0x80, "the host gets MIDI events that start with a status byte");
            check (metadata.samplePosition >= 0 && metadata.samplePosition < std::max (1, numSamples),
                   "the host gets MIDI events inside their block");
        }
    }

    void playBlock (TarvelinAudioProcessor& processor, juce::MidiBuffer& midi, int numSamples)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        audio.clear();
        processor.processBlock (audio, midi);
        checkReturnedMidi (midi, numSamples);
        // The buffer carries events both ways. Uncleared, what the plug-in returned would be
        // played to it again in the next block.
        midi.clear();
    }
}

//==============================================================================
Reports readConfigurationFile (const uint8_t* data, size_t size)
{
    static const FuzzModuleFolder folder;
    folder.writeFile ("Fuzz.txt", data, size);
    const auto environment = folder.buildEnvironment();

    check (environment.valid, "a configuration file that is there is read");
    check (! environment.programs.empty(), "there is always a program");
    check (! environment.buses.empty(), "there is always a bus");
    return environment.errors;
}

Reports readParameterOptions (const uint8_t* data, size_t size)
{
    try
    {
        return exercise (*TarvelinAudioParameter::createFromLine (std::string (textOf (data, size))));
    }
    catch (const std::string& failure)
    {
        // A refused line is an ordinary result: the thrown text becomes the only report.
        return { failure };
    }
}

Reports restoreState (const uint8_t* data, size_t size)
{
    auto& probe = getProbe();
    auto& processor = probe.getProcessor();
    // The text digits work as a first byte: "1" (0x31) has bit 0 set and selects XML, "0" (0x30)
    // selects the raw blob. An empty input is restored as an empty blob.
    const bool packed = size > 0 && (data[0] & 1) != 0;
    const auto* rest = size > 0 ? data + 1 : data;
    const auto restSize = size > 0 ? size - 1 : 0;

    restore (processor, packed ? packXml (rest, restSize) : juce::MemoryBlock (rest, restSize));
    saveAndRestore (processor);
    return probe.takeConsole();
}

Reports sendToTarvelin (const uint8_t* data, size_t size)
{
    auto& probe = getProbe();
    auto& processor = probe.getProcessor();
    auto lines = textOf (data, size);
    std::vector<std::string_view> duringSave;

    while (! lines.empty())
    {
        const auto end = std::min (lines.find ('\n'), lines.size());
        const auto line = lines.substr (0, end);
        lines.remove_prefix (std::min (end + 1, lines.size()));

        if (! line.empty() && line[0] == '>')
        {
            // Held back until the other lines are handled, wherever it stands in the input.
            duringSave.push_back (line.substr (1));
            continue;
        }

        send (processor, line);
        // Dequeued line by line, so the parameters are checked after each message and not just
        // after the last.
        processor.dequeueMessages();
        checkParameters (processor);
    }

    if (! duringSave.empty())
    {
        // No dequeue follows these, so they are still waiting when the state is asked for.
        for (const auto line : duringSave)
            send (processor, line);

        saveAndRestore (processor);
    }

    return probe.takeConsole();
}

Reports playMidi (const uint8_t* data, size_t size)
{
    auto& echo = getMidiEcho();
    auto& processor = echo.getProcessor();
    juce::MidiBuffer midi;

    for (size_t i = 0; i < size;)
    {
        const size_t length = data[i++];
        // An event cut short by the end of the input keeps the bytes that are there; a length with
        // nothing after it adds no event.
        const auto available = std::min (length, size - i);

        if (length == 0)
        {
            // The sum lies in 1..256, so no block is empty or longer than
            // FuzzPlugIn::maximumBlockSize. The bytes 3, 144, 60, 100, 0, 63 are one event of
            // three bytes, then a block of 64 samples.
            const int numSamples = i < size ? data[i++] + 1 : 1;
            playBlock (processor, midi, numSamples);
        }
        else if (available > 0)
        {
            midi.addEvent (data + i, (int) available, 0);
            i += available;
        }
    }

    // Played even when no events are left, so an empty input still runs one block.
    playBlock (processor, midi, 64);
    return echo.takeConsole();
}
}
