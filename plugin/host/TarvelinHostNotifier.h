#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

/*  Tells the host of what the patch does to the parameters: gestures begun
    and ended, and the values set, in the order the patch did them; and of a
    latency that grew or faults found during a block, through the processor's
    own reports.

    JUCE's VST3 wrapper passes gestures to the host only from the message
    thread, so what comes from another thread waits here, in a queue that
    never grows, until the message thread delivers it; the values go the same
    way, so that the host sees them between the gesture's begin and end. The
    parameter itself takes a value at once: the patch hears it on the next
    block. What doesn't fit in the queue is lost, but the host then hears the
    parameters' values once the message thread is back.

    Until start(), while the processor is built and the host not yet
    listening, and without a message manager, when there is no message
    thread to wait for, everything is told at once on the calling thread.
*/
class TarvelinHostNotifier
{
public:
    /** reportGrownDelay tells the host and the console of a block delay that
        grew for blocks of the given size, reportFaults the console of the
        faults blocks found; they run where the host may be told.
    */
    TarvelinHostNotifier (juce::AudioProcessor& processor, std::function<void (int blockSize, int delay)> reportGrownDelay,
                          std::function<void()> reportFaults);
    ~TarvelinHostNotifier();

    /** From now on the host listens: what other threads do waits for the message thread. */
    void start();

    void beginGesture (juce::AudioProcessorParameter& parameter);
    void endGesture (juce::AudioProcessorParameter& parameter);

    /** Sets the parameter's value; the host hears of the normalised value as given. */
    void setValue (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** The block delay grew to this for blocks of this size: reported off the audio thread. */
    void delayGrew (int blockSize, int delay);

    /** A block found faults for the console: reported off the audio thread. */
    void faultsFound();

    /** Keeps what the patch does to the parameters from the host: the
        parameters still take the values, the host is told nothing of them.
        For a patch opened again, whose loading must not move the host's values.
    */
    class ScopedSilence;

    /** Marks the audio thread's block: what the patch does meanwhile waits for
        the message thread without asking JUCE which thread that is, since
        asking takes a lock.
    */
    class ScopedAudioBlock;

    /** Tells the host what waits; on the message thread only. The host may
        delete this notifier's processor meanwhile: nothing is told after.
    */
    void deliverWaiting();

    static constexpr size_t capacity = 4096;

    /** Room kept for gestures: values give way first, so that a stalled
        message thread leaves no gesture open.
    */
    static constexpr size_t roomForGestures = 256;

private:
    struct Notification
    {
        enum class Kind { begin, value, end };

        Kind kind = Kind::value;
        int index = 0;
        float value = 0.0f;
    };

    void notify (const Notification& notification);
    void queue (const Notification& notification);
    bool mustWait() const;
    void deliver (const Notification& notification);

    juce::AudioProcessor& processor;
    const std::function<void (int, int)> reportGrownDelay;
    const std::function<void()> reportFaults;
    moodycamel::ReaderWriterQueue<Notification> waiting { capacity };
    class RaisedFlag;

    // False once the notifier is gone: a delivery that it went in stops.
    const std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    std::atomic<bool> started { false }, inAudioBlock { false }, silent { false };
    std::atomic<bool> notificationsLost { false }, faultsWaiting { false };
    std::atomic<int64_t> grownDelay { 0 };   // the block size and the delay in one, 0 while no report waits

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinHostNotifier)
};

/** Raises one of the notifier's flags for as long as it lives. */
class TarvelinHostNotifier::RaisedFlag
{
public:
    explicit RaisedFlag (std::atomic<bool>& flagToRaise) noexcept  : flag (flagToRaise)  { flag = true; }
    ~RaisedFlag() noexcept                                                                { flag = false; }

private:
    std::atomic<bool>& flag;

    JUCE_DECLARE_NON_COPYABLE (RaisedFlag)
};

class TarvelinHostNotifier::ScopedSilence  : private RaisedFlag
{
public:
    explicit ScopedSilence (TarvelinHostNotifier& notifier) noexcept  : RaisedFlag (notifier.silent) {}
};

class TarvelinHostNotifier::ScopedAudioBlock  : private RaisedFlag
{
public:
    explicit ScopedAudioBlock (TarvelinHostNotifier& notifier) noexcept  : RaisedFlag (notifier.inAudioBlock) {}
};
