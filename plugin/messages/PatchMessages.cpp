/*
 * Sorts each message from the patch by its selector and hands it to the parameters, the saved
 * state or the queue of panel requests. A parameter message passes two checks: the common one here
 * for method and index, then the method's own for its value. Panel requests wait in the queue
 * until dequeuePanelRequest() takes them. Extra arguments to a parameter or panel message are
 * reported after it has taken effect, so they don't cancel it.
 */
#include "PatchMessages.h"

#include <cfloat>
#include <cmath>

namespace tarvelin
{

PatchMessages::PatchMessages (ParameterSet& parametersToUse, PatchState& stateToUse, Console& consoleToUse) noexcept
    : parameters (parametersToUse), state (stateToUse), console (consoleToUse)
{
}

void PatchMessages::receive (const std::string& selector, const std::vector<pd::Atom>& list)
{
    if (selector == "param")
        handleParameterMessage (list);
    else if (selector == "openpanel" || selector == "savepanel")
        requestPanel (selector, list);
    else if (selector == "save")
        state.saveFromPatch (list);
    else
        logError ("tarvelin unknow message : " + selector);
}

void PatchMessages::logError (const std::string& text)
{
    console.addMessage (TarvelinConsoleLevel::error, text);
}

void PatchMessages::handleParameterMessage (const std::vector<pd::Atom>& list)
{
    // The size is tested first, so that neither element is read from a shorter list.
    if (list.size() < 2 || ! list[0].isSymbol() || ! list[1].isFloat())
    {
        logError ("tarvelin param error syntax: method index...");
        return;
    }

    // Compared as a float first: a huge index must not overflow the conversion.
    const auto index = std::trunc (list[1].value);
    // With 8 parameters, 2.7 was cut to 2 and 8.9 to 8, while 0.9 and 9 give 0. NaN fails both
    // comparisons and gives 0 too.
    const int number = (index >= 1.0f && index <= (float) parameters.size()) ? (int) index : 0;
    const auto& method = list[0].symbol;

    if (method == "set")
        setParameterFromPatch (number, list);
    else if (method == "change")
        changeGestureFromPatch (number, list);
    else
        logError ("tarvelin param no method: " + method);
}

// number is the parameter's number from 1, or 0 when there is no such parameter.
void PatchMessages::setParameterFromPatch (int number, const std::vector<pd::Atom>& list)
{
    // An infinite or undefined value would reach the host and the saved state.
    if (list.size() < 3 || ! list[2].isFloat() || ! std::isfinite (list[2].value))
        return logError ("tarvelin parameter set method: wrong argument");

    // Must come before the lookup: number - 1 would be -1 here.
    if (number == 0)
        return logError ("tarvelin parameter set method index: out of range");

    // A finite value can still leave the float range once normalised.
    const auto normalisedValue = parameters[number - 1].normaliseScaledValue (list[2].value);

    if (! normalisedValue.has_value())
        return logError ("tarvelin parameter set method: wrong argument");

    parameters.setFromPatch (number - 1, *normalisedValue);

    if (list.size() > 3)
        logError ("tarvelin parameter set method extra arguments");
}

void PatchMessages::changeGestureFromPatch (int number, const std::vector<pd::Atom>& list)
{
    if (list.size() < 3 || ! list[2].isFloat())
        return logError ("tarvelin parameter change method: wrong argument");

    if (number == 0)
        return logError ("tarvelin parameter change method index: out of range");

    // 1 opens the gesture; 0, a negative value or NaN closes it.
    const bool opens = list[2].value > FLT_EPSILON;

    // Keeps begins and ends paired for each parameter: a second 1 without a 0 between, or a 0 with
    // nothing open, is refused.
    if (opens == parameters.isGestureOpen (number - 1))
        return logError ("tarvelin parameter change " + std::to_string (number) + (opens ? " already started" : " not started"));

    if (opens)
        parameters.beginGestureFromPatch (number - 1);
    else
        parameters.endGestureFromPatch (number - 1);

    if (list.size() > 3)
        logError ("tarvelin parameter change method extra arguments");
}

void PatchMessages::requestPanel (const std::string& kind, const std::vector<pd::Atom>& list)
{
    if (list.empty())
    {
        panelRequests.try_enqueue ({ kind, {} });
        return;
    }

    if (! list[0].isSymbol())
        return;

    // try_enqueue never grows the queue: when it is full, the request is dropped.
    panelRequests.try_enqueue ({ kind, list[0].symbol });

    if (list.size() > 1)
        logError ("tarvelin " + kind + " method extra arguments");
}

// The queue allows one consumer thread at a time, beside the one that enqueues.
bool PatchMessages::dequeuePanelRequest (PanelRequest& request)
{
    return panelRequests.try_dequeue (request);
}

} // namespace tarvelin
