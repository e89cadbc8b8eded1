/*
 * Passes what an audio block finds out to the host and the console along one of two routes.
 * Offline, the tell functions run at once on the calling thread; otherwise the notifier is
 * signalled, and the faults stay collected here until tellFaults() takes them.
 */
#include "BlockReports.h"

namespace tarvelin
{

BlockReports::BlockReports (juce::AudioProcessor& processorToUse, TarvelinHostNotifier& notifierToUse, Console& consoleToUse,
                            int latency) noexcept
    : processor (processorToUse), notifier (notifierToUse), console (consoleToUse), configuredLatency (latency)
{
}

void BlockReports::setLatency (int blockDelay)
{
    // With a configured latency of 64 samples and a block delay of 128, the host is told 192.
    processor.setLatencySamples (configuredLatency + blockDelay);
}

void BlockReports::fault (TarvelinBlockFaults::Fault fault, int first, int second, int third)
{
    if (! faults.raise (fault, first, second, third))
        return;

    if (processor.isNonRealtime())
        tellFaults();
    else
        notifier.faultsFound();
}

void BlockReports::delayGrew (int numSamples, int delay)
{
    if (processor.isNonRealtime())
        tellGrownDelay (numSamples, delay);
    else
        notifier.delayGrew (numSamples, delay);
}

void BlockReports::tellGrownDelay (int numSamples, int delay)
{
    console.addMessage (TarvelinConsoleLevel::all, "DSP block size changed to " + std::to_string (numSamples)
                                                     + " samples, implying a delay of " + std::to_string (delay) + " samples.");
    setLatency (delay);
}

void BlockReports::tellFaults()
{
    for (const auto& text : faults.takeTexts())
        console.addMessage (TarvelinConsoleLevel::error, text);
}

} // namespace tarvelin
