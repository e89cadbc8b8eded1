#pragma once

#include <juce_core/juce_core.h>

class TarvelinAudioProcessor;

/*  Tells the patch when the user starts and stops editing any of its GUI
    objects, with "mouse" 1 and "mouse" 0 to the receiver "gui".
*/
class TarvelinEditorMouseManager
{
public:
    explicit TarvelinEditorMouseManager (TarvelinAudioProcessor& processor) noexcept;

    void startEdition();
    void stopEdition();

    TarvelinAudioProcessor& getProcessor() const noexcept  { return processor; }

private:
    void sendMouse (float state);

    TarvelinAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorMouseManager)
};
