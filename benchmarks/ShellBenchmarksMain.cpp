// The shell in this process: its overhead over raw engine ticks, the
// editor's refresh tick, and the cost of host MIDI.

#include "EditorTick.h"
#include "MidiEventCost.h"
#include "OverheadComparison.h"
#include "ShellOverhead.h"

#include <juce_events/juce_events.h>

#include <xmmintrin.h>

int main (int argc, char** argv)
{
    const auto options = BenchmarkOptions::parse (argc, argv, { "overhead", "editor", "midi" });

    // Both sides run with denormals flushed, as the processor's blocks do.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    if (options.wants ("overhead"))
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        OverheadComparison::run ("(b) TarvelinAudioProcessor::processBlock against (a) raw engine ticks",
                                 "overhead-processor", ShellOverhead::makePlayer, options);
    }

    if (options.wants ("editor"))
        EditorTick::run (options);

    if (options.wants ("midi"))
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        MidiEventCost::run (options);
    }

    return 0;
}
