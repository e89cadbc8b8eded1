/*
 * Runs a patch in plain libpd ticks on a fixed sine input, made once in the constructor. libpd
 * works on the current instance, so processBlock selects its own first.
 */
#include "RawEngine.h"

#include <z_libpd.h>

#include <cmath>

RawEngine::RawEngine (const std::string& directory, const std::string& patchFile, int numChannels, double sampleRate)
{
    engine.openPatch (directory, patchFile);
    engine.prepareDsp (numChannels, numChannels, sampleRate, pd::BlockAdapter::tickSize);
    engine.startDsp();

    const auto scope = engine.makeCurrent();
    instance = libpd_this_instance();

    const auto tickSamples = (size_t) (numChannels * libpd_blocksize());
    tickOutput.resize (tickSamples);
    for (size_t i = 0; i < tickSamples; ++i)
        tickInput.push_back (0.25f * std::sin (0.05f * (float) i));
}

void RawEngine::processBlock (int numSamples) noexcept
{
    libpd_set_instance (instance);

    // With 64-sample ticks, a first block of 100 runs one tick and leaves 36; the second makes
    // that 136, runs two and leaves 8.
    for (pendingSamples += numSamples; pendingSamples >= pd::BlockAdapter::tickSize; pendingSamples -= pd::BlockAdapter::tickSize)
        libpd_process_raw (tickInput.data(), tickOutput.data());
}
