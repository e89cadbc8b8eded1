#pragma once

#include <juce_core/juce_core.h>

/*  A slider's knob as Pure Data moves it: positions in hundredths of a pixel
    along a track of whole pixels, values on the slider's linear or
    logarithmic scale, whole pixels unless the drag is fine, and a press that
    jumps to the pointer unless the slider is steady on click.
*/
class SliderTravel
{
public:
    /** The track's length is the number of pixels from the minimum to the maximum. */
    SliderTravel (float minimum, float maximum, bool logarithmic, int trackLength);

    /** The fraction of the track at a value, not limited. */
    float getFraction (float value) const;

    /** The whole pixel along the track where the knob of a value shows. */
    int getPixel (float value) const;

    /** Starts a drag at a pixel of the track, or where the knob is when
        steady; fine drags move a hundredth of a pixel per pixel. Gives the value.
    */
    float press (int pixel, float currentValue, bool steady, bool fine);

    /** Follows the pointer to another pixel of the track; gives the value. */
    float drag (int pixel);

private:
    float getValue() const;

    const float minimum, maximum;
    const bool logarithmic;
    const int length;
    int position = 0;
    int lastPixel = 0;
    bool fineDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderTravel)
};
