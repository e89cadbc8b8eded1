// The built module through JUCE's VST3 hosting: its overhead over raw engine
// ticks, what instances cost, parallel instances, and offline rendering
// against Pd itself.

#include "HostOverhead.h"
#include "InstanceCost.h"
#include "OverheadComparison.h"
#include "ParallelInstances.h"
#include "RenderComparison.h"

#include <juce_events/juce_events.h>

#include <xmmintrin.h>

int main (int argc, char** argv)
{
    const auto options = BenchmarkOptions::parse (argc, argv, { "overhead", "instances", "parallel", "render" });
    const juce::ScopedJuceInitialiser_GUI juce;

    // Both sides run with denormals flushed, as the processor's blocks do.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    if (options.wants ("overhead"))
        OverheadComparison::run ("(c) the built module through the VST3 host against (a) raw engine ticks",
                                 "overhead-module", HostOverhead::makePlayer, options);

    if (options.wants ("instances"))
        InstanceCost::run (options);

    if (options.wants ("parallel"))
        ParallelInstances::run (options);

    if (options.wants ("render"))
        RenderComparison::run (options);

    return 0;
}
