#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace zarnel::settings
{

/** The per-user application-data folder "Zarnel" that holds every settings file and the log:
    the user's application-data folder on Windows and macOS, ~/.config/Zarnel here. */
juce::File getAppDataFolder();

/** Settings-file options with their folder moved into the user's application-data folder.
    JUCE places a per-user properties file directly in the home folder on Linux; this keeps it
    beside the other files of the system. Other platforms are left as JUCE places them. */
juce::PropertiesFile::Options placeInSettingsFolder (juce::PropertiesFile::Options options);

} // namespace zarnel::settings
