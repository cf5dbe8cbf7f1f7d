#pragma once

#include "tools/FilePlayer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace zarnel::ui
{

/** Loads audio files into clips in the background for the track player's panel: each load runs
    on a thread of its own and posts its outcome to the message thread, where only the newest
    request is delivered; older results, and results that arrive after the loader is gone, are
    dropped without a word. Message thread only, apart from the load threads it starts. */
class ClipLoader
{
public:
    using Clip = zarnel::FilePlayer::Clip;

    /** The newest load's outcome on the message thread: a clip, or none and the text to show. */
    std::function<void (std::shared_ptr<Clip> clip, const juce::String& error)> onLoaded;

    ClipLoader();
    ~ClipLoader();

    /** Starts reading the file with FilePlayer::loadClip on a new thread; returns the request's
        number, which makes every earlier request stale. */
    int load (const juce::File& file);

    /** The number of the newest request (0 before the first). */
    int getRequestCount() const noexcept { return requestCounter; }

    /** Loads started by this loader whose outcome has not reached the message thread yet. */
    int getLoadsInFlight() const noexcept { return inFlight->load(); }

private:
    void deliver (int request, std::shared_ptr<Clip> clip, const juce::String& error);

    int requestCounter = 0;
    std::shared_ptr<std::atomic<int>> inFlight = std::make_shared<std::atomic<int>> (0);

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClipLoader)
};

} // namespace zarnel::ui
