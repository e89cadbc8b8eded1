#pragma once

#include "PluginEditorObject.h"

/*  A VU meter ("vu"): Pure Data's column of LEDs, lit up to the RMS level
    and with the peak's LED above, and the dB scale beside it when the object
    shows one. It follows the object's levels and takes no clicks of its own.
*/
class GuiVuMeter  : public PluginEditorObject
{
public:
    GuiVuMeter (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** Repaints when a level has changed. */
    void update() override;

    void paint (juce::Graphics& g) override;

private:
    void paintScale (juce::Graphics& g) const;
    float getLedY (int led) const noexcept;

    pd::Gui::VuMeter meter;
    const int width, height;   // the object's own, without the engine's margins
    const pd::Gui::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiVuMeter)
};
