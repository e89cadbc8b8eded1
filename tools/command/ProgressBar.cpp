/*
 * Redraws one line on stderr when the rounded percentage changes and the delay has passed;
 * shownPercent stays -1 until the first drawing, which tells the destructor whether there is a
 * line to end.
 */
#include "ProgressBar.h"

#include <iostream>

ProgressBar::ProgressBar (juce::String name)
    : taskName (std::move (name)), startTime (juce::Time::getMillisecondCounterHiRes())
{
}

ProgressBar::~ProgressBar()
{
    if (shownPercent >= 0)
        std::cerr << std::endl;
}

void ProgressBar::show (double fraction)
{
    const int percent = juce::roundToInt (juce::jlimit (0.0, 1.0, fraction) * 100.0);

    if (percent == shownPercent || juce::Time::getMillisecondCounterHiRes() - startTime < delayMilliseconds)
        return;

    // Rounded down: 99% fills 99 * 40 / 100 = 39 places, so the bar is full only at 100%.
    const int filled = percent * width / 100;
    std::cerr << "\r" << taskName << " [" << juce::String::repeatedString ("#", filled)
              << juce::String::repeatedString (" ", width - filled) << "] " << percent << "%" << std::flush;
    shownPercent = percent;
}
