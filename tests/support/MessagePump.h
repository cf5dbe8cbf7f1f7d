#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own step of the message loop (one message, or none when the queue is empty).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace zarnel::test
{

/** Handles messages on this (the message) thread until the condition holds or the time is up;
    returns the condition's last value. */
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}

        if (condition() || juce::Time::getMillisecondCounter() >= end)
            return condition();

        juce::Thread::sleep (2);
    }
}

/** Handles messages for the given time. */
inline void pumpMessages (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

} // namespace zarnel::test
