#pragma once

// Running the message thread's queue for a while inside a test, as the program's message loop
// would: timers (which start their thread from a queued message), asynchronous updates and
// posted calls are handled on the calling thread, which must be the message thread.

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatcher of one queued message (juce_events); the modal loop that would run it
// is not built in the tests.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zarnel::test
{
/** Handles queued messages for the given time in milliseconds. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace zarnel::test
