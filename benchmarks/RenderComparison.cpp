/*
 * Times whole command lines as child processes and compares the audio they leave behind. run
 * writes one generated input file, then lets the tool and Pd render it in turn, round after round,
 * along with runs that only start and quit. timeRun does each run and ends the benchmark if it
 * fails, so the table is made of completed runs only. The output files must last until
 * describeDifference has read them, so the folder is deleted at the very end.
 */
#include "RenderComparison.h"

#include "BenchmarkBundle.h"
#include "BenchmarkPatches.h"
#include "FigureTable.h"
#include "Statistics.h"

#include <WavFile.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int seconds = 60;

    // Never returns, so the code after a check can rely on what was checked.
    [[noreturn]] void fail (const juce::String& text)
    {
        std::cerr << "benchmark: " << text << std::endl;
        std::exit (1);
    }

    // A quiet sweep with noise on both channels, the same on every run.
    juce::AudioBuffer<float> makeInput()
    {
        juce::AudioBuffer<float> input (2, (int) sampleRate * seconds);
        juce::Random random (7);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // The phase (100 + 20 t) t has the derivative 100 + 40 t, so the sweep rises from 100
            // Hz to 2500 Hz after 60 s.
            const double phase = 2.0 * juce::MathConstants<double>::pi * (100.0 + 20.0 * i / sampleRate) * i / sampleRate;
            // The noise adds at most 0.025 to the sweep's 0.3, which keeps the input well below
            // full scale.
            input.setSample (0, i, (float) (0.3 * std::sin (phase)) + 0.05f * (random.nextFloat() - 0.5f));
            input.setSample (1, i, (float) (0.3 * std::cos (phase)) + 0.05f * (random.nextFloat() - 0.5f));
        }

        return input;
    }
}

double RenderComparison::timeRun (const juce::StringArray& command, const juce::File& output)
{
    const bool writes = output != juce::File();

    // A file left by an earlier round would otherwise pass the check for this run's output below.
    if (writes)
        output.deleteFile();

    juce::ChildProcess process;
    const auto start = std::chrono::steady_clock::now();

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        fail ("can't start " + command[0]);

    // Reading to the end before waiting keeps a talkative child from blocking on a full pipe; the
    // text serves the failure message.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (600000);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    if (process.getExitCode() != 0 || (writes && ! output.existsAsFile()))
        fail (command.joinIntoString (" ") + " failed:\n" + text);

    return elapsed.count();
}

juce::String RenderComparison::describeDifference (const juce::File& first, const juce::File& second)
{
    WavFile::Audio a, b;

    if (WavFile::read (first, a).failed() || WavFile::read (second, b).failed())
        return "outputs unreadable";

    // Only the common channels and frames are compared. The returned text gives both lengths, so a
    // shorter file still shows.
    const int channels = std::min (a.samples.getNumChannels(), b.samples.getNumChannels());
    const int length = std::min (a.samples.getNumSamples(), b.samples.getNumSamples());
    double largest = 0.0, level = 0.0;

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            largest = std::max (largest, (double) std::abs (a.samples.getSample (c, i) - b.samples.getSample (c, i)));
            // The peak is the first file's alone, a scale to judge the difference by.
            level = std::max (level, (double) std::abs (a.samples.getSample (c, i)));
        }

    return juce::String (a.samples.getNumSamples()) + " and " + juce::String (b.samples.getNumSamples())
         + " frames; peak " + juce::String (level, 3) + ", largest difference " + juce::String (largest, 7);
}

void RenderComparison::run (const BenchmarkOptions& options)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tarvelin-render-benchmark-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto input = folder.getChildFile ("input.wav");
    const auto tarvelinOutput = folder.getChildFile ("tarvelin.wav");
    const auto pdOutput = folder.getChildFile ("pd.wav");

    if (WavFile::write (input, makeInput(), sampleRate).failed())
        fail ("can't write " + input.getFullPathName());

    // The commands below name its folder, so it must outlive the rounds.
    const BenchmarkBundle bundle ("Render", BenchmarkPatches::getPatchFile ("Moderate"), BenchmarkPatches::makeConfiguration (3));
    const juce::StringArray tarvelin { TARVELIN_TOOL, "render", bundle.getFolder().getFullPathName(),
                                       input.getFullPathName(), tarvelinOutput.getFullPathName() };
    // Fewer, longer blocks: what the VST3 host itself costs per block weighs less.
    auto tarvelinLongBlocks = tarvelin;
    tarvelinLongBlocks.addArray ({ "--block", "4096" });

    const juce::StringArray pdBatch { "pd", "-nogui", "-batch", "-noprefs", "-noaudio", "-nomidi", "-r", juce::String ((int) sampleRate) };
    auto pd = pdBatch;
    // One argument holds the whole message, which Pd sends once the patch is open.
    pd.addArray ({ "-open", BenchmarkPatches::getPatchFile ("RenderBatch"),
                   "-send", "render " + input.getFullPathName() + " " + pdOutput.getFullPathName() });

    // What a run costs before and after the rendering: start, load the plug-in or patch, quit.
    const juce::StringArray tarvelinStart { TARVELIN_TOOL, "info", bundle.getFolder().getFullPathName() };
    auto pdStart = pdBatch;
    pdStart.addArray ({ "-open", BenchmarkPatches::getPatchFile ("Quit") });

    // 30 rounds asked for give 5 here, and 12 give the minimum of 3, as each round starts five
    // processes.
    const int numRounds = std::max (3, options.numRounds / 6);
    std::vector<double> tarvelinTimes, pdTimes, ratios, longBlockTimes, tarvelinStartTimes, pdStartTimes;

    for (int round = 0; round < numRounds; ++round)
    {
        tarvelinTimes.push_back (timeRun (tarvelin, tarvelinOutput));
        pdTimes.push_back (timeRun (pd, pdOutput));
        // Divides two neighbouring runs, so a slow spell that covers both largely cancels out.
        ratios.push_back (tarvelinTimes.back() / pdTimes.back());
        // Writes to the same file as the plain render, so the comparison printed at the end reads
        // the output of this run.
        longBlockTimes.push_back (timeRun (tarvelinLongBlocks, tarvelinOutput));
        tarvelinStartTimes.push_back (timeRun (tarvelinStart, {}));
        pdStartTimes.push_back (timeRun (pdStart, {}));
    }

    FigureTable table ("Offline render of " + std::to_string (seconds) + " s of stereo at 48 kHz, Moderate patch, whole runs ("
                           + std::to_string (numRounds) + " rounds)",
                       { "program", "fastest s", "median s" });
    // The times must not be empty, as the fastest is read through an iterator; the minimum of
    // three rounds sees to that.
    const auto addRow = [&table] (const std::string& name, const std::vector<double>& times)
    {
        table.addRow ({ name, FigureTable::format (*std::min_element (times.begin(), times.end()), 3),
                        FigureTable::format (Statistics::of (times).median, 3) });
    };

    addRow ("tarvelin render", tarvelinTimes);
    addRow ("pd -nogui -batch", pdTimes);
    // Not the quotient of the two medians above but the median of the rounds' own ratios.
    table.addRow ({ "ratio tarvelin/pd", "-", FigureTable::format (Statistics::of (ratios).median, 3) });
    addRow ("tarvelin render --block 4096", longBlockTimes);
    addRow ("tarvelin info (start only)", tarvelinStartTimes);
    addRow ("pd -batch Quit.pd (start only)", pdStartTimes);
    table.print();
    table.save (options.figureFolder, "render");
    std::cout << "outputs: " << describeDifference (tarvelinOutput, pdOutput) << std::endl;

    folder.deleteRecursively();
}
