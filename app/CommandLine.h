#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::app
{

/** What a run of the program does, fixed by its command line. */
enum class RunKind
{
    quitAtOnce,      // "--update-listen": no window, nothing else
    backgroundCheck, // "--background-update": the updater's background check, then quit
    normal           // clean-up, holder, window
};

/** The options are found anywhere in the whole line, case-sensitively; "--update-listen" wins. */
RunKind chooseRunKind (const juce::String& commandLine);

} // namespace zarnel::app
