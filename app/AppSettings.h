#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace zarnel::app
{

/** Options of the application's own settings file "Zarnel App". */
juce::PropertiesFile::Options appSettingsOptions();

/** Options of the older settings file "Zarnel", which the migration only reads. */
juce::PropertiesFile::Options olderSettingsOptions();

/** The keys copied from the older file, in order. */
const juce::StringArray& migratedKeys();

/** Copies every migrated key that the user file lacks and the older file holds, and saves the user
    file when anything was copied. Returns whether anything was copied; the older file is unchanged. */
bool migrateSettings (juce::PropertiesFile& userFile, const juce::PropertiesFile& olderFile);

/** Gives the settings their options and runs the migration from the older file on disk. */
void setUpAppSettings (juce::ApplicationProperties& settings);

} // namespace zarnel::app
