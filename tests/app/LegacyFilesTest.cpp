/*
 * Checks which shortcuts and executables count as legacy, and that removal takes exactly those.
 * The first test builds a Windows-like tree under a temporary root, compares the generated paths
 * with a fixed list, creates them beside look-alikes and runs the removal twice. The second asks
 * for the folders of the running system and looks only at the paths, deleting nothing.
 */
#include "app/LegacyFiles.h"

#include <gtest/gtest.h>

namespace
{
struct TemporaryRoot
{
    // The name is one not yet taken, so the recursive delete in the destructor reaches nothing
    // that was there before the test.
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("zarnel-legacy", {}, false);
    TemporaryRoot() { root.createDirectory(); }
    ~TemporaryRoot() { root.deleteRecursively(); }
};
} // namespace

TEST (LegacyFiles, WindowsFoldersGiveTheEightPathsInOrder)
{
    const TemporaryRoot temp;
    const auto& r = temp.root;
    const auto home = r.getChildFile ("Users/guitarist");
    // The public desktop is not among these five folders, yet the list below expects it, so it has
    // to be derived from them.
    const auto folders = zarnel::app::windowsLegacyFolders (home, home.getChildFile ("Desktop"),
                                                            home.getChildFile ("AppData/Roaming"),
                                                            r.getChildFile ("ProgramData"),
                                                            r.getChildFile ("Program Files/Zarnel"));

    const juce::StringArray expected {
        "Users/guitarist/Desktop/Strovane.lnk",
        "Users/Public/Desktop/Strovane.lnk",
        "Users/guitarist/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Strovane.lnk",
        "Users/guitarist/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zarnel/Strovane.lnk",
        "ProgramData/Microsoft/Windows/Start Menu/Programs/Strovane.lnk",
        "ProgramData/Microsoft/Windows/Start Menu/Programs/Zarnel/Strovane.lnk",
        "Program Files/Zarnel/Strovane.exe",
        "Program Files/Zarnel/Strovane.old.exe",
        "Program Files/Zarnel/Strovane.prev.exe",
    };

    const auto paths = zarnel::app::legacyFilePaths (folders);
    ASSERT_EQ (paths.size(), expected.size());

    // Relative paths with forward slashes make the comparison independent of the root's name and
    // of the platform's separator.
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ (paths[i].getRelativePathFrom (r).replaceCharacter ('\\', '/'), expected[i]) << i;

    // Every one of them goes; look-alikes and the program stay.
    const juce::StringArray keep { "Program Files/Zarnel/Zarnel.exe", "Program Files/Zarnel/Strovane.exe.bak",
                                   "Program Files/Zarnel/strovane.exe", "Users/guitarist/Desktop/Strovane (2).lnk",
                                   "Users/guitarist/Desktop/Zarnel.lnk" };

    // File::create also makes missing parent folders, so these calls build the tree.
    for (const auto& p : paths)
        ASSERT_TRUE (p.create().wasOk());

    // strovane.exe differs from a legacy name only in case, so this part needs a case-sensitive
    // file system.
    for (const auto& k : keep)
        ASSERT_TRUE (r.getChildFile (k).create().wasOk());

    // A folder where a shortcut should be is not a file and is left alone.
    paths[3].deleteFile();
    paths[3].createDirectory();

    zarnel::app::removeLegacyFiles (folders);

    // exists() is true for folders too, so entry 3 must survive as a folder while the others are
    // gone.
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ (paths[i].exists(), i == 3) << paths[i].getFullPathName();

    for (const auto& k : keep)
        EXPECT_TRUE (r.getChildFile (k).existsAsFile()) << k;

    // Missing files are no failure.
    zarnel::app::removeLegacyFiles (folders);
}

TEST (LegacyFiles, HereOnlyTheExecutablesBesideTheProgramGo)
{
    const auto folders = zarnel::app::currentLegacyFolders();
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto paths = zarnel::app::legacyFilePaths (folders);

    ASSERT_EQ (paths.size(), 3);
    EXPECT_EQ (paths[0], programFolder.getChildFile ("Strovane.exe"));
    EXPECT_EQ (paths[1], programFolder.getChildFile ("Strovane.old.exe"));
    EXPECT_EQ (paths[2], programFolder.getChildFile ("Strovane.prev.exe"));

    for (const auto& p : paths)
        EXPECT_FALSE (p.getFileName().endsWith (".lnk"));
}
