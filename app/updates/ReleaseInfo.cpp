#include "app/updates/ReleaseInfo.h"

#include "app/updates/Versions.h"

#include <cmath>
#include <limits>

namespace zarnel::updates
{
namespace
{
// JUCE counts arrays as objects too; a JSON object here is an object that is no array.
bool isJsonObject (const juce::var& value)
{
    return value.isObject() && ! value.isArray() && value.getDynamicObject() != nullptr;
}

juce::String textProperty (const juce::var& object, const char* key)
{
    const auto& value = object[key];
    return value.isString() ? value.toString() : juce::String();
}

// Numbers only: a number written as text counts as missing.
juce::int64 numberProperty (const juce::var& object, const char* key)
{
    const auto& value = object[key];
    if (value.isInt() || value.isInt64())
        return (juce::int64) value;
    if (value.isDouble())
    {
        const auto number = (double) value;
        if (std::isfinite (number) && std::abs (number) < 9.0e18)
            return (juce::int64) number;
    }
    return 0;
}

int intProperty (const juce::var& object, const char* key)
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                            numberProperty (object, key));
}
} // namespace

bool ReleaseInfo::isValid() const
{
    return version.isNotEmpty() && installerName.isNotEmpty();
}

juce::var ReleaseInfo::toJson() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("version", version);
    object->setProperty ("build", build);
    object->setProperty ("notes", notes);
    object->setProperty ("pushId", pushId);
    object->setProperty ("page", page.toString (false));
    object->setProperty ("installer", installer.toString (false));
    object->setProperty ("installerName", installerName);
    object->setProperty ("installerSize", installerSize);
    object->setProperty ("sha256", sha256);
    return juce::var (object);
}

std::optional<ReleaseInfo> ReleaseInfo::fromJson (const juce::var& json)
{
    if (! isJsonObject (json))
        return std::nullopt;

    ReleaseInfo release;
    release.version = textProperty (json, "version");
    release.build = intProperty (json, "build");
    release.notes = textProperty (json, "notes");
    release.pushId = textProperty (json, "pushId");
    release.page = juce::URL (textProperty (json, "page"));
    release.installer = juce::URL::createWithoutParsing (textProperty (json, "installer"));
    release.installerName = textProperty (json, "installerName");
    release.installerSize = numberProperty (json, "installerSize");
    release.sha256 = textProperty (json, "sha256");

    if (! release.isValid())
        return std::nullopt;
    return release;
}

bool isJsonWithinDepth (const juce::String& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (c == '\\')
            {
                ++p;
                if (p.isEmpty())
                    break;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}

juce::var parseBoundedJson (const juce::String& text)
{
    if (! isJsonWithinDepth (text))
        return {};
    return juce::JSON::parse (text);
}

juce::String manifestPlatformKey()
{
   #if JUCE_WINDOWS
    return "windows";
   #elif JUCE_MAC
    return "mac";
   #else
    return "linux";
   #endif
}

ManifestOutcome readManifest (const juce::var& manifest, const juce::String& releasePage, ReleaseInfo& release)
{
    if (! isJsonObject (manifest))
        return ManifestOutcome::unexpected;

    release = {};
    release.version = stripVersionPrefix (textProperty (manifest, "version"));
    release.build = intProperty (manifest, "build");
    release.notes = textProperty (manifest, "notes").trim();

    const auto& platformEntry = manifest["platforms"][juce::Identifier (manifestPlatformKey())];
    const auto& entry = isJsonObject (platformEntry) ? platformEntry : manifest;

    release.installerName = textProperty (entry, "installer");
    release.installerSize = juce::jmax<juce::int64> (0, numberProperty (entry, "installerSize"));
    release.sha256 = textProperty (entry, "sha256").toLowerCase();
    const auto installerUrl = textProperty (entry, "installerUrl");

    if (release.version.isEmpty() || release.installerName.isEmpty() || installerUrl.isEmpty())
    {
        release = {};
        return ManifestOutcome::notPublished;
    }

    release.installer = juce::URL::createWithoutParsing (installerUrl);
    release.page = juce::URL (releasePage);
    return ManifestOutcome::release;
}

} // namespace zarnel::updates
