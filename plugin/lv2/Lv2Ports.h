#pragma once

#include <cstdint>

namespace tarvelin
{

/*  The ports of a plug-in's LV2 version, in their order: an audio port per
    channel of the main bus, inputs then outputs; the atom input ("control":
    the host's parameter changes, transport and MIDI); the atom output
    ("notify": the parameter changes the patch makes, its MIDI); the latency.
    The description and the running plug-in number them the same way.
*/
struct Lv2Ports
{
    uint32_t numInputs = 0;
    uint32_t numOutputs = 0;

    uint32_t firstOutput() const noexcept  { return numInputs; }
    uint32_t control() const noexcept      { return numInputs + numOutputs; }
    uint32_t notify() const noexcept       { return control() + 1; }
    uint32_t latency() const noexcept      { return control() + 2; }
    uint32_t count() const noexcept        { return control() + 3; }
};

} // namespace tarvelin
