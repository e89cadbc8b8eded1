/*
 * Reads an object's class name and rectangle from the engine's structures through readOr, which
 * holds the engine lock meanwhile, or answers empty without an object or canvas.
 */
#include "Object.h"

extern "C"
{
#include <g_canvas.h>
#include <m_imp.h>
}

namespace pd
{

Object::Object (t_object* objectToUse, const Patch& patchToUse) noexcept
    : engineObject (objectToUse), patch (patchToUse)
{
}

std::string Object::getClassName() const
{
    return readOr (std::string(), [this]
    {
        const auto* name = pd_class (&engineObject->te_g.g_pd)->c_name;
        // Copied while the lock is held, so the caller keeps no pointer into the engine.
        return name != nullptr ? std::string (name->s_name) : std::string();
    });
}

juce::Rectangle<int> Object::getBounds() const
{
    return readOr (juce::Rectangle<int>(), [this]
    {
        const auto* objectClass = pd_class (&engineObject->te_g.g_pd);
        if (! objectClass->c_patchable || objectClass->c_wb == nullptr || objectClass->c_wb->w_getrectfn == nullptr)
            return juce::Rectangle<int>();

        auto* canvas = patch.canvas;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        objectClass->c_wb->w_getrectfn (&engineObject->te_g, canvas, &x1, &y1, &x2, &y2);
        // With x1 = 30, x2 = 50 and an x margin of 10, x is 19 and the width 21.
        return juce::Rectangle<int> (x1 - canvas->gl_xmargin - 1, y1 - canvas->gl_ymargin - 1,
                                     x2 - x1 + 1, y2 - y1 + 1);
    });
}

} // namespace pd
