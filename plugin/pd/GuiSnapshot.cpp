/*
 * Hands the state of a patch's GUI objects from a publishing thread to a reader through three
 * buffers. Describing fills them all alike; from then on publisher and reader each own one and
 * trade it for the middle one by atomic exchange, so neither waits for the other. Describing must
 * finish before either starts.
 */
#include "GuiSnapshot.h"
#include "Patch.h"

namespace pd
{

namespace
{
    // What the object shows when the patch is described, read once for the three buffers.
    Gui::Shown readShownNow (const Gui& gui)
    {
        Gui::Shown shown;
        shown.value = gui.getValue();
        shown.foreground = gui.getForegroundColor();
        shown.background = gui.getBackgroundColor();
        shown.symbol = gui.getSymbol();
        shown.label = gui.getLabel();
        shown.meter = gui.getVuMeter();
        shown.logarithmic = gui.isLogarithmic();
        shown.steadyOnClick = gui.isSteadyOnClick();
        shown.nonZero = gui.getNonZeroValue();
        shown.iolets = gui.getIolets();
        shown.range = gui.getGraphRange();
        shown.arrays = gui.getArrays();
        return shown;
    }
}

void GuiSnapshot::describe (const Patch& patch)
{
    guis = patch.getGuis();
    patchBounds = patch.getBounds();
    graph = patch.isGraph();
    fixed.clear();
    std::vector<Gui::Shown> described;

    for (const auto& gui : guis)
    {
        fixed.push_back ({ gui.getBounds(), gui.getMinimum(), gui.getMaximum(),
                           gui.getNumberOfSteps(), gui.getFontSize(), gui.getText() });
        described.push_back (readShownNow (gui));
    }

    // The buffers are written after every block: their room is reserved now.
    for (auto& buffer : buffers)
    {
        // Copying a vector or string need not copy its spare capacity, so room is reserved in each
        // buffer after the assignment.
        buffer = described;

        for (size_t slot = 0; slot < guis.size(); ++slot)
            guis[slot].reserveShown (buffer[slot]);
    }

    // No fresh bit: refresh keeps buffer 1 until something is published.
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

    // With back 0 and middle 2, middle becomes 4 (buffer 0, fresh) and back 2. An unread buffer
    // comes back with its fresh bit, which the mask removes.
    back = middle.exchange (back | fresh, std::memory_order_acq_rel) & indexMask;
}

void GuiSnapshot::refresh() noexcept
{
    // Storing front without the bit marks the middle as taken, so the next call keeps its buffer
    // unless a publish came between.
    if ((middle.load (std::memory_order_acquire) & fresh) != 0)
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
}

} // namespace pd
