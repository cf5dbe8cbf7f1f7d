#pragma once

#include <functional>
#include <thread>

namespace zarnel
{

/** Runs the function on a thread of its own that nobody waits for; false when no thread could be
    started. JUCE 7.0.5's Thread::launch is not used for this: a short function's thread can end
    and delete itself while startThread on the calling thread still holds that thread's lock. */
inline bool launchDetached (std::function<void()> work) noexcept
{
    try
    {
        std::thread (std::move (work)).detach();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace zarnel
