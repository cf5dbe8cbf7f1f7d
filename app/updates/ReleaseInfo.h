#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace zarnel::updates
{

/** A published release of the suite, as the manifest or the settings cache describe it. */
struct ReleaseInfo
{
    juce::String version;
    int build = 0;
    juce::String notes;
    juce::String pushId;
    juce::URL page;
    juce::URL installer;
    juce::String installerName;
    juce::int64 installerSize = 0;
    juce::String sha256;

    /** A release needs a version and an installer name. */
    bool isValid() const;

    /** The one-object form kept in the settings. */
    juce::var toJson() const;

    /** Reads the form of toJson; gives a release only when it is valid. */
    static std::optional<ReleaseInfo> fromJson (const juce::var& json);
};

/** The deepest nesting of arrays and objects accepted in a JSON text. */
constexpr int maxJsonDepth = 64;

/** True when the JSON text nests arrays and objects at most maxDepth deep (strings skipped).
    JUCE's parser recurses without a bound, so foreign text is measured first. */
bool isJsonWithinDepth (const juce::String& text, int maxDepth = maxJsonDepth);

/** Parses JSON text whose depth has been checked; a void var for text nested too deep. */
juce::var parseBoundedJson (const juce::String& text);

/** How reading a manifest object ended. */
enum class ManifestOutcome
{
    release,      // a complete release for this system
    notPublished, // an object, but without version, installer name or installer URL
    unexpected    // not a JSON object
};

/** Reads a parsed manifest: the entry of this system under "platforms", else the root. */
ManifestOutcome readManifest (const juce::var& manifest, const juce::String& releasePage, ReleaseInfo& release);

/** The key under "platforms" that holds this system's entry. */
juce::String manifestPlatformKey();

} // namespace zarnel::updates
