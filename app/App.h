#pragma once

#include <juce_events/juce_events.h>

namespace zarnel::app
{

/** Makes the standalone program's application object; the program's entry installs it as JUCE's
    application factory. */
juce::JUCEApplicationBase* createApplication();

} // namespace zarnel::app
