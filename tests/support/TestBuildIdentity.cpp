// The test process's build identity: any of the 27 product ids, chosen at run time.

#include "tests/support/TestBuildIdentity.h"

#include "core/BuildIdentity.h"

#include <map>
#include <mutex>

namespace
{
// Returned by reference so that ScopedBuildProduct can replace the id. The local static is built
// on first use, so static initialisers elsewhere may call this too.
std::string& currentProductId()
{
    static std::string id = "strovane";
    return id;
}

const std::map<std::string, const char*>& displayNames()
{
    static const std::map<std::string, const char*> names {
        { "hub", "Zarnel" }, { "strovane", "Strovane" }, { "comp", "Compressor" }, { "crush", "Pexlor" },
        { "roruz", "Roruz" }, { "eq", "Tavrin" }, { "lofi", "Morvess" }, { "phaser", "Phaser" },
        { "delay", "Delay" }, { "swell", "Quendle" }, { "talk", "Yelvast" }, { "chorus", "Chorus" },
        { "harm", "Harmonizer" }, { "od", "Overdrive" }, { "octave", "Octaver" }, { "flanger", "Flanger" },
        { "reverb", "Reverb" }, { "transpose", "Transpose" }, { "eq3", "Nolvane" }, { "wah", "Wah" },
        { "glitch", "Glitch" }, { "ring", "Skellow" }, { "peq", "Farnish" }, { "trem", "Tremolo" },
        { "freeze", "Freeze" }, { "fuzz", "Fuzz" }, { "vibe", "Orrisk" }
    };
    return names;
}
} // namespace

namespace zarnel
{
// The pointer is into the current id's own storage, so do not keep it across a
// ScopedBuildProduct's start or end.
const char* getBuildProductId() { return currentProductId().c_str(); }
const char* getBuildProductName() { return test::displayNameForProduct (currentProductId()); }
} // namespace zarnel

namespace zarnel::test
{
// The old id is copied before the body overwrites it, so scopes nest: "eq" inside "hub" goes back
// to "hub", then to "strovane". They must end in reverse order.
ScopedBuildProduct::ScopedBuildProduct (const std::string& productId) : previous (currentProductId())
{
    currentProductId() = productId;
}

ScopedBuildProduct::~ScopedBuildProduct()
{
    currentProductId() = previous;
}

// The result is a string literal, never null, and stays valid after the identity changes.
const char* displayNameForProduct (const std::string& productId)
{
    const auto found = displayNames().find (productId);
    return found != displayNames().end() ? found->second : "";
}
} // namespace zarnel::test
