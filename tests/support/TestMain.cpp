// Runs the unit tests with JUCE's message manager and a temporary home folder.

#include "tests/support/TemporaryHomeMain.h"

int main (int argc, char** argv)
{
    return zarnel::test::runTestsInTemporaryHome (argc, argv, "zarnel-test-home-");
}
