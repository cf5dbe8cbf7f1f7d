#pragma once

// The user preset folder of the test process's temporary home, emptied for a test and removed after it.

#include "core/UserPresets.h"

#include <juce_core/juce_core.h>

namespace zarnel::test
{

struct UserPresetFolder
{
    UserPresetFolder() : folder (zarnel::getUserPresetFolder())
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~UserPresetFolder() { folder.deleteRecursively(); }

    /** The preset file of a name, built without getChildFile so that no name is read as a path. */
    juce::File file (const juce::String& name) const { return juce::File (folder.getFullPathName() + "/" + name + zarnel::presetFileExtension); }

    const juce::File folder;
};

} // namespace zarnel::test
