#pragma once

#include "app/updates/HttpFetch.h"
#include "app/updates/ReleaseInfo.h"
#include "app/updates/Versions.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zarnel::updates
{

/** Reads the release manifest. Fills error with the message for the user on failure. The
    callback (may be empty) is asked while the body arrives and stops the read when it says no. */
std::optional<ReleaseInfo> fetchManifest (juce::String& error, std::function<bool (int, int)> progress);

/** The same, with a canceller through which another thread can stop the request at any point. */
std::optional<ReleaseInfo> fetchManifest (juce::String& error, std::function<bool (int, int)> progress,
                                          RequestCanceller* canceller);

/** The standalone program's updater: one shared object that knows whether a newer release is
    published, and downloads, verifies and starts its installer. Its status record is followed
    through change messages, which arrive on the message thread. */
class Updater : public juce::ChangeBroadcaster,
                public juce::Thread,
                public juce::URL::DownloadTaskListener
{
public:
    enum State : int
    {
        idle = 0,
        checking = 1,
        upToDate = 2,
        available = 3,
        downloading = 4,
        readyToInstall = 5,
        failed = 6
    };

    struct Status
    {
        State state = idle;
        bool userInitiated = false;
        ReleaseInfo release;
        juce::int64 bytesDownloaded = 0;
        juce::String error;
        juce::File downloadFile;
    };

    Updater();
    ~Updater() override;

    /** The one live updater, made on first use; it ends with its last holder. */
    static std::shared_ptr<Updater> getShared();

    Status getStatus() const;
    void setStatus (const Status& newStatus);

    /** A check the user asked for. */
    void checkNow();

    /** True once per release (version and build) and user: the first time it is asked. */
    bool shouldAnnounce (const ReleaseInfo& release);

    static juce::String getCurrentVersion();
    static constexpr int currentBuild = 81;

    /** The windowless check of "--background-update": at most once after each day's cut-off. */
    static void runBackgroundCheck();

    /** The maker's settings file; the caller owns it. */
    static juce::PropertiesFile* openSettings();

    static void storeCheckResult (juce::PropertiesFile& settings, juce::Time now,
                                  const std::optional<ReleaseInfo>& release);

    // Download and installer start.
    void startDownload();
    void cancelDownload();
    bool launchInstaller();

    void performDownload();
    bool resolveDownloadUrl (const ReleaseInfo& release, juce::URL& url, juce::String& headers, juce::String& error);
    void failDownload (const juce::String& message);

    void progress (juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;
    void finished (juce::URL::DownloadTask* task, bool success) override;

    static constexpr int dailyCutoffHour = 5;
    static constexpr juce::int64 failureBackoffMs = 1800000;
    static constexpr int stopTimeoutMs = 6000;
    static constexpr int manifestTimeoutMs = 8000;
    static constexpr int downloadTimeoutMs = 10000;
    static constexpr juce::int64 maxManifestBytes = 1 << 20;
    static constexpr juce::int64 maxUnsizedInstallerBytes = (juce::int64) 2 << 30;

private:
    void run() override;

    /** Stores next only if the state is still expected, in one step under the lock. */
    bool storeIfState (State expected, const Status& next);

    juce::CriticalSection lock;
    Status status;
    std::atomic<bool> checkRequested { false };
    std::atomic<bool> downloadRequested { false };
    std::unique_ptr<juce::URL::DownloadTask> downloadTask;

    // Stops the request of the thread's pass when the updater goes.
    RequestCanceller requestCanceller;
    // Counts download starts, so that a pass never keeps a task for a start that was replaced.
    std::atomic<juce::uint64> downloadSerial { 0 };

    JUCE_DECLARE_NON_COPYABLE (Updater)
};

} // namespace zarnel::updates
