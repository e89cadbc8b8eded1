/*
 * Checks the host's bus layouts against the configuration and describes the prepared buses to the
 * patch. Without declared buses a layout only has to stay within the default for the plug-in's
 * kind; with them its main channel counts must match one declared pair exactly. The patch gets the
 * channel totals first, then one message for each enabled bus.
 */
#include "BusLayouts.h"

#include <algorithm>

namespace tarvelin
{

bool BusLayouts::isSupported (const TarvelinEnvironment& environment, const juce::AudioProcessor::BusesLayout& layout)
{
    const int inputs = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    const int outputs = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannels();
    const auto& buses = environment.buses;

    if (buses.empty())
    {
        const auto [maximumInputs, maximumOutputs] = TarvelinEnvironment::getDefaultBus (environment.kind);
        return inputs <= maximumInputs && outputs <= maximumOutputs;
    }

    // Only the main buses count here: if 2 in, 2 out is the sole declaration, 1 in, 2 out is
    // refused.
    return std::find (buses.begin(), buses.end(), TarvelinEnvironment::Bus { inputs, outputs }) != buses.end();
}

void BusLayouts::describeToPatch (const juce::AudioProcessor& processor, pd::Engine& target)
{
    target.sendMessage ("channels", "inputs", { pd::Atom ((float) processor.getTotalNumInputChannels()) });
    target.sendMessage ("channels", "outputs", { pd::Atom ((float) processor.getTotalNumOutputChannels()) });

    const int numInputBuses = processor.getBusCount (true);
    const int numOutputBuses = processor.getBusCount (false);

    for (int i = 0; i < std::max (numInputBuses, numOutputBuses); ++i)
    {
        // Inputs and outputs alternate: two input buses and one output bus arrive as input,
        // output, input.
        if (i < numInputBuses)
            describeBusToPatch (target, *processor.getBus (true, i), "input");

        if (i < numOutputBuses)
            describeBusToPatch (target, *processor.getBus (false, i), "output");
    }
}

// The patch learns the layout a bus was declared with; a disabled bus is left out.
void BusLayouts::describeBusToPatch (pd::Engine& target, const juce::AudioProcessor::Bus& bus, const char* selector)
{
    if (bus.getCurrentLayout().size() == 0)
        return;

    const auto& layout = bus.getDefaultLayout();
    auto description = layout.getDescription().toLowerCase();

    // JUCE adds the channel count to a discrete layout's description; it is cut off, as the first
    // atom carries it.
    if (description.contains ("discrete"))
        description = "discrete";

    target.sendMessage ("bus", selector, { pd::Atom ((float) layout.size()),
                                           pd::Atom (description.toStdString()),
                                           pd::Atom (bus.getName().toStdString()) });
}

} // namespace tarvelin
