#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::test
{

/** An empty folder group/name under the test process's temporary home folder. */
inline juce::File freshTestFolder (const char* group, const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (group).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

} // namespace zarnel::test
