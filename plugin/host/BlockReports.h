#pragma once

#include "TarvelinBlockFaults.h"
#include "TarvelinConsole.h"
#include "TarvelinHostNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarvelin
{

/*  What a block tells the host and the console: the latency, when the block
    delay had to grow, and the faults it found in the host's calls. A real-time
    block only raises them; the message thread tells them (through the host
    notifier). Offline they are told at once.
*/
class BlockReports
{
public:
    BlockReports (juce::AudioProcessor& processor, TarvelinHostNotifier& notifier, Console& console, int configuredLatency) noexcept;

    /** The host hears the patch late by the configuration's latency and by the block delay. */
    void setLatency (int blockDelay);

    /** Audio thread: a fault, said once per preparation. */
    void fault (TarvelinBlockFaults::Fault fault, int first = 0, int second = 0, int third = 0);

    /** Audio thread: the block delay grew to this for blocks of this size, read on the thread that changed it. */
    void delayGrew (int numSamples, int delay);

    /** A new preparation: faults already told may be told again. */
    void rearm() noexcept  { faults.rearm(); }

    /** Where the host may be told: the console, then the host hears of the latency (it may delete the plug-in then). */
    void tellGrownDelay (int numSamples, int delay);
    void tellFaults();

private:
    juce::AudioProcessor& processor;
    TarvelinHostNotifier& notifier;
    Console& console;
    const int configuredLatency;
    TarvelinBlockFaults faults;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockReports)
};

} // namespace tarvelin
