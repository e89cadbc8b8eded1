#pragma once

#include "TarvelinEditorWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarvelinAudioProcessor;

/*  The flower in the editor's top left corner. A click opens the window with
    the console and the about panels, with new content each time it was off
    the screen, or brings the open window to the front. The window lives and
    dies with the button, so closing the editor closes it.
*/
class TarvelinEditorButton  : public juce::Button
{
public:
    explicit TarvelinEditorButton (TarvelinAudioProcessor& processor);

    /** The window the button opens; off the screen until the first click. */
    TarvelinEditorWindow& getWindow() noexcept  { return window; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

protected:
    using juce::Button::clicked;
    void clicked() override;

private:
    juce::String makeTitle() const;
    void openWindow();
    void bringWindowForward();

    TarvelinAudioProcessor& processor;
    juce::DrawableImage center, petals;
    TarvelinEditorWindow window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorButton)
};
