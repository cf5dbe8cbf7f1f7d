// Runs the tests that need a display (a virtual one, from xvfb-run) with a temporary home folder.
// A fresh X server has no window manager, and JUCE would quit on the first X error it reports
// (such as a missing WM_PROTOCOLS atom): the handler installed first ignores X errors instead.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zarnel-display-test-home-" + juce::String ((int) getpid()), {}, false);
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
