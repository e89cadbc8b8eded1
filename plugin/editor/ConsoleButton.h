#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows a picture in the drawable, stretched over the area whatever its aspect. */
void showStretched (juce::DrawableImage& drawable, const juce::Image& image, juce::Rectangle<float> area);

/** Draws the drawable's picture as a black silhouette, at the opacity of a button at rest. */
void makeSilhouette (juce::DrawableImage& drawable);

/** A button's silhouette is opaque under the pointer or pressed, half transparent otherwise. */
float getSilhouetteAlpha (juce::Button::ButtonState state) noexcept;

/*  A 22-pixel picture button of the console: a picture in its own colours
    behind a black silhouette that darkens under the pointer. The two
    pictures are its children and draw it.
*/
class ConsoleButton  : public juce::Button
{
public:
    static constexpr int size = 22;

    ConsoleButton (const juce::Image& frontImage, const juce::Image& backImage);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

private:
    juce::DrawableImage front, back;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleButton)
};
