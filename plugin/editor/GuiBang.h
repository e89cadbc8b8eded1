#pragma once

#include "PluginEditorObject.h"

/*  What the IEM components share in their drawing. */
namespace iem
{
    /** The black frame on the edge of the area, drawn last by every IEM
        component but the panel.
    */
    void paintBorder (juce::Graphics& g, juce::Rectangle<int> area);

    /** True for a value that shows a bang's disc or a toggle's cross: any
        value above the float epsilon, so never a negative one.
    */
    bool isOn (float value) noexcept;
}

/*  A bang ("bng"): a click sends 1, which makes the object bang and flash;
    the disc is shown while the object's flash lasts, as update samples it.
*/
class GuiBang  : public PluginEditorObject
{
public:
    GuiBang (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiBang)
};
