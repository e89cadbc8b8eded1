/*
 * Answers a component's questions about a GUI object from the processor's snapshot instead of from
 * the object itself. The constructor looks up the object's slot, and the getters read through it:
 * bounds, range, steps, font size and text from the slot's fixed part, the rest from its shown
 * part. Without a slot each getter falls back to pd::Gui's own answer. Setters write through
 * pd::Gui and then ask for a refresh.
 */
#include "PublishedGui.h"
#include "host/TarvelinAudioProcessor.h"

#include <algorithm>
#include <iterator>

namespace
{
    // Compares by refersTo, so a handle finds its object's entry even though it is a different
    // pd::Gui instance. An object that isn't in the snapshot gives no slot, which is a normal
    // result and selects the fallbacks.
    std::optional<size_t> findSlot (const pd::GuiSnapshot& snapshot, const pd::Gui& gui)
    {
        const auto& guis = snapshot.getGuis();
        const auto found = std::find_if (guis.begin(), guis.end(), [&gui] (const pd::Gui& g) { return g.refersTo (gui); });

        if (found == guis.end())
            return std::nullopt;

        return (size_t) std::distance (guis.begin(), found);
    }
}

// The slot is searched in the snapshot member, so that member has to be initialised first; members
// follow their order of declaration, not the order of this list.
PublishedGui::PublishedGui (const pd::Gui& gui, TarvelinAudioProcessor& processorToUse)
    : pd::Gui (gui),
      processor (processorToUse),
      snapshot (processorToUse.getGuiSnapshot()),
      slot (findSlot (snapshot, gui))
{
    refresh();
}

void PublishedGui::refresh() const
{
    processor.refreshGuiSnapshot();
}

// Null means that the object has no slot, and callers must test for it before reading.
const pd::Gui::Shown* PublishedGui::shown() const noexcept
{
    return slot.has_value() ? &snapshot.getShown (*slot) : nullptr;
}

juce::Rectangle<int> PublishedGui::getBounds() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).bounds : pd::Gui::getBounds();
}

juce::Colour PublishedGui::getForegroundColor() const
{
    const auto* s = shown();
    return s != nullptr ? s->foreground : pd::Gui::getForegroundColor();
}

juce::Colour PublishedGui::getBackgroundColor() const
{
    const auto* s = shown();
    return s != nullptr ? s->background : pd::Gui::getBackgroundColor();
}

float PublishedGui::getValue() const
{
    const auto* s = shown();
    return s != nullptr ? s->value : pd::Gui::getValue();
}

float PublishedGui::getMinimum() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).minimum : pd::Gui::getMinimum();
}

float PublishedGui::getMaximum() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).maximum : pd::Gui::getMaximum();
}

int PublishedGui::getNumberOfSteps() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).steps : pd::Gui::getNumberOfSteps();
}

int PublishedGui::getFontSize() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).fontSize : pd::Gui::getFontSize();
}

// The text belongs to the fixed part, unlike the symbol, which getSymbol takes from the shown
// part.
std::string PublishedGui::getText() const
{
    return slot.has_value() ? snapshot.getFixed (*slot).text : pd::Gui::getText();
}

// The write comes first: a refresh requested before it would ask for the state without the new
// value. The other setters keep the same order.
void PublishedGui::setValue (float value)
{
    pd::Gui::setValue (value);
    refresh();
}

void PublishedGui::setSymbol (const std::string& symbol)
{
    pd::Gui::setSymbol (symbol);
    refresh();
}

void PublishedGui::setList (std::vector<pd::Atom> list)
{
    pd::Gui::setList (std::move (list));
    refresh();
}

void PublishedGui::setArrayValues (const std::string& arrayName, int index, const std::vector<float>& values)
{
    pd::Gui::setArrayValues (arrayName, index, values);
    refresh();
}

std::string PublishedGui::getSymbol() const
{
    const auto* s = shown();
    return s != nullptr ? s->symbol : pd::Gui::getSymbol();
}

bool PublishedGui::isLogarithmic() const
{
    const auto* s = shown();
    return s != nullptr ? s->logarithmic : pd::Gui::isLogarithmic();
}

bool PublishedGui::isSteadyOnClick() const
{
    const auto* s = shown();
    return s != nullptr ? s->steadyOnClick : pd::Gui::isSteadyOnClick();
}

float PublishedGui::getNonZeroValue() const
{
    const auto* s = shown();
    return s != nullptr ? s->nonZero : pd::Gui::getNonZeroValue();
}

pd::Gui::Iolets PublishedGui::getIolets() const
{
    const auto* s = shown();
    return s != nullptr ? s->iolets : pd::Gui::getIolets();
}

pd::Gui::Label PublishedGui::getLabel() const
{
    const auto* s = shown();
    return s != nullptr ? s->label : pd::Gui::getLabel();
}

pd::Gui::VuMeter PublishedGui::getVuMeter() const
{
    const auto* s = shown();
    return s != nullptr ? s->meter : pd::Gui::getVuMeter();
}

pd::Gui::GraphRange PublishedGui::getGraphRange() const
{
    const auto* s = shown();
    return s != nullptr ? s->range : pd::Gui::getGraphRange();
}

// Returns a copy, so the caller's arrays don't change with a later refresh, at the cost of copying
// them on each call.
std::vector<pd::Gui::Array> PublishedGui::getArrays() const
{
    const auto* s = shown();
    return s != nullptr ? s->arrays : pd::Gui::getArrays();
}
