#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::app
{

/** The folders where an older standalone amp-designer program left shortcuts and executables.
    A folder left empty (juce::File()) is not looked at. */
struct LegacyFolders
{
    juce::File userDesktop;
    juce::File publicDesktop;
    juce::File userStartMenu;   // per-user application data, "Microsoft/Windows/Start Menu/Programs"
    juce::File commonStartMenu; // common application data, the same path
    juce::File programFolder;   // the folder of the running executable
};

/** The Windows layout of these folders around a user's home, desktop, per-user and common
    application-data folders and the program's folder. The public desktop is "Desktop" inside the
    sibling "Public" of the home folder. */
LegacyFolders windowsLegacyFolders (const juce::File& home, const juce::File& desktop,
                                    const juce::File& userAppData, const juce::File& commonAppData,
                                    const juce::File& programFolder);

/** The folders of this system. On Windows all five; elsewhere there are no shortcut folders (a
    home's "Public" sibling belongs to another user), only the program's folder. */
LegacyFolders currentLegacyFolders();

/** The files that are removed, in order: the desktop shortcuts, the start-menu shortcuts, then the
    three executables beside the program. */
juce::Array<juce::File> legacyFilePaths (const LegacyFolders& folders);

/** Deletes each of those files that exists; a missing file or a failed deletion is ignored. */
void removeLegacyFiles (const LegacyFolders& folders);

/** The clean-up of this system's folders. */
void removeLegacyFiles();

} // namespace zarnel::app
