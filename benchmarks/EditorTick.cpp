/*
 * Times the editor's timer callback on an X display and tabulates the median and quartiles. run()
 * prepares Xlib and JUCE, then runOn() builds a processor for each of two patches, shows its
 * editor with the timer stopped and hands both to a measuring function. The measuring functions
 * differ in what they change before a tick, which timeTicks() keeps out of the timing. Without
 * DISPLAY nothing is measured.
 */
#include "EditorTick.h"

#include "BenchmarkPatches.h"
#include "BenchmarkPlugin.h"
#include "FigureTable.h"
#include "Statistics.h"

#include "editor/TarvelinEditor.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

#include <X11/Xlib.h>

namespace
{
    constexpr int ticksPerRound = 40;

    // JUCE prepares Xlib only for its own applications (see DisplayServer).
    int ignoreXError (Display*, XErrorEvent*)
    {
        // Xlib's default handler ends the process on an error. Returning from this one lets the
        // benchmark go on, and Xlib ignores the value.
        return 0;
    }

    void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Microseconds per tick in each round; beforeTick runs untimed.
    std::vector<double> timeTicks (TarvelinEditor& editor, int numRounds, const std::function<void (int)>& beforeTick)
    {
        using Clock = std::chrono::steady_clock;
        std::vector<double> perRound;

        // One round more than asked is played: with 30 rounds, 31 * 40 = 1240 ticks run and 30
        // averages are returned.
        for (int round = 0; round <= numRounds; ++round)
        {
            std::chrono::duration<double, std::micro> total {};

            for (int tick = 0; tick < ticksPerRound; ++tick)
            {
                beforeTick (tick);
                const auto start = Clock::now();
                editor.timerCallback();
                total += Clock::now() - start;
            }

            if (round > 0)   // the first round warms up
                perRound.push_back (total.count() / ticksPerRound);
        }

        return perRound;
    }

    void addRow (FigureTable& table, const std::string& name, const std::vector<double>& times)
    {
        const auto statistics = Statistics::of (times);
        table.addRow ({ name, FigureTable::format (statistics.median, 2), FigureTable::format (statistics.lowerQuartile, 2),
                        FigureTable::format (statistics.upperQuartile, 2) });
    }

    // Every object gets a new value, and the repaints of the previous tick are painted.
    void changeEveryValue (std::vector<pd::Gui>& guis, int tick)
    {
        // The value alternates between 0 and 1, so it differs from the previous tick's. This also
        // holds across rounds because ticksPerRound is even: a round ends on 1 and the next starts
        // on 0.
        for (auto& gui : guis)
            gui.setValue ((float) (tick % 2));

        runMessageLoop (2);
    }

    void measure (TarvelinAudioProcessor& processor, TarvelinEditor& editor, FigureTable& table, int numRounds)
    {
        auto guis = processor.getPatch().getGuis();

        addRow (table, "no value changed", timeTicks (editor, numRounds, [] (int) {}));
        addRow (table, "every value changed", timeTicks (editor, numRounds, [&guis] (int tick) { changeEveryValue (guis, tick); }));
    }

    // The same 200 objects and a graph of a 1000-point array, rewritten whole on every tick.
    void measureWithArray (TarvelinAudioProcessor& processor, TarvelinEditor& editor, FigureTable& table, int numRounds)
    {
        auto guis = processor.getPatch().getGuis();
        // The graph is taken to be the last object of the list, which must not be empty. The
        // reference points into guis, so the vector must not grow while ticks run.
        auto& graph = guis.back();

        addRow (table, "with the array, no value changed", timeTicks (editor, numRounds, [] (int) {}));
        addRow (table, "with the array, every value and the array changed", timeTicks (editor, numRounds, [&] (int tick)
        {
            // Even ticks write 1000 points of -0.5 and odd ones 1000 points of 0.5, so the whole
            // array changes each time.
            graph.setArrayValues ("benchmark-array", 0, std::vector<float> (1000, (float) (tick % 2) - 0.5f));
            changeEveryValue (guis, tick);
        }));
    }

    // Shows the patch's editor in a window and measures its ticks.
    void runOn (const std::string& patch, FigureTable& table, int numRounds,
                void (*measureTicks) (TarvelinAudioProcessor&, TarvelinEditor&, FigureTable&, int))
    {
        BenchmarkPlugin plugin (BenchmarkPatches::getPatchFile (patch), BenchmarkPatches::makeConfiguration (0));
        auto& processor = plugin.getProcessor();
        processor.openPatch();   // the ticks are measured from the first: none opens it
        // Declared after plugin, so that the editor is destroyed before the processor that created
        // it.
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& tarvelinEditor = dynamic_cast<TarvelinEditor&> (*editor);

        // The benchmark calls the tick itself.
        tarvelinEditor.stopTimer();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        // Gives the window time to appear and be painted, so that this work stays out of the first
        // ticks.
        runMessageLoop (300);

        measureTicks (processor, tarvelinEditor, table, numRounds);
        editor->removeFromDesktop();
        runMessageLoop (50);
    }
}

void EditorTick::run (const BenchmarkOptions& options)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cout << "\nEditor refresh tick: skipped, no DISPLAY (run it under tools/with-own-display.sh)" << std::endl;
        return;
    }

    // Xlib requires this before any other Xlib call, so it has to precede the JUCE initialiser
    // too.
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    const juce::ScopedJuceInitialiser_GUI juce;

    FigureTable table ("Editor refresh tick with 200 GUI objects (microseconds per tick)",
                       { "case", "median", "lower quartile", "upper quartile" });
    runOn ("Editor", table, options.numRounds, measure);
    runOn ("EditorArray", table, options.numRounds, measureWithArray);
    table.print();
    table.save (options.figureFolder, "editor-tick");
}
