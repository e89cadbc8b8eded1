#include "GuiSnapshot.h"
#include "Patch.h"

namespace pd
{

void GuiSnapshot::describe (const Patch& patch)
{
    guis = patch.getGuis();
    patchBounds = patch.getBounds();
    graph = patch.isGraph();
    fixed.clear();

    for (const auto& gui : guis)
        fixed.push_back ({ gui.getBounds(), gui.getMinimum(), gui.getMaximum(),
                           gui.getNumberOfSteps(), gui.getFontSize(), gui.getText() });

    for (auto& buffer : buffers)
    {
        buffer.assign (guis.size(), {});

        for (size_t slot = 0; slot < guis.size(); ++slot)
        {
            guis[slot].reserveShown (buffer[slot]);
            buffer[slot].value = guis[slot].getValue();
            buffer[slot].foreground = guis[slot].getForegroundColor();
            buffer[slot].background = guis[slot].getBackgroundColor();
            buffer[slot].symbol = guis[slot].getSymbol();
        }
    }

    middle = 2;
    back = 0;
    front = 1;
}

void GuiSnapshot::publish (const Instance& owner)
{
    if (guis.empty())
        return;

    auto& buffer = buffers[(size_t) back];
    {
        const auto scope = owner.makeCurrent();
        sys_lock();

        for (size_t slot = 0; slot < guis.size(); ++slot)
            guis[slot].readShown (buffer[slot]);

        sys_unlock();
    }

    back = middle.exchange (back | fresh, std::memory_order_acq_rel) & indexMask;
}

void GuiSnapshot::refresh() noexcept
{
    if ((middle.load (std::memory_order_acquire) & fresh) != 0)
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
}

} // namespace pd
