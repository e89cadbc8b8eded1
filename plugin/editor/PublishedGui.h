#pragma once

#include <pd/Gui.h>

#include <optional>

class TarvelinAudioProcessor;

namespace pd { class GuiSnapshot; }

/*  The handle the editor's components read their object through: its getters
    answer from the processor's GUI snapshot, never from the engine, so that
    drawing never waits for a block nor makes one wait. Values go to the
    object through the queue, as pd::Gui's do. An object the snapshot doesn't
    know is read from the engine.
*/
class PublishedGui  : public pd::Gui
{
public:
    PublishedGui (const pd::Gui& gui, TarvelinAudioProcessor& processor);

    /** Takes the newest published values; message thread. */
    void refresh() const;

    juce::Rectangle<int> getBounds() const override;
    juce::Colour getForegroundColor() const;
    juce::Colour getBackgroundColor() const;
    float getValue() const;
    float getMinimum() const;
    float getMaximum() const;
    int getNumberOfSteps() const;
    int getFontSize() const;
    std::string getText() const;
    std::string getSymbol() const;
    bool isLogarithmic() const;
    bool isSteadyOnClick() const;
    float getNonZeroValue() const;
    pd::Gui::Label getLabel() const;
    pd::Gui::VuMeter getVuMeter() const;
    pd::Gui::Iolets getIolets() const;
    pd::Gui::GraphRange getGraphRange() const;
    std::vector<pd::Gui::Array> getArrays() const;

    /** Queue as pd::Gui's do; while no block can run the value shows at once. */
    void setValue (float value);
    void setSymbol (const std::string& symbol);
    void setList (std::vector<pd::Atom> list);
    void setArrayValues (const std::string& arrayName, int index, const std::vector<float>& values);

private:
    const pd::Gui::Shown* shown() const noexcept;

    TarvelinAudioProcessor& processor;
    pd::GuiSnapshot& snapshot;
    const std::optional<size_t> slot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PublishedGui)
};
