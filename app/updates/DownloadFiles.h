#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::updates
{

/** The folder "Zarnel Updates" in the system's temporary folder. */
juce::File downloadFolder();

/** Makes the download folder, or checks the one there: it must be a real folder (no link) of
    this user, and is set to mode 0700. False when it cannot be made safe. */
bool prepareDownloadFolder (const juce::File& folder);

/** The file name an installer is saved under: the last part of the name after its last slash or
    backslash; empty when that part is empty, "." or "..". */
juce::String installerFileName (const juce::String& installerName);

/** Removes whatever is at the path (a link itself, never what it points to) and creates a new
    file there for writing, mode 0600, never following a link. Returns the descriptor or -1. */
int createFreshFile (const juce::File& file);

/** Starts the file as a program of its own: mode 0700, no arguments, no shell, a new session.
    True only when the program was started. */
bool startInstallerProcess (const juce::File& file);

} // namespace zarnel::updates
