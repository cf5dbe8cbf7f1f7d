// Runs the unit tests with JUCE's message manager and a temporary home folder, so that no test
// touches the real user's files.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zarnel-test-home-" + juce::String ((int) getpid()), {}, false);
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
