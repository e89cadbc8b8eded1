/*
 * Tells the host of gestures, parameter values and grown delays, at once or later on the message
 * thread. mustWait decides: once started, a call from another thread or from within an audio block
 * is queued, and a timer shared by the notifiers empties the queue through deliverWaiting. A grown
 * delay waits in one atomic number instead, where a newer one replaces an older. Until start has
 * registered the notifier with the timer nothing is queued, since nothing would empty the queue.
 */
#include "TarvelinHostNotifier.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
    /*  One timer on the message thread for all the notifiers of the module.
        It delivers under the lock that a notifier takes to go, so that none
        goes while it is told; the audio thread never takes that lock.
    */
    class DeliveryTimer  : private juce::Timer
    {
    public:
        DeliveryTimer() = default;

        void add (TarvelinHostNotifier& notifier)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            notifiers.push_back (&notifier);

            if (! isTimerRunning())
                startTimer (intervalMilliseconds);
        }

        void remove (TarvelinHostNotifier& notifier)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            notifiers.erase (std::remove (notifiers.begin(), notifiers.end(), &notifier), notifiers.end());

            if (notifiers.empty())
                stopTimer();
        }

    private:
        void timerCallback() override
        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (auto* notifier : notifiers)
                notifier->deliverWaiting();
        }

        static constexpr int intervalMilliseconds = 10;

        std::mutex mutex;
        std::vector<TarvelinHostNotifier*> notifiers;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeliveryTimer)
    };

    // Lives as long as the module; its timer runs only while notifiers exist.
    DeliveryTimer& getDeliveryTimer()
    {
        static DeliveryTimer timer;
        return timer;
    }
}

TarvelinHostNotifier::TarvelinHostNotifier (juce::AudioProcessor& processorToNotify,
                                            std::function<void (int, int)> reportGrownDelayToUse)
    : processor (processorToNotify),
      reportGrownDelay (std::move (reportGrownDelayToUse))
{
}

void TarvelinHostNotifier::start()
{
    // The order of the tests matters: without a message manager started stays false, so a later
    // call can still succeed. The exchange keeps a second call from adding the notifier twice.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || started.exchange (true))
        return;

    getDeliveryTimer().add (*this);
}

TarvelinHostNotifier::~TarvelinHostNotifier()
{
    // Harmless for a notifier never started: there is nothing to erase.
    getDeliveryTimer().remove (*this);
}

void TarvelinHostNotifier::beginGesture (juce::AudioProcessorParameter& parameter)
{
    notify ({ Notification::Kind::begin, parameter.getParameterIndex(), 0.0f });
}

void TarvelinHostNotifier::endGesture (juce::AudioProcessorParameter& parameter)
{
    notify ({ Notification::Kind::end, parameter.getParameterIndex(), 0.0f });
}

void TarvelinHostNotifier::setValue (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // The value changes here, on the calling thread; only the telling may wait, or be dropped
    // while silent.
    parameter.setValue (normalisedValue);
    notify ({ Notification::Kind::value, parameter.getParameterIndex(), normalisedValue });
}

void TarvelinHostNotifier::delayGrew (int blockSize, int delay)
{
    // Block size in the upper half, delay in the lower; the cast to uint32_t keeps a sign from
    // spreading into the upper half.
    if (mustWait())
        grownDelay = ((int64_t) blockSize << 32) | (uint32_t) delay;
    else
        reportGrownDelay (blockSize, delay);
}

void TarvelinHostNotifier::notify (const Notification& notification)
{
    if (silent)
        return;

    if (mustWait())
    {
        queue (notification);
        return;
    }

    // What was queued earlier goes first, so that a waiting begin reaches the host before this
    // value.
    deliverWaiting();
    deliver (notification);
}

void TarvelinHostNotifier::queue (const Notification& notification)
{
    // Values leave the last roomForGestures places to begin and end, because a lost value can be
    // told again from the parameter itself.
    const bool fits = notification.kind != Notification::Kind::value
                       || waiting.size_approx() < capacity - roomForGestures;

    if (! (fits && waiting.try_enqueue (notification)))
        notificationsLost = true;
}

bool TarvelinHostNotifier::mustWait() const
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! started)
        return false;

    // Even the message thread has to wait while it runs an audio block.
    return inAudioBlock || ! messageManager->isThisTheMessageThread();
}

void TarvelinHostNotifier::deliverWaiting()
{
    for (Notification notification; waiting.try_dequeue (notification);)
        deliver (notification);

    // 0 stands for no delay waiting; the exchange takes each report once.
    if (const auto grown = grownDelay.exchange (0); grown != 0)
        reportGrownDelay ((int) (grown >> 32), (int) (uint32_t) grown);

    // After the queue, so that the current values are the last ones told.
    if (notificationsLost.exchange (false))
        for (auto* parameter : processor.getParameters())
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void TarvelinHostNotifier::deliver (const Notification& notification)
{
    auto* parameter = processor.getParameters()[notification.index];

    if (parameter == nullptr)
        return;

    switch (notification.kind)
    {
        case Notification::Kind::begin:  parameter->beginChangeGesture(); break;
        case Notification::Kind::end:    parameter->endChangeGesture(); break;
        case Notification::Kind::value:  parameter->sendValueChangedMessageToListeners (notification.value); break;
    }
}
