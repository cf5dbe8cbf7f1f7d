/*
 * Deletes the leftovers of an older program from a fixed list of places. currentLegacyFolders()
 * finds the folders, legacyFilePaths() turns them into candidate paths without touching the disk,
 * and removeLegacyFiles() deletes the ones that exist. An empty juce::File stands for an absent
 * folder throughout, and each step must keep it empty so that no path is built from it.
 */
#include "app/LegacyFiles.h"

namespace zarnel::app
{

namespace
{
constexpr const char* shortcutName = "Strovane.lnk";
constexpr const char* startMenuPath = "Microsoft/Windows/Start Menu/Programs";

juce::File startMenuIn (const juce::File& appData)
{
    // A child of an empty folder would no longer equal juce::File(), and the check in
    // legacyFilePaths() would let it through.
    return appData == juce::File() ? juce::File() : appData.getChildFile (startMenuPath);
}
} // namespace

LegacyFolders windowsLegacyFolders (const juce::File& home, const juce::File& desktop,
                                    const juce::File& userAppData, const juce::File& commonAppData,
                                    const juce::File& programFolder)
{
    LegacyFolders folders;
    folders.userDesktop = desktop;
    // For the home folder C:/Users/me this gives C:/Users/Public/Desktop.
    folders.publicDesktop = home == juce::File() ? juce::File() : home.getSiblingFile ("Public").getChildFile ("Desktop");
    folders.userStartMenu = startMenuIn (userAppData);
    folders.commonStartMenu = startMenuIn (commonAppData);
    folders.programFolder = programFolder;
    return folders;
}

LegacyFolders currentLegacyFolders()
{
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

   #if JUCE_WINDOWS
    return windowsLegacyFolders (juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                 juce::File::getSpecialLocation (juce::File::userDesktopDirectory),
                                 juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                 juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory),
                                 programFolder);
   #else
    LegacyFolders folders;
    folders.programFolder = programFolder;
    return folders;
   #endif
}

juce::Array<juce::File> legacyFilePaths (const LegacyFolders& folders)
{
    juce::Array<juce::File> paths;

    const auto add = [&paths] (const juce::File& folder, const char* name)
    {
        if (folder != juce::File())
            paths.add (folder.getChildFile (name));
    };

    add (folders.userDesktop, shortcutName);
    add (folders.publicDesktop, shortcutName);

    for (const auto* startMenu : { &folders.userStartMenu, &folders.commonStartMenu })
    {
        add (*startMenu, shortcutName);

        // The shortcut may also sit in a "Zarnel" subfolder. The test comes before getChildFile(),
        // whose result would not be empty. With all five folders set the list has 2 + 4 + 3 = 9
        // paths.
        if (*startMenu != juce::File())
            add (startMenu->getChildFile ("Zarnel"), shortcutName);
    }

    add (folders.programFolder, "Strovane.exe");
    add (folders.programFolder, "Strovane.old.exe");
    add (folders.programFolder, "Strovane.prev.exe");
    return paths;
}

void removeLegacyFiles (const LegacyFolders& folders)
{
    // existsAsFile() is false for a directory, so a folder with one of these names stays.
    for (const auto& file : legacyFilePaths (folders))
        if (file.existsAsFile())
            file.deleteFile();
}

void removeLegacyFiles()
{
    removeLegacyFiles (currentLegacyFolders());
}

} // namespace zarnel::app
