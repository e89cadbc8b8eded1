/*
 * Creates the parameters and carries their values between the host, the patch and a copy kept
 * while a patch opens. create() runs first and sizes the working vectors, which sendToPatch() then
 * fills on every block without growing them. Changes from the patch go out through the notifier,
 * while kept values are put back with setValue(), which the host does not hear. keepValues() must
 * run before the two functions that use its copy.
 */
#include "ParameterSet.h"

namespace tarvelin
{

ParameterSet::ParameterSet (juce::AudioProcessor& processorToUse, TarvelinHostNotifier& notifierToUse, Console& consoleToUse) noexcept
    : processor (processorToUse), notifier (notifierToUse), console (consoleToUse)
{
}

void ParameterSet::create (const std::vector<std::string>& lines, bool sendOnlyChanges)
{
    onlyChanges = sendOnlyChanges;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto complain = [this, i] (const std::string& text)
        {
            // Lines are counted from 1, failed ones included: if the second of three lines makes
            // no parameter, the third is still reported as 3 but becomes the parameter of index 1.
            console.addMessage (TarvelinConsoleLevel::error, "tarvelin parameter " + std::to_string (i + 1) + ": " + text);
        };

        try
        {
            std::string complaint;
            // The processor takes ownership of the released parameter.
            processor.addParameter (TarvelinAudioParameter::createFromLine (lines[i], complaint).release());

            if (! complaint.empty())
                complain (complaint);
        }
        catch (const std::string& failure)
        {
            complain (failure);
        }
    }

    valuesToSend.resize ((size_t) size());
    sentValues.resize ((size_t) size());
    changed.resize ((size_t) size());
    // Only reserved, not filled: until keepValues() runs there is nothing to set back.
    keptValues.reserve ((size_t) size());
    gestureFlags.assign ((size_t) size(), false);
}

int ParameterSet::size() const noexcept
{
    return processor.getParameters().size();
}

TarvelinAudioParameter& ParameterSet::operator[] (int index) const noexcept
{
    return *static_cast<TarvelinAudioParameter*> (processor.getParameters().getUnchecked (index));
}

void ParameterSet::sendToPatch (pd::Instance& instance)
{
    for (size_t i = 0; i < valuesToSend.size(); ++i)
        valuesToSend[i] = (*this)[(int) i].getScaledValue();

    if (! onlyChanges)
        return instance.sendNumberedFloats ("param", valuesToSend);

    // Read and cleared in one step, so a request that arrives later in this block stays set for
    // the next.
    const bool all = allOnNextBlock.exchange (false);
    bool anyChanged = false;

    for (size_t i = 0; i < valuesToSend.size(); ++i)
    {
        changed[i] = all || valuesToSend[i] != sentValues[i];
        anyChanged = anyChanged || changed[i];
        sentValues[i] = valuesToSend[i];
    }

    if (anyChanged)
        instance.sendNumberedFloats ("param", valuesToSend, &changed);
}

std::vector<float> ParameterSet::getScaledValues() const
{
    std::vector<float> values;

    for (int i = 0; i < size(); ++i)
        values.push_back ((*this)[i].getScaledValue());

    return values;
}

void ParameterSet::setFromPatch (int index, float normalisedValue)
{
    notifier.setValue ((*this)[index], normalisedValue);
}

void ParameterSet::beginGestureFromPatch (int index)
{
    notifier.beginGesture ((*this)[index]);
    gestureFlags[(size_t) index] = true;
}

void ParameterSet::endGestureFromPatch (int index)
{
    notifier.endGesture ((*this)[index]);
    gestureFlags[(size_t) index] = false;
}

void ParameterSet::endOpenGestures()
{
    for (size_t i = 0; i < gestureFlags.size(); ++i)
    {
        // Only gestures still open are ended, so the host gets no end without a beginning.
        if (gestureFlags[i])
            notifier.endGesture ((*this)[(int) i]);

        gestureFlags[i] = false;
    }
}

void ParameterSet::keepValues()
{
    const auto& parameters = processor.getParameters();
    keptValues.resize ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
        keptValues[(size_t) i] = parameters[i]->getValue();
}

void ParameterSet::setKeptValues()
{
    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < keptValues.size() && i < (size_t) parameters.size(); ++i)
        if (parameters[(int) i]->getValue() != keptValues[i])
            parameters[(int) i]->setValue (keptValues[i]);
}

// Telling the host of a value it then loses to the kept one would race with
// its blocks, which hand the values it heard back to the plug-in.
void ParameterSet::settleValuesAfterFirstLoad (bool stateRestored)
{
    const auto& parameters = processor.getParameters();

    for (size_t i = 0; i < keptValues.size() && i < (size_t) parameters.size(); ++i)
    {
        auto& parameter = *parameters[(int) i];
        const auto loaded = parameter.getValue();

        if (loaded == keptValues[i])
            continue;

        // Take a default of 0.5 and a value of 0.8 set by the patch, with no restored state: a
        // kept 0.5 counts as untouched and the host is told 0.8, while a kept 0.3 is the host's
        // own choice and silently replaces 0.8.
        if (stateRestored || keptValues[i] != parameter.getDefaultValue())
            parameter.setValue (keptValues[i]);
        else
            notifier.setValue (parameter, loaded);
    }
}

} // namespace tarvelin
