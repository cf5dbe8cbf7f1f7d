/*
 * Keeps one status record that several holders can share, and tells listeners when it changes.
 * Readers take a copy through getStatus; changes go through setStatus, which replaces the record
 * under the lock and then sends a change message. checkNow edits such a copy and hands it back.
 * What has been announced is kept outside the object, in the settings file that shouldAnnounce
 * opens through openSettings.
 */
#include "app/updates/Updater.h"

#include "core/SettingsFolder.h"

namespace zarnel::updates
{

Updater::Updater() = default;
Updater::~Updater() = default;

std::shared_ptr<Updater> Updater::getShared()
{
    static juce::SpinLock sharedLock;
    // A weak pointer does not keep the updater alive, so once the last holder lets go, the next
    // call makes a fresh one with an idle status.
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
        // Copied first and then moved in: JUCE's copy assignment of an empty memory block (inside
        // juce::URL) passes a null pointer to memcpy.
        Status copy (newStatus);
        const juce::ScopedLock sl (lock);
        status = std::move (copy);
    }

    // Sent after the lock is released. JUCE delivers it later on the message thread and may merge
    // several, so listeners should read getStatus rather than count messages.
    sendChangeMessage();
}

void Updater::checkNow()
{
    auto copy = getStatus();

    // A download under way or finished keeps its state; the request only marks it as the user's.
    if (copy.state == downloading || copy.state == readyToInstall)
    {
        copy.userInitiated = true;
        setStatus (copy);
        return;
    }

    checkRequested = true;
    copy.state = checking;
    copy.userInitiated = true;
    copy.error = {};
    setStatus (copy);
}

bool Updater::shouldAnnounce (const ReleaseInfo& release)
{
    // Version "1.1.0" with build 7 gives "1.1.0-build.7", so a new build of the same version is
    // announced again.
    const auto key = release.version + "-build." + juce::String (release.build);
    const std::unique_ptr<juce::PropertiesFile> settings (openSettings());

    if (settings->getValue ("announcedVersion") == key)
        return false;

    settings->setValue ("announcedVersion", key);
    settings->saveIfNeeded();
    return true;
}

void Updater::runBackgroundCheck() {}

juce::PropertiesFile* Updater::openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zarnel";
    options.filenameSuffix = ".settings";
    options.folderName = "Zarnel";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return new juce::PropertiesFile (zarnel::settings::placeInSettingsFolder (options));
}

juce::String formatVersionForDisplay (const juce::String& version)
{
    auto text = version.trim();

    while (text.startsWithChar ('v') || text.startsWithChar ('V'))
        text = text.substring (1);

    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);

    return text;
}

} // namespace zarnel::updates
