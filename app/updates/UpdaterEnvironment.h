#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zarnel::updates
{

/** What the updater takes from its surroundings: the addresses of the build, the clock, the
    pause between passes and the way to ask the program to quit. The program uses the defaults;
    tests change them before they make an updater. */
struct UpdaterEnvironment
{
    juce::String manifestUrl;
    juce::String releasePageUrl;
    juce::String assetApiHost;

    std::function<juce::Time()> clock;
    int passWaitMs = 30000;

    std::function<void()> requestQuit;
    int quitDelayMs = 500;

    /** For tests with a local server only: plain http on 127.0.0.1 counts as https. */
    bool loopbackHttpCountsAsSecure = false;

    juce::Time now() const;
};

/** The one environment of the process. */
UpdaterEnvironment& updaterEnvironment();

/** The environment of the build (addresses from the build settings, the system clock). */
UpdaterEnvironment defaultUpdaterEnvironment();

/** True for an https URL (or, in tests, plain http on 127.0.0.1). */
bool isSecureUrl (const juce::URL& url);

/** The URL's scheme in lower case ("" when it has none). */
juce::String schemeOf (const juce::URL& url);

/** The URL's host name in lower case, without port; "" when there is none or when the address
    carries a user part. */
juce::String hostOf (const juce::URL& url);

} // namespace zarnel::updates
