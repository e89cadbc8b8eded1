#include "SliderTravel.h"

#include <cmath>

namespace
{
    constexpr int stepsPerPixel = 100;
}

SliderTravel::SliderTravel (float minimumToUse, float maximumToUse, bool isLogarithmic, int trackLength)
    : minimum (minimumToUse),
      maximum (maximumToUse),
      // A logarithmic scale needs both ends of one sign; Pd corrects the
      // others itself, so until then they are drawn linearly.
      logarithmic (isLogarithmic && minimumToUse * maximumToUse > 0.0f),
      length (std::max (1, trackLength))
{
}

float SliderTravel::getFraction (float value) const
{
    if (logarithmic)
        return (float) (std::log ((double) value / minimum) / std::log ((double) maximum / minimum));

    return maximum != minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

int SliderTravel::getPixel (float value) const
{
    const auto pixel = getFraction (value) * (float) length;

    // A value far outside the range, or not a number, lies off the track.
    return std::isfinite (pixel) ? (int) std::round (juce::jlimit (-1.0e6f, 1.0e6f, pixel)) : -1000000;
}

float SliderTravel::press (int pixel, float currentValue, bool steady, bool fine)
{
    const auto from = steady ? getFraction (currentValue) * (float) length : (float) pixel;

    position = std::isfinite (from) ? (int) std::round (juce::jlimit (0.0f, (float) length, from) * stepsPerPixel) : 0;
    lastPixel = pixel;
    fineDrag = fine;
    return getValue();
}

float SliderTravel::drag (int pixel)
{
    const auto moved = pixel - lastPixel;
    lastPixel = pixel;

    // Beyond the ends the knob waits there: moving back moves it at once.
    position = juce::jlimit (0, length * stepsPerPixel, position + (fineDrag ? moved : moved * stepsPerPixel));
    return getValue();
}

float SliderTravel::getValue() const
{
    const auto steps = fineDrag ? position : position / stepsPerPixel * stepsPerPixel;
    const auto fraction = (double) steps / (double) (length * stepsPerPixel);

    if (logarithmic)
        return (float) (minimum * std::exp (std::log ((double) maximum / minimum) * fraction));

    return (float) (minimum + (maximum - minimum) * fraction);
}
