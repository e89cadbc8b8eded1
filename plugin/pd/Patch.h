#pragma once

#include "Instance.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace pd
{

class Gui;

/*  A handle on the open patch's top canvas, made by Instance::getPatch.

    It owns nothing and copies nothing: every call reads the engine's own
    structures, with the owner's engine instance current and the engine
    locked. It stays valid while its instance exists and keeps the patch open.
*/
class Patch
{
public:
    Patch (t_canvas* canvas, Instance& owner) noexcept;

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

        const auto scope = owner->makeCurrent();
        sys_lock();
        const juce::ScopeGuard unlock { [] { sys_unlock(); } };
        return readFields();
    }

    t_canvas* canvas;
    Instance* owner;
};

} // namespace pd
