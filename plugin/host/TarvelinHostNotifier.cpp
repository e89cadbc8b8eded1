#include "TarvelinHostNotifier.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    /*  One timer on the message thread for all the notifiers of the module.
        Hosts do anything when told of a change, deleting or creating plug-ins
        too, so no lock is held while a notifier delivers: a notifier that goes
        meanwhile is not told after, and one that goes on another thread waits
        until its delivery is over. The audio thread never takes the lock.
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

        // A notifier that goes inside its own delivery does not wait for it.
        void remove (TarvelinHostNotifier& notifier)
        {
            std::unique_lock<std::mutex> lock (mutex);
            notifiers.erase (std::remove (notifiers.begin(), notifiers.end(), &notifier), notifiers.end());

            if (notifiers.empty())
                stopTimer();

            if (deliveringThread != std::this_thread::get_id())
                deliveryOver.wait (lock, [&] { return ! contains (beingDelivered, &notifier); });
        }

    private:
        using Notifiers = std::vector<TarvelinHostNotifier*>;

        // A copy: the host may add or remove notifiers while one is told, and
        // a modal loop inside a callback may even run this again.
        void timerCallback() override
        {
            Notifiers toDeliver;

            {
                const std::lock_guard<std::mutex> lock (mutex);
                toDeliver = notifiers;
            }

            for (auto* notifier : toDeliver)
                deliverTo (notifier);
        }

        void deliverTo (TarvelinHostNotifier* notifier)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);

                // Gone since the copy was taken.
                if (! contains (notifiers, notifier))
                    return;

                beingDelivered.push_back (notifier);
                deliveringThread = std::this_thread::get_id();
            }

            notifier->deliverWaiting();

            {
                const std::lock_guard<std::mutex> lock (mutex);
                beingDelivered.pop_back();
            }

            deliveryOver.notify_all();
        }

        static bool contains (const Notifiers& list, const TarvelinHostNotifier* notifier)
        {
            return std::find (list.begin(), list.end(), notifier) != list.end();
        }

        static constexpr int intervalMilliseconds = 10;

        std::mutex mutex;
        std::condition_variable deliveryOver;
        Notifiers notifiers;
        Notifiers beingDelivered;         // innermost last
        std::thread::id deliveringThread;  // the message thread, once it has delivered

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
                                            std::function<void (int, int)> reportGrownDelayToUse,
                                            std::function<void()> reportFaultsToUse)
    : processor (processorToNotify),
      reportGrownDelay (std::move (reportGrownDelayToUse)),
      reportFaults (std::move (reportFaultsToUse))
{
}

void TarvelinHostNotifier::start()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || started.exchange (true))
        return;

    getDeliveryTimer().add (*this);
}

TarvelinHostNotifier::~TarvelinHostNotifier()
{
    getDeliveryTimer().remove (*this);
    *alive = false;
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
    parameter.setValue (normalisedValue);
    notify ({ Notification::Kind::value, parameter.getParameterIndex(), normalisedValue });
}

void TarvelinHostNotifier::delayGrew (int blockSize, int delay)
{
    if (mustWait())
        grownDelay = ((int64_t) blockSize << 32) | (uint32_t) delay;
    else
        reportGrownDelay (blockSize, delay);
}

void TarvelinHostNotifier::faultsFound()
{
    if (mustWait())
        faultsWaiting = true;
    else
        reportFaults();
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

    deliverWaiting();
    deliver (notification);
}

void TarvelinHostNotifier::queue (const Notification& notification)
{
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

    return inAudioBlock || ! messageManager->isThisTheMessageThread();
}

// The host may delete the notifier inside any call made to it, even in a
// delivery nested in another: what this one holds of it then says so.
void TarvelinHostNotifier::deliverWaiting()
{
    const auto stillAlive = alive;

    for (Notification notification; *stillAlive && waiting.try_dequeue (notification);)
        deliver (notification);

    if (! *stillAlive)
        return;

    if (const auto grown = grownDelay.exchange (0); grown != 0)
        reportGrownDelay ((int) (grown >> 32), (int) (uint32_t) grown);

    if (*stillAlive && faultsWaiting.exchange (false))
        reportFaults();

    if (! *stillAlive || ! notificationsLost.exchange (false))
        return;

    for (int i = 0; *stillAlive && i < processor.getParameters().size(); ++i)
    {
        auto* parameter = processor.getParameters()[i];
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }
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
