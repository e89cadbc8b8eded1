/*
 * Builds a button from two stacked drawables: a coloured picture behind, and over it a black
 * silhouette whose opacity follows the button's state.
 */
#include "ConsoleButton.h"

void showStretched (juce::DrawableImage& drawable, const juce::Image& image, juce::Rectangle<float> area)
{
    drawable.setImage (image);
    // The transform is worked out from the picture's bounds, so the image must be set first.
    drawable.setTransformToFit (area, juce::RectanglePlacement::stretchToFit);
}

void makeSilhouette (juce::DrawableImage& drawable)
{
    drawable.setOverlayColour (juce::Colours::black);
    drawable.setAlpha (getSilhouetteAlpha (juce::Button::buttonNormal));
}

float getSilhouetteAlpha (juce::Button::ButtonState state) noexcept
{
    return state == juce::Button::buttonNormal ? 0.5f : 1.0f;
}

//==============================================================================
ConsoleButton::ConsoleButton (const juce::Image& frontImage, const juce::Image& backImage)
    : juce::Button ({})
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) size, (float) size);
    showStretched (front, frontImage, area);
    showStretched (back, backImage, area);
    makeSilhouette (front);

    // Children are drawn in the order they are added, so the silhouette must come second to lie on
    // top.
    addAndMakeVisible (back);
    addAndMakeVisible (front);
    setSize (size, size);
}

void ConsoleButton::paintButton (juce::Graphics&, bool, bool)
{
}

void ConsoleButton::buttonStateChanged()
{
    front.setAlpha (getSilhouetteAlpha (getState()));
}
