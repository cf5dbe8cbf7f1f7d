#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <optional>

namespace zarnel::updates
{

/** One published release of the suite. */
struct ReleaseInfo
{
    juce::String version;
    int build = 0;
    juce::String notes;
    juce::String pushId;
    juce::URL page;
    juce::URL installer;
    juce::String installerName;
    juce::int64 installerSize = 0;
    juce::String sha256;
};

/** The standalone program's shared updater.

    This is the part the application and its main window talk to: the status record, its change
    messages, the user's check request and the once-per-release announcement. It runs no thread
    and uses no network; a check request only publishes the checking state. */
class Updater : public juce::ChangeBroadcaster
{
public:
    enum State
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

    /** A copy of the status, taken under the lock. */
    Status getStatus() const;

    /** Stores the status and sends a change message. */
    void setStatus (const Status& newStatus);

    /** A check asked for by the user (message thread). */
    void checkNow();

    /** True once per release (version and build) per user; remembers the release it announces. */
    bool shouldAnnounce (const ReleaseInfo& release);

    static juce::String getCurrentVersion() { return "1.1.0"; }

    /** The work of "--background-update"; nothing to do without the network. */
    static void runBackgroundCheck();

    /** The maker's settings file "Zarnel"; the caller owns it. */
    static juce::PropertiesFile* openSettings();

private:
    mutable juce::CriticalSection lock;
    Status status;
    std::atomic<bool> checkRequested { false };
    std::atomic<bool> downloadRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Updater)
};

/** "1.1.0" shows as "1.1", "2.0" as "2": trimmed, leading "v"/"V" removed, one trailing ".0" dropped. */
juce::String formatVersionForDisplay (const juce::String& version);

} // namespace zarnel::updates
