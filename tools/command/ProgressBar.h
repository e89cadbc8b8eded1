#pragma once

#include <juce_core/juce_core.h>

/*  A progress bar on stderr that shows itself only once a task has run for
    two seconds, so quick tasks print nothing.
*/
class ProgressBar
{
public:
    explicit ProgressBar (juce::String taskName);
    ~ProgressBar();

    /** The part done, 0 to 1. */
    void show (double fraction);

private:
    static constexpr double delayMilliseconds = 2000.0;
    static constexpr int width = 40;

    const juce::String taskName;
    const double startTime;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
};
