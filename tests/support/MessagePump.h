#pragma once

// Runs the message loop from a test, in the unit-test build where JUCE's modal loops are off.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own dispatcher of the Linux message queue (what runDispatchLoopUntil calls).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zarnel::test
{

/** Delivers posted messages until done() holds or the time is up; returns done(). */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    return done();
}

/** Delivers posted messages for this long. */
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

} // namespace zarnel::test
