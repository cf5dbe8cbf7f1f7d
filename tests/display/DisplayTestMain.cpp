// Runs the tests that need a display (a virtual one, from xvfb-run) with a temporary home folder.
// A fresh X server has no window manager, and JUCE would quit on the first X error it reports
// (such as a missing WM_PROTOCOLS atom): the handler installed first ignores X errors instead.

#include "tests/support/TemporaryHomeMain.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);
    return zarnel::test::runTestsInTemporaryHome (argc, argv, "zarnel-display-test-home-");
}
