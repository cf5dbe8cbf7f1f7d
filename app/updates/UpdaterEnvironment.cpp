/*
 * Supplies the updater's surroundings and judges the URLs it meets. The build can define the
 * address macros itself, and the defaults here fill in the others. defaultUpdaterEnvironment
 * returns a fresh value, while updaterEnvironment hands out one changeable object for the process,
 * which isSecureUrl reads for its loopback exception.
 */
#include "app/updates/UpdaterEnvironment.h"

#include <juce_events/juce_events.h>

#ifndef ZARNEL_MANIFEST_URL
 #define ZARNEL_MANIFEST_URL "https://127.0.0.1/downloads/manifest.json"
#endif
#ifndef ZARNEL_RELEASE_PAGE_URL
 #define ZARNEL_RELEASE_PAGE_URL "https://127.0.0.1/download.html"
#endif
#ifndef ZARNEL_ASSET_API_HOST
 #define ZARNEL_ASSET_API_HOST "api.github.com"
#endif

namespace zarnel::updates
{

juce::Time UpdaterEnvironment::now() const
{
    // An environment whose clock was left empty falls back to the system time instead of calling
    // an empty function.
    return clock ? clock() : juce::Time::getCurrentTime();
}

UpdaterEnvironment defaultUpdaterEnvironment()
{
    UpdaterEnvironment environment;
    environment.manifestUrl = ZARNEL_MANIFEST_URL;
    environment.releasePageUrl = ZARNEL_RELEASE_PAGE_URL;
    environment.assetApiHost = ZARNEL_ASSET_API_HOST;
    environment.clock = [] { return juce::Time::getCurrentTime(); };
    environment.requestQuit = []
    {
        // There is no instance when the process runs without a JUCE application object; the
        // request then does nothing.
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
    return environment;
}

UpdaterEnvironment& updaterEnvironment()
{
    static UpdaterEnvironment environment = defaultUpdaterEnvironment();
    return environment;
}

juce::String schemeOf (const juce::URL& url)
{
    return url.getScheme().toLowerCase();
}

juce::String hostOf (const juce::URL& url)
{
    const auto text = url.toString (false);
    const auto start = text.indexOf ("://");
    // Covers both a missing "://" (-1) and an empty scheme before it (0).
    if (start <= 0)
        return {};

    auto authority = text.substring (start + 3);
    const auto end = authority.indexOfAnyOf ("/?#");
    if (end >= 0)
        authority = authority.substring (0, end);

    // A user part ("name@host") hides the real host from a quick reading: refuse it.
    if (authority.containsChar ('@') || authority.containsChar ('\\'))
        return {};

    // An IPv6 address has colons of its own, so it is cut at the bracket: "[::1]:8080" gives
    // "[::1]".
    if (authority.startsWithChar ('['))
        return authority.upToFirstOccurrenceOf ("]", true, false).toLowerCase();

    return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
}

bool isSecureUrl (const juce::URL& url)
{
    const auto scheme = schemeOf (url);
    const auto host = hostOf (url);
    // hostOf also returns an empty text for addresses it refuses, so those fail here even with
    // https.
    if (host.isEmpty())
        return false;

    if (scheme == "https")
        return true;

    return updaterEnvironment().loopbackHttpCountsAsSecure && scheme == "http" && host == "127.0.0.1";
}

} // namespace zarnel::updates
