/*
 * Builds the waiting and comparing on top of the primitives each system implements. The waits all
 * go through runUntil, which keeps the message loop turning so that windows can paint and answer
 * in the meantime.
 */
#include "DisplayConnection.h"

#include <juce_events/juce_events.h>

#include <cstring>

// What the display connection does the same way on every system.
namespace
{
    // Twelve turns of 20 ms span about as long as 250 ms, so normally both conditions are met
    // nearly together; after a stall the time has passed, but the turns must still follow.
    constexpr int stillForMs = 250;
    constexpr int stillForTurns = 12;
    constexpr int turnMs = 20;
}

juce::Image DisplayConnection::waitForStillPicture (WindowId window, int timeoutMs) const
{
    auto picture = takePicture (window);
    auto stillSince = juce::Time::getMillisecondCounter();
    int stillTurns = 0;

    runUntil ([&]
    {
        auto next = takePicture (window);
        const auto now = juce::Time::getMillisecondCounter();

        // Two invalid pictures compare as the same, so validity is asked separately: a window that
        // isn't on the screen doesn't count as still.
        if (! next.isValid() || ! isSamePicture (next, picture))
        {
            stillSince = now;
            stillTurns = 0;
        }
        else
        {
            ++stillTurns;
        }

        picture = std::move (next);
        return now - stillSince >= stillForMs && stillTurns >= stillForTurns;
    }, timeoutMs);

    return picture;
}

void DisplayConnection::pressButton()    { sendButton (true); }
void DisplayConnection::releaseButton()  { sendButton (false); }

bool DisplayConnection::pressKey (const juce::String& keyName)    { return sendKey (keyName, true); }
bool DisplayConnection::releaseKey (const juce::String& keyName)  { return sendKey (keyName, false); }

void DisplayConnection::click (juce::Point<int> screenPosition)
{
    movePointer (screenPosition);
    pressButton();
    releaseButton();
}

bool DisplayConnection::runUntil (const std::function<bool()>& condition, int timeoutMs,
                                  const std::function<void()>& betweenTurns)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before the deadline, so one that comes true during the last turn
    // still counts.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (turnMs);

        if (betweenTurns != nullptr)
            betweenTurns();
    }

    return true;
}

bool DisplayConnection::waitForAnswer (const std::function<bool()>& condition, int timeoutMs)
{
    return runUntil (condition, timeoutMs, [this] { nudgePointer(); });
}

bool DisplayConnection::isSamePicture (const juce::Image& first, const juce::Image& second)
{
    if (! first.isValid() || ! second.isValid())
        return first.isValid() == second.isValid();

    if (first.getBounds() != second.getBounds() || first.getFormat() != second.getFormat())
        return false;

    const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);

    // Compared row by row over the pixels' own bytes, since a row may end in padding whose content
    // means nothing.
    for (int y = 0; y < first.getHeight(); ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (first.getWidth() * a.pixelStride)) != 0)
            return false;

    return true;
}
