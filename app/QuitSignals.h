#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zarnel::app
{

/** Turns SIGTERM and SIGINT into a call on the message thread. The signal handler only writes a
    byte into a pipe; the message loop watches the pipe's other end. One instance at a time; the
    earlier handlers come back when it goes. */
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    bool isInstalled() const noexcept { return installed; }

private:
    void drain();

    std::function<void()> onQuitRequest;
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitSignals)
};

} // namespace zarnel::app
