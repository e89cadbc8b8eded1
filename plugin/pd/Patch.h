#pragma once

#include "Instance.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace pd
{

class Gui;

/*  A handle on the open patch's top canvas, made by Instance::getPatch.

    It owns nothing and copies nothing: every call reads the engine's own
    structures, with its engine instance current and the engine locked. It
    stays valid while that engine exists and keeps the patch open; values for
    its objects go through the owner's queue and reach only that engine.
*/
class Patch
{
public:
    /** A patch of the owner's running engine, or of one loaded beside it. */
    Patch (t_canvas* canvas, Instance& owner, const Engine& engine) noexcept;

    /** The GUI objects of the top canvas, in the canvas's order; subpatches are not searched. */
    std::vector<Gui> getGuis() const;

    /** The graph-on-parent area (margins, then size less one); empty without graph-on-parent. */
    juce::Rectangle<int> getBounds() const;

    bool isGraph() const;

private:
    friend class Object;

    // Without a canvas nothing is read and the fallback is the answer.
    template <typename Result, typename Read>
    Result readOr (Result fallback, Read&& readFields) const
    {
        if (canvas == nullptr)
            return fallback;

        const EngineScope scope (engineInstance);
        sys_lock();
        const juce::ScopeGuard unlock { [] { sys_unlock(); } };
        return readFields();
    }

    t_canvas* canvas;
    Instance* owner;
    t_pdinstance* engineInstance;
    uint32_t generation;
};

} // namespace pd
