#include "core/SettingsFolder.h"

namespace zarnel::settings
{

juce::File getAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Zarnel");
}

juce::PropertiesFile::Options placeInSettingsFolder (juce::PropertiesFile::Options options)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE resolves the folder name against the home folder; an absolute one is taken as it is.
    if (! options.commonToAllUsers)
        options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile (options.folderName.isNotEmpty() ? options.folderName
                                                                                : juce::String ("Zarnel"))
                                 .getFullPathName();
   #endif
    return options;
}

} // namespace zarnel::settings
