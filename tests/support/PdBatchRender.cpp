/*
 * Makes Pd record its own output: the patch is rewritten with a recorder in place of its output
 * object, saved beside that recorder, played by a separate Pd process and read back from the WAV
 * file it leaves. A step that fails gives an empty buffer.
 */
#include "PdBatchRender.h"

#include <WavFile.h>

namespace
{
    // What Pd numbers as objects of a canvas, in order.
    bool isObjectLine (const juce::String& line)
    {
        // Connections refer to objects by this count, so a kind missing here would shift the
        // numbers of those after it.
        for (const char* kind : { "#X obj ", "#X msg ", "#X text ", "#X floatatom ", "#X symbolatom ", "#X listbox " })
            if (line.startsWith (kind))
                return true;

        return false;
    }

    // Records its two inlets into the tables from the tick after "pdbatch-start".
    const char* const recorder = "#N canvas 0 50 450 300 12;\n"
                                 "#X obj 10 10 inlet~;\n"
                                 "#X obj 100 10 inlet~;\n"
                                 "#X obj 10 60 tabwrite~ pdbatch-left;\n"
                                 "#X obj 100 60 tabwrite~ pdbatch-right;\n"
                                 "#X obj 200 10 r pdbatch-start;\n"
                                 "#X connect 0 0 2 0;\n"
                                 "#X connect 1 0 3 0;\n"
                                 "#X connect 4 0 2 0;\n"
                                 "#X connect 4 0 3 0;\n";

    /** The patch with its output recorded from the first tick and written to the
        file by [soundfiler] (at once, unlike [writesf~]'s thread, which Pd's
        quit may cut short), then quitting. */
    juce::String makeRecordingPatch (const juce::String& patchText, int numSamples, const juce::File& output)
    {
        juce::StringArray lines;
        // Both characters split, so empty entries stand between the records; they aren't counted
        // as objects. The final semicolon is dropped here and put back when the lines are joined.
        lines.addTokens (patchText.trimEnd().dropLastCharacters (1), ";\n", {});
        int numObjects = 0, writer = -1;

        for (auto& line : lines)
        {
            if (! isObjectLine (line))
                continue;

            if (line.endsWith (" dac~ 1 2"))
            {
                // The 9 characters are " dac~ 1 2" with its leading space. The recorder keeps the
                // object's place and number, so the patch's connections now lead to its two
                // inlets.
                line = line.dropLastCharacters (9) + " PdBatchRecorder";
                writer = numObjects;
            }

            ++numObjects;
        }

        if (writer < 0)
            return {};

        // The first added object gets number n, the last n + 8; the connections below depend on
        // the order of this list.
        const auto n = numObjects;
        const auto length = juce::String (numSamples);
        // 48 samples last a millisecond at 48000 Hz, and 10 more leave time for the tables to
        // fill: 48000 samples give 1010.
        const auto milliseconds = juce::String (numSamples / 48 + 10);
        lines.addArray ({ "#X obj 10 500 loadbang",
                          "#X msg 10 530 \\; pd dsp 1 \\; pdbatch-start bang",
                          "#X obj 200 500 table pdbatch-left " + length,
                          "#X obj 200 530 table pdbatch-right " + length,
                          "#X obj 400 500 del " + milliseconds,
                          "#X obj 400 530 t b b",
                          "#X msg 400 560 write -bytes 4 " + output.getFullPathName() + " pdbatch-left pdbatch-right",
                          "#X obj 400 590 soundfiler",
                          "#X msg 400 620 \\; pd quit" });

        // [t b b] fires its right outlet first, so the file is written through n + 6 and n + 7
        // before n + 8 quits Pd.
        for (const auto& [from, outlet, to] : std::initializer_list<std::tuple<int, int, int>> {
                 { n, 0, n + 1 }, { n, 0, n + 4 }, { n + 4, 0, n + 5 }, { n + 5, 1, n + 6 }, { n + 6, 0, n + 7 }, { n + 5, 0, n + 8 } })
            lines.add ("#X connect " + juce::String (from) + " " + juce::String (outlet) + " " + juce::String (to) + " 0");

        return lines.joinIntoString (";\n") + ";\n";
    }
}

juce::AudioBuffer<float> renderWithPdBatch (const juce::File& patch, int numSamples, const juce::File& folder)
{
    const auto output = folder.getChildFile ("pd-batch.wav");
    const auto recording = folder.getChildFile ("PdBatch-" + patch.getFileName());
    const auto text = makeRecordingPatch (patch.loadFileAsString(), numSamples, output);

    // Pd looks for an abstraction in the folder of the patch that uses it, under its name with
    // .pd.
    if (text.isEmpty() || ! recording.replaceWithText (text)
        || ! folder.getChildFile ("PdBatchRecorder.pd").replaceWithText (recorder))
        return {};

    juce::ChildProcess pd;
    // The rate has to match the 48 samples per millisecond used for the delay; -noprefs keeps the
    // user's settings out.
    const juce::StringArray command { "pd", "-nogui", "-batch", "-noprefs", "-noaudio", "-nomidi", "-r", "48000",
                                      "-open", recording.getFullPathName() };

    if (! pd.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    // Read to the end before waiting, as Pd could block on a full pipe; the text itself isn't
    // used.
    pd.readAllProcessOutput();
    pd.waitForProcessToFinish (60000);

    WavFile::Audio audio;

    if (WavFile::read (output, audio).failed() || audio.samples.getNumSamples() < numSamples)
        return {};

    juce::AudioBuffer<float> played (2, numSamples);

    // A file with one channel would fill both: min (1, 0) picks channel 0 again.
    for (int channel = 0; channel < 2; ++channel)
        played.copyFrom (channel, 0, audio.samples, std::min (channel, audio.samples.getNumChannels() - 1), 0, numSamples);

    return played;
}
