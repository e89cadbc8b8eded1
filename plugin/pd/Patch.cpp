#include "Patch.h"
#include "Gui.h"

extern "C"
{
#include <g_canvas.h>
}

namespace pd
{

// Defined here rather than with the rest of the instance: the engine library
// has no JUCE, and a Patch answers in JUCE rectangles.
Patch Instance::getPatch() noexcept
{
    return getPatch (*engine);
}

Patch Instance::getPatch (const Engine& patchEngine) noexcept
{
    return Patch (static_cast<t_canvas*> (patchEngine.getPatchHandle()), *this, patchEngine);
}

Patch::Patch (t_canvas* canvasToUse, Instance& ownerToUse, const Engine& engine) noexcept
    : canvas (canvasToUse), owner (&ownerToUse),
      engineInstance (engine.getEngineInstance()), generation (engine.getGeneration())
{
}

std::vector<Gui> Patch::getGuis() const
{
    // Collected first: each handle reads its own type under the lock again.
    const auto objects = readOr (std::vector<t_object*>(), [this]
    {
        std::vector<t_object*> found;
        for (auto* item = canvas->gl_list; item != nullptr; item = item->g_next)
            if (auto* object = pd_checkobject (&item->g_pd))
                found.push_back (object);
        return found;
    });

    std::vector<Gui> guis;
    for (auto* object : objects)
        if (Gui gui (object, *this); gui.getType() != Gui::Type::Invalid)
            guis.push_back (std::move (gui));
    return guis;
}

juce::Rectangle<int> Patch::getBounds() const
{
    return readOr (juce::Rectangle<int>(), [this]
    {
        if (! canvas->gl_isgraph)
            return juce::Rectangle<int>();

        return juce::Rectangle<int> (canvas->gl_xmargin, canvas->gl_ymargin,
                                     canvas->gl_pixwidth - 1, canvas->gl_pixheight - 1);
    });
}

bool Patch::isGraph() const
{
    return readOr (false, [this] { return canvas->gl_isgraph != 0; });
}

} // namespace pd
