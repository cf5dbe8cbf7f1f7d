/*
 * Sets up the per-user settings file and fills gaps in it from an older file. Both files share one
 * set of options and differ only in name, and the migration runs at each start, after the new file
 * has been opened.
 */
#include "app/AppSettings.h"

#include "core/SettingsFolder.h"

namespace zarnel::app
{

namespace
{
juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName, int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = "Zarnel";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.commonToAllUsers = false;
    return zarnel::settings::placeInSettingsFolder (options);
}
} // namespace

juce::PropertiesFile::Options appSettingsOptions()
{
    return settingsOptions ("Zarnel App", 3000);
}

juce::PropertiesFile::Options olderSettingsOptions()
{
    return settingsOptions ("Zarnel", 3000);
}

const juce::StringArray& migratedKeys()
{
    static const juce::StringArray keys { "filterState", "windowX", "windowY", "audioSetup", "shouldMuteInput" };
    return keys;
}

bool migrateSettings (juce::PropertiesFile& userFile, const juce::PropertiesFile& olderFile)
{
    bool copied = false;

    for (const auto& key : migratedKeys())
    {
        // A value already in the user's file wins. If that file holds windowX but not windowY,
        // only windowY is copied, and a later start finds both and copies neither.
        if (! userFile.containsKey (key) && olderFile.containsKey (key))
        {
            userFile.setValue (key, olderFile.getValue (key, {}));
            copied = true;
        }
    }

    // Saves at once instead of waiting for the 3000 ms delayed save.
    if (copied)
        userFile.saveIfNeeded();

    return copied;
}

void setUpAppSettings (juce::ApplicationProperties& settings)
{
    // The options must be set first, because getUserSettings() opens the file they describe.
    settings.setStorageParameters (appSettingsOptions());

    auto* userFile = settings.getUserSettings();

    if (userFile == nullptr)
        return;

    const juce::PropertiesFile olderFile (olderSettingsOptions());
    migrateSettings (*userFile, olderFile);
}

} // namespace zarnel::app
