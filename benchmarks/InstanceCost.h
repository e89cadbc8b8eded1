#pragma once

#include "BenchmarkOptions.h"

#include <functional>
#include <string>

/*  What a plug-in instance costs before it plays: 1, 10 and 100 instances
    created through the module's VST3 factory as a host creates them (JUCE's
    VST3 host: component, controller, the state handed from one to the other),
    then prepared, which opens their patches. Time and heap per instance,
    split where it can be: a bare libpd instance and an engine instance (the
    libpd instance and the queues it keeps room in, so that the audio thread
    never allocates) made in this process; the plug-in created (JUCE's wrapper, the parameters, the
    engine instance); its preparation (the patch). The same configuration in
    the effect module shows what the wrapper's 2080 MIDI controller
    parameters cost.
*/
struct InstanceCost
{
    static void run (const BenchmarkOptions& options);

private:
    struct Cost
    {
        double milliseconds = 0.0;   // per instance
        double megabytes = 0.0;      // per instance, the heap in use
    };

    /** Runs the step over n instances and returns its cost per instance. */
    static Cost measure (int n, const std::function<void (int)>& step);
};
