// Runs the unit tests with JUCE's message manager and a temporary home folder, so that no test
// touches the real user's files.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("zarnel-test-home-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
