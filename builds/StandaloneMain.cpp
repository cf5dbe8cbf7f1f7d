// The standalone program's entry: installs the application factory and runs JUCE's application
// main, which runs the message loop.

#include "app/App.h"

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &zarnel::app::createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
