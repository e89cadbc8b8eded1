#pragma once

#include "Gui.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace pd
{

/*  What editors show of the open patch, read without the engine lock: one
    slot per GUI object. What stays put (bounds, range, steps, font, text) is
    described once, when the patch opens; what the patch changes (Gui::Shown)
    is published after every block by the audio thread (or by the reader
    while no block can run) into the back of three buffers, and the reader
    takes the newest: an editor opened at any time shows the current values.
    A kind of object that shows more adds it to Gui::Shown and Gui::readShown.
*/
class GuiSnapshot
{
public:
    struct Fixed
    {
        juce::Rectangle<int> bounds;
        float minimum = 0.0f, maximum = 1.0f;
        int steps = 0, fontSize = 0;
        std::string text;
    };

    GuiSnapshot() = default;

    /** Reads the patch's GUI objects, while no other thread uses the snapshot. */
    void describe (const Patch& patch);

    //==============================================================================
    /** Publishes the objects' shown state; one thread at a time, with the engine's turn. */
    void publish (const Instance& owner);

    //==============================================================================
    /** The reader, one at a time (the message thread): takes the newest
        published state, if any came since the last call.
    */
    void refresh() noexcept;

    const std::vector<Gui>& getGuis() const noexcept  { return guis; }
    const Fixed& getFixed (size_t slot) const noexcept  { return fixed[slot]; }
    const Gui::Shown& getShown (size_t slot) const noexcept  { return buffers[(size_t) front][slot]; }

    juce::Rectangle<int> getPatchBounds() const noexcept  { return patchBounds; }
    bool isGraph() const noexcept  { return graph; }

private:
    static constexpr int indexMask = 3, fresh = 4;

    std::vector<Gui> guis;
    std::vector<Fixed> fixed;
    std::array<std::vector<Gui::Shown>, 3> buffers;
    int back = 0, front = 1;
    std::atomic<int> middle { 2 };
    juce::Rectangle<int> patchBounds;
    bool graph = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSnapshot)
};

} // namespace pd
