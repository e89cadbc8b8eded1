#pragma once

#include <pd/Instance.h>

#include <string>
#include <vector>

/*  The baseline: a patch in an engine instance of its own, run in raw ticks
    the way a program that embeds libpd runs it, with no block adapter and no
    messages. The binding only opens the patch and switches the audio on.
*/
class RawEngine
{
public:
    RawEngine (const std::string& directory, const std::string& patchFile, int numChannels, double sampleRate);

    /** Runs the ticks that a host block of numSamples completes, as the shell does. */
    void processBlock (int numSamples) noexcept;

private:
    pd::Instance engine;
    t_pdinstance* instance = nullptr;
    std::vector<float> tickInput, tickOutput;
    int pendingSamples = 0;

    RawEngine (const RawEngine&) = delete;
    RawEngine& operator= (const RawEngine&) = delete;
};
