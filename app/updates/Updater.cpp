#include "app/updates/Updater.h"

#include "app/updates/DownloadFiles.h"
#include "app/updates/StreamDownloadTask.h"
#include "app/updates/UpdaterEnvironment.h"

#include <juce_cryptography/juce_cryptography.h>

namespace zarnel::updates
{
namespace
{
const char* const userAgentHeader = "User-Agent: Zarnel";
const char* const octetStreamAccept = "Accept: application/octet-stream";

const char* const unexpectedFeed = "Active update feed was unexpected.";
const char* const notPublished = "No active Zarnel build is published for this system yet.";
const char* const cannotStartDownload = "Couldn't start the download.";
const char* const downloadUnfinished = "The download didn't finish. Check your internet connection and try again.";
const char* const downloadIncomplete = "The downloaded file is incomplete. Please try again.";
const char* const downloadCorrupt = "The downloaded file didn't pass its integrity check. Please try again.";

juce::String manifestHostName()
{
    const juce::URL manifest (updaterEnvironment().manifestUrl);
    const auto host = hostOf (manifest);
    return host.isNotEmpty() ? host : manifest.getDomain();
}

juce::String unreachableMessage()
{
    return "Couldn't reach " + manifestHostName() + " for updates.";
}

// A stored time after now (a clock set back) counts as never, so it cannot silence a check.
juce::int64 storedTime (juce::PropertiesFile& settings, const char* key, juce::int64 nowMs)
{
    const auto value = settings.getValue (key, "0").getLargeIntValue();
    return value > nowMs ? 0 : value;
}
} // namespace

//==============================================================================
std::optional<ReleaseInfo> fetchManifest (juce::String& error, std::function<bool (int, int)> progress)
{
    return fetchManifest (error, std::move (progress), nullptr);
}

std::optional<ReleaseInfo> fetchManifest (juce::String& error, std::function<bool (int, int)> progress,
                                          RequestCanceller* canceller)
{
    const auto& environment = updaterEnvironment();
    const auto url = juce::URL::createWithoutParsing (environment.manifestUrl);

    // The manifest vouches for the installer's digest, so every hop of it must be secure.
    if (! isSecureUrl (url))
    {
        error = unreachableMessage();
        return std::nullopt;
    }

    HttpRequest request;
    request.headers = juce::String (userAgentHeader) + "\r\n" + "Accept: application/json";
    request.connectTimeoutMs = Updater::manifestTimeoutMs;
    request.maxRedirects = 5;
    request.allowHop = [] (const juce::URL& hop) { return isSecureUrl (hop); };
    request.canceller = canceller;

    auto response = sendHttpRequest (url, request);

    if (response.outcome == HttpResponse::Outcome::notReached)
    {
        error = unreachableMessage();
        return std::nullopt;
    }

    if (response.outcome == HttpResponse::Outcome::refusedHop || response.statusCode != 200)
    {
        error = manifestHostName() + " replied with an error (" + juce::String (response.statusCode) + ").";
        return std::nullopt;
    }

    juce::MemoryBlock body;
    switch (readBody (response, Updater::maxManifestBytes, body, progress))
    {
        case BodyOutcome::complete: break;
        case BodyOutcome::tooLarge: error = unexpectedFeed; return std::nullopt;
        case BodyOutcome::broken:
        case BodyOutcome::stopped:  error = unreachableMessage(); return std::nullopt;
    }

    ReleaseInfo release;
    switch (readManifest (parseBoundedJson (body.toString()), environment.releasePageUrl, release))
    {
        case ManifestOutcome::release:      return release;
        case ManifestOutcome::notPublished: error = notPublished; return std::nullopt;
        case ManifestOutcome::unexpected:   error = unexpectedFeed; return std::nullopt;
    }

    return std::nullopt;
}

//==============================================================================
Updater::Updater()
    : juce::Thread ("Zarnel updates")
{
    startThread (juce::Thread::Priority::low);
}

Updater::~Updater()
{
    // The request of a running pass is cancelled first: a blocked connect would otherwise
    // outlast the stop time-out and the thread be killed.
    signalThreadShouldExit();
    requestCanceller.cancel();
    notify();
    stopThread (stopTimeoutMs);

    std::unique_ptr<juce::URL::DownloadTask> task;
    {
        const juce::ScopedLock sl (lock);
        task = std::move (downloadTask);
    }
    task.reset();
}

std::shared_ptr<Updater> Updater::getShared()
{
    static juce::SpinLock sharedLock;
    static std::weak_ptr<Updater> shared;

    const juce::SpinLock::ScopedLockType sl (sharedLock);
    if (auto live = shared.lock())
        return live;

    auto made = std::make_shared<Updater>();
    shared = made;
    return made;
}

Updater::Status Updater::getStatus() const
{
    const juce::ScopedLock sl (lock);
    return status;
}

void Updater::setStatus (const Status& newStatus)
{
    {
        const juce::ScopedLock sl (lock);
        status = newStatus;
    }
    sendChangeMessage();
}

bool Updater::storeIfState (State expected, const Status& next)
{
    {
        const juce::ScopedLock sl (lock);
        if (status.state != expected)
            return false;
        status = next;
    }
    sendChangeMessage();
    return true;
}

juce::String Updater::getCurrentVersion()
{
    return "1.1.0";
}

juce::PropertiesFile* Updater::openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zarnel";
    options.filenameSuffix = ".settings";
    options.folderName = "Zarnel";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return new juce::PropertiesFile (options);
}

void Updater::storeCheckResult (juce::PropertiesFile& settings, juce::Time now, const std::optional<ReleaseInfo>& release)
{
    settings.setValue ("lastUpdateCheck", juce::String (now.toMilliseconds()));
    settings.setValue ("latestRelease", release.has_value() ? juce::JSON::toString (release->toJson(), true, 15)
                                                            : juce::String());
    settings.saveIfNeeded();
}

void Updater::checkNow()
{
    auto copy = getStatus();

    if (copy.state == downloading || copy.state == readyToInstall)
    {
        const auto expected = copy.state;
        copy.userInitiated = true;
        storeIfState (expected, copy);
        return;
    }

    checkRequested = true;

    // A pass of the thread may publish meanwhile; decide again on its result then.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto expected = copy.state;
        if (expected == downloading || expected == readyToInstall)
            break;

        copy.state = checking;
        copy.userInitiated = true;
        copy.error = {};
        if (storeIfState (expected, copy))
            break;
        copy = getStatus();
    }

    notify();
}

bool Updater::shouldAnnounce (const ReleaseInfo& release)
{
    const auto key = release.version + "-build." + juce::String (release.build);
    std::unique_ptr<juce::PropertiesFile> settings (openSettings());

    if (settings->getValue ("announcedVersion") == key)
        return false;

    settings->setValue ("announcedVersion", key);
    settings->saveIfNeeded();
    return true;
}

void Updater::runBackgroundCheck()
{
    std::unique_ptr<juce::PropertiesFile> settings (openSettings());
    const auto now = updaterEnvironment().now();
    const auto nowMs = now.toMilliseconds();

    if (storedTime (*settings, "lastBackgroundUpdate", nowMs) >= getDailyCutoff (now, dailyCutoffHour).toMilliseconds())
        return;

    juce::String error;
    const auto release = fetchManifest (error, {});
    if (error.isNotEmpty())
        return;

    storeCheckResult (*settings, now, release);
    settings->setValue ("lastBackgroundUpdate", juce::String (nowMs));
    settings->saveIfNeeded();
}

void Updater::run()
{
    juce::int64 lastFailureTime = 0;
    bool firstPassDone = false;

    while (! threadShouldExit())
    {
        if (downloadRequested.exchange (false))
            performDownload();

        const auto requested = checkRequested.exchange (false);
        std::unique_ptr<juce::PropertiesFile> settings (openSettings());
        const auto now = updaterEnvironment().now();
        const auto nowMs = now.toMilliseconds();
        const auto lastCheck = storedTime (*settings, "lastUpdateCheck", nowMs);

        if (lastFailureTime > nowMs)
            lastFailureTime = 0;

        const auto due = lastCheck < getDailyCutoff (now, dailyCutoffHour).toMilliseconds()
                         && nowMs - lastFailureTime > failureBackoffMs;

        if (requested || due || ! firstPassDone)
        {
            juce::String error;
            std::optional<ReleaseInfo> release;

            if (requested || due)
            {
                release = fetchManifest (error, [this] (int, int) { return ! threadShouldExit(); }, &requestCanceller);

                if (threadShouldExit())
                    break;

                if (error.isNotEmpty())
                    lastFailureTime = nowMs;
                else
                    storeCheckResult (*settings, now, release);
            }
            else
            {
                release = ReleaseInfo::fromJson (parseBoundedJson (settings->getValue ("latestRelease")));
            }

            const auto copy = getStatus();

            if (copy.state != downloading && copy.state != readyToInstall && (error.isEmpty() || requested))
            {
                auto next = copy;
                next.userInitiated = requested;
                next.error = error;

                if (error.isEmpty() && release.has_value()
                    && isNewerVersion (release->version, release->build, getCurrentVersion(), currentBuild))
                {
                    next.state = available;
                    next.release = *release;
                }
                else
                {
                    next.state = error.isEmpty() ? upToDate : failed;
                    next.release = {};
                }

                storeIfState (copy.state, next);
            }

            firstPassDone = true;
        }

        settings.reset();

        if (! checkRequested && ! downloadRequested)
            wait (updaterEnvironment().passWaitMs);
    }
}

//==============================================================================
void Updater::startDownload()
{
    auto copy = getStatus();
    if ((copy.state != available && copy.state != failed) || copy.release.installerName.isEmpty())
        return;

    const auto expected = copy.state;
    const auto folder = downloadFolder();
    const auto name = installerFileName (copy.release.installerName);

    if (name.isEmpty() || ! prepareDownloadFolder (folder))
    {
        copy.state = failed;
        copy.error = cannotStartDownload;
        storeIfState (expected, copy);
        return;
    }

    const auto target = folder.getChildFile (name);
    target.deleteFile();

    copy.state = downloading;
    copy.bytesDownloaded = 0;
    copy.error = {};
    copy.downloadFile = target;

    ++downloadSerial;
    if (! storeIfState (expected, copy))
        return;

    downloadRequested = true;
    notify();
}

void Updater::performDownload()
{
    const auto serial = downloadSerial.load();
    const auto copy = getStatus();
    if (copy.state != downloading)
        return;

    juce::URL url;
    juce::String headers, error;
    if (! resolveDownloadUrl (copy.release, url, headers, error))
    {
        failDownload (error);
        return;
    }

    const auto scheme = schemeOf (url);
    if ((scheme != "http" && scheme != "https") || hostOf (url).isEmpty())
    {
        failDownload (cannotStartDownload);
        return;
    }

    // The folder is checked again: it lives in a shared place and may have changed since.
    const auto target = copy.downloadFile;
    const auto fd = prepareDownloadFolder (target.getParentDirectory()) ? createFreshFile (target) : -1;
    if (fd < 0)
    {
        failDownload (cannotStartDownload);
        return;
    }

    const auto limit = copy.release.installerSize > 0 ? copy.release.installerSize : maxUnsizedInstallerBytes;
    auto task = std::make_unique<StreamDownloadTask> (url, headers, target, fd, limit, this);

    std::unique_ptr<juce::URL::DownloadTask> discarded;
    {
        const juce::ScopedLock sl (lock);
        if (status.state == downloading && status.downloadFile == target && downloadSerial.load() == serial)
        {
            // Started while held, so that a cancel can never delete it between store and start;
            // its callbacks wait for the lock, and find it stored.
            task->start();
            discarded = std::move (downloadTask);
            downloadTask = std::move (task);
        }
        else
        {
            discarded = std::move (task);
        }
    }

    // Deleting a task waits for its thread, so never under the lock.
    discarded.reset();
}

bool Updater::resolveDownloadUrl (const ReleaseInfo& release, juce::URL& url, juce::String& headers, juce::String& error)
{
    url = release.installer;
    headers = userAgentHeader;

    if (! isSecureUrl (url) || ! hostOf (url).equalsIgnoreCase (updaterEnvironment().assetApiHost))
        return true;

    HttpRequest request;
    request.headers = juce::String (userAgentHeader) + "\r\n" + octetStreamAccept;
    request.connectTimeoutMs = downloadTimeoutMs;
    request.maxRedirects = 0;
    request.canceller = &requestCanceller;

    const auto response = sendHttpRequest (url, request);

    if (response.outcome != HttpResponse::Outcome::answered)
    {
        error = "Couldn't reach GitHub. Check your internet connection and try again.";
        return false;
    }

    const auto location = response.headers["Location"].trim();

    if (response.statusCode >= 300 && response.statusCode <= 399 && location.isNotEmpty())
    {
        url = resolveRedirect (url, location);
        return true;
    }

    if (response.statusCode != 200)
    {
        error = "GitHub refused the download (" + juce::String (response.statusCode) + ").";
        return false;
    }

    headers = juce::String (userAgentHeader) + "\r\n" + octetStreamAccept;
    return true;
}

void Updater::failDownload (const juce::String& message)
{
    auto copy = getStatus();
    if (copy.state != downloading)
        return;

    copy.downloadFile.deleteFile();
    copy.state = failed;
    copy.error = message;
    storeIfState (downloading, copy);
}

void Updater::progress (juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64)
{
    {
        const juce::ScopedLock sl (lock);
        if (status.state != downloading || task != downloadTask.get())
            return;
        status.bytesDownloaded = bytesDownloaded;
    }
    sendChangeMessage();
}

void Updater::finished (juce::URL::DownloadTask* task, bool success)
{
    auto copy = getStatus();
    {
        const juce::ScopedLock sl (lock);
        if (task == nullptr || task != downloadTask.get())
            return;
    }
    if (copy.state != downloading)
        return;

    const auto file = copy.downloadFile;
    const auto* ownTask = dynamic_cast<StreamDownloadTask*> (task);
    juce::String message;

    if (ownTask != nullptr && ownTask->couldNotConnect())
        message = cannotStartDownload;
    else if (ownTask != nullptr && ownTask->exceededLimit())
        message = downloadIncomplete;
    else if (! success || task->hadError() || ! file.existsAsFile())
        message = downloadUnfinished;
    else if (copy.release.installerSize > 0 && copy.release.installerSize != file.getSize())
        message = downloadIncomplete;
    else if (copy.release.sha256.isEmpty()
             || ! juce::SHA256 (file).toHexString().equalsIgnoreCase (copy.release.sha256.trim()))
        message = downloadCorrupt;

    if (message.isNotEmpty())
    {
        failDownload (message);
        return;
    }

    copy.state = readyToInstall;
    copy.bytesDownloaded = file.getSize();
    storeIfState (downloading, copy);
}

void Updater::cancelDownload()
{
    auto copy = getStatus();
    if (copy.state != downloading)
        return;

    copy.state = available;
    copy.bytesDownloaded = 0;
    if (! storeIfState (downloading, copy))
        return;

    std::unique_ptr<juce::URL::DownloadTask> task;
    {
        const juce::ScopedLock sl (lock);
        task = std::move (downloadTask);
    }
    task.reset();

    copy.downloadFile.deleteFile();
}

bool Updater::launchInstaller()
{
    auto copy = getStatus();
    if (copy.state != readyToInstall || ! copy.downloadFile.existsAsFile())
        return false;

    if (startInstallerProcess (copy.downloadFile))
    {
        const auto& environment = updaterEnvironment();
        auto quit = environment.requestQuit;
        juce::Timer::callAfterDelay (environment.quitDelayMs, [quit]
        {
            if (quit)
                quit();
        });
        return true;
    }

    copy.state = failed;
    copy.error = "Couldn't start the installer. You can run it yourself from " + copy.downloadFile.getFullPathName();
    storeIfState (readyToInstall, copy);
    return false;
}

} // namespace zarnel::updates
