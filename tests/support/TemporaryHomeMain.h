#pragma once

// The body of the test mains: the tests run with JUCE's message manager and a temporary home
// folder of this process's own, so that no test touches the real user's files.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

namespace zarnel::test
{

inline int runTestsInTemporaryHome (int argc, char** argv, const char* folderPrefix)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile (folderPrefix + juce::String ((int) getpid()), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DATA_HOME");

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}

} // namespace zarnel::test
