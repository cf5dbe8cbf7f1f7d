/*
 * Sorts a launch into one of three kinds by substring search, with normal as the fallback.
 */
#include "app/CommandLine.h"

namespace zarnel::app
{

RunKind chooseRunKind (const juce::String& commandLine)
{
    if (commandLine.contains ("--update-listen"))
        return RunKind::quitAtOnce;

    if (commandLine.contains ("--background-update"))
        return RunKind::backgroundCheck;

    return RunKind::normal;
}

} // namespace zarnel::app
