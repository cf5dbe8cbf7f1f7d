#pragma once

#include "app/updates/HttpFetch.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace zarnel::updates
{

/** A download into a file that is already open, on a thread of its own. Unlike JUCE's own task
    it connects on its thread with a time-out, can be stopped at any point (deleting it cancels
    the request before waiting), follows redirects only to http or https addresses, and stops
    once more than the allowed number of bytes arrived. Deleting an unfinished task removes the
    file it wrote. */
class StreamDownloadTask final : public juce::URL::DownloadTask,
                                 private juce::Thread
{
public:
    StreamDownloadTask (const juce::URL& url, const juce::String& headers, const juce::File& target,
                        int fileDescriptor, juce::int64 maxBytes, juce::URL::DownloadTaskListener* listener);
    ~StreamDownloadTask() override;

    /** Starts the transfer; the listener hears of it from the task's thread. */
    void start();

    /** True when the transfer was stopped because more than the allowed bytes arrived. */
    bool exceededLimit() const noexcept { return overLimit.load(); }

    /** True when no connection to the server could be made. */
    bool couldNotConnect() const noexcept { return notConnected.load(); }

    static constexpr int connectTimeoutMs = 10000;
    static constexpr int maxRedirects = 5;

private:
    void run() override;
    void closeFile();
    bool finish (bool success);

    const juce::URL url;
    const juce::String headers;
    int fd;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    const juce::int64 maxBytes;
    juce::URL::DownloadTaskListener* const listener;
    RequestCanceller canceller;
    std::atomic<bool> overLimit { false };
    std::atomic<bool> notConnected { false };
    std::atomic<bool> completed { false };
};

} // namespace zarnel::updates
