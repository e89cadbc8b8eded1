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

    void measure (TarvelinAudioProcessor& processor, TarvelinEditor& editor, const BenchmarkOptions& options)
    {
        auto guis = processor.getPatch().getGuis();
        FigureTable table ("Editor refresh tick with " + std::to_string (guis.size()) + " GUI objects (microseconds per tick)",
                           { "case", "median", "lower quartile", "upper quartile" });

        addRow (table, "no value changed", timeTicks (editor, options.numRounds, [] (int) {}));

        // Every object gets a new value, and the repaints of the previous tick are painted.
        addRow (table, "every value changed", timeTicks (editor, options.numRounds, [&guis] (int tick)
        {
            for (auto& gui : guis)
                gui.setValue ((float) (tick % 2));

            runMessageLoop (2);
        }));

        table.print();
        table.save (options.figureFolder, "editor-tick");
    }
}

void EditorTick::run (const BenchmarkOptions& options)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cout << "\nEditor refresh tick: skipped, no DISPLAY (run it under xvfb-run)" << std::endl;
        return;
    }

    XInitThreads();
    XSetErrorHandler (ignoreXError);
    const juce::ScopedJuceInitialiser_GUI juce;

    {
        BenchmarkPlugin plugin (BenchmarkPatches::getPatchFile ("Editor"), BenchmarkPatches::makeConfiguration (0));
        auto& processor = plugin.getProcessor();
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& tarvelinEditor = dynamic_cast<TarvelinEditor&> (*editor);

        // The benchmark calls the tick itself.
        tarvelinEditor.stopTimer();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        runMessageLoop (300);

        measure (processor, tarvelinEditor, options);
        editor->removeFromDesktop();
        runMessageLoop (50);
    }
}
