// Version comparison, the daily cut-off, the release record's settings form, the manifest's
// reading and the download file name.

#include "app/updates/DownloadFiles.h"
#include "app/updates/ReleaseInfo.h"
#include "app/updates/UpdaterEnvironment.h"
#include "app/updates/Versions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zarnel::updates
{
namespace
{

TEST (UpdaterVersions, ComparesTheFirstThreeNumbersThenTheBuilds)
{
    struct Case { const char* a; int buildA; const char* b; int buildB; bool newer; };
    const Case cases[] = {
        { "v1.2", 0, "1.1.0", 0, true },
        { "V1.2", 0, "1.1.0", 81, true },
        { "1.1", 0, "1.1.0", 0, false },
        { "1.1.0", 0, "1.1", 0, false },
        { "1.1.0.9", 82, "1.1.0", 81, true },
        { "1.1.0.9", 81, "1.1.0", 81, false },
        { "1.1.0.9", 0, "1.1.0", 81, false },
        { "1.1.0", 82, "1.1.0", 81, true },
        { "1.0.9", 500, "1.1.0", 81, false },
        { "1.10", 0, "1.9.9", 0, true },
        { "2", 0, "1.99.99", 0, true },
        { " v1.1.1 ", 0, "1.1.0", 0, true },
        { "garbage", 100, "1.1.0", 81, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.a, c.buildA, c.b, c.buildB), c.newer) << c.a << " build " << c.buildA << " vs " << c.b;

    // This form takes no builds, so versions that differ only in the fourth number are equal to
    // it.
    EXPECT_TRUE (isNewerVersionNumber ("1.2", "1.1.0"));
    EXPECT_FALSE (isNewerVersionNumber ("1.1.0.5", "1.1.0"));
}

TEST (UpdaterVersions, ParsesAtLeastThreeNumbers)
{
    // Short versions are filled up with zeros, so a caller can always read three elements. A
    // fourth number is kept here; leaving it out is up to the comparison.
    EXPECT_EQ (parseVersion ("v1.2"), juce::Array<int> ({ 1, 2, 0 }));
    EXPECT_EQ (parseVersion ("1.1.0.9"), juce::Array<int> ({ 1, 1, 0, 9 }));
    // A part without leading digits becomes 0 and text after the digits is dropped, so x gives 0
    // and 7beta gives 7.
    EXPECT_EQ (parseVersion ("3.x.7beta"), juce::Array<int> ({ 3, 0, 7 }));
    EXPECT_EQ (parseVersion (""), juce::Array<int> ({ 0, 0, 0 }));
}

TEST (UpdaterVersions, ShowsVersionsWithoutOneTrailingZero)
{
    // Only one zero part goes, so 1.0.0 becomes 1.0 and not 1. The last part has to be zero as a
    // whole: 1.10 ends in ten and stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        { "1.1.0", "1.1" }, { "1.0.0", "1.0" }, { "2.0", "2" }, { "v1.2.3", "1.2.3" }, { " V2 ", "2" }, { "1.10", "1.10" },
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ (formatVersionForDisplay (text), juce::String (shown)) << text;
}

TEST (UpdaterVersions, DailyCutoffIsTheLatestFiveOClockNotAfterNow)
{
    // This test has no fixture to set the zone, and the times below are built and cut off in local
    // time.
    setenv ("TZ", "UTC", 1);
    tzset();

    // June 2026 (months count from 0).
    const auto at = [] (int day, int hour, int minute) { return juce::Time (2026, 5, day, hour, minute, 0, 0, true); };

    struct Case { juce::Time now, cutoff; };
    // One minute before five still belongs to the day before, while five o'clock itself is already
    // the new cut-off. The last case starts at midnight on 1 June and has to step back over the
    // month's end to 31 May.
    const Case cases[] = {
        { at (10, 4, 59), at (9, 5, 0) },
        { at (10, 5, 0), at (10, 5, 0) },
        { at (10, 23, 59), at (10, 5, 0) },
        { at (1, 0, 0), juce::Time (2026, 4, 31, 5, 0, 0, 0, true) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getDailyCutoff (c.now, 5).toMilliseconds(), c.cutoff.toMilliseconds()) << c.now.toString (true, true);

    // The schedule's rule: due when the last check is before the cut-off.
    const auto lastCheckYesterday = at (9, 5, 30).toMilliseconds();
    // The check at 05:30 on the 9th is later than that day's 05:00, so it holds until five on the
    // 10th.
    EXPECT_FALSE (lastCheckYesterday < getDailyCutoff (at (10, 4, 59), 5).toMilliseconds());
    EXPECT_TRUE (lastCheckYesterday < getDailyCutoff (at (10, 5, 0), 5).toMilliseconds());

    // A check made exactly at the cut-off is not before it. With a comparison that allowed
    // equality, each pass at that moment would find another check due.
    const auto lastCheckToday = at (10, 5, 0).toMilliseconds();
    EXPECT_FALSE (lastCheckToday < getDailyCutoff (at (11, 4, 59), 5).toMilliseconds());
    EXPECT_TRUE (lastCheckToday < getDailyCutoff (at (11, 5, 0), 5).toMilliseconds());
}

TEST (UpdaterRelease, SettingsFormRoundTrips)
{
    ReleaseInfo release;
    release.version = "1.2.0";
    release.build = 90;
    release.notes = "Faster tuner";
    // The parsed page keeps its query apart from the address, and toString (false) leaves the
    // query out. That is why the comparison below expects the address without it.
    release.page = juce::URL ("https://127.0.0.1/download.html?from=app");
    // Unparsed, the address keeps its space and its query as written, and toString (false) returns
    // all of it.
    release.installer = juce::URL::createWithoutParsing ("https://127.0.0.1/files/Zarnel Setup.sh?x=1&y=2");
    release.installerName = "Zarnel Setup.sh";
    // Too large for 32 bits, whose highest unsigned value is 4,294,967,295, so a narrower type on
    // the way would change it.
    release.installerSize = 5000000000LL;
    release.sha256 = juce::String::repeatedString ("ab", 32);

    // The first argument after the value asks for everything on one line, which the next check
    // confirms.
    const auto text = juce::JSON::toString (release.toJson(), true, 15);
    EXPECT_FALSE (text.containsChar ('\n'));
    // Version must be the first key, standing directly after the opening brace.
    EXPECT_EQ (text.indexOf ("\"version\""), text.indexOf ("{") + 1);

    const auto back = ReleaseInfo::fromJson (juce::JSON::parse (text));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->version, release.version);
    EXPECT_EQ (back->build, 90);
    EXPECT_EQ (back->notes, release.notes);
    EXPECT_EQ (back->page.toString (false), "https://127.0.0.1/download.html");
    EXPECT_EQ (back->installer.toString (false), "https://127.0.0.1/files/Zarnel Setup.sh?x=1&y=2");
    EXPECT_EQ (back->installerName, release.installerName);
    EXPECT_EQ (back->installerSize, 5000000000LL);
    EXPECT_EQ (back->sha256, release.sha256);

    // Both version and installer name are required, and both as text: a version given as the
    // number 1.2 is refused and not converted.
    for (const char* invalid : { "", "[]", "{}", "{\"version\":\"1.2\"}", "{\"installerName\":\"a\"}", "{\"version\":1.2,\"installerName\":\"a\"}" })
        EXPECT_FALSE (ReleaseInfo::fromJson (juce::JSON::parse (invalid)).has_value()) << invalid;
}

TEST (UpdaterRelease, RefusesJsonNestedDeeperThanSixtyFour)
{
    // Builds balanced arrays, so nested (3) is [[[]]]. The limit therefore lies between two
    // well-formed texts, 64 levels and 65.
    const auto nested = [] (int depth) { return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth); };
    EXPECT_TRUE (isJsonWithinDepth (nested (64)));
    EXPECT_FALSE (isJsonWithinDepth (nested (65)));
    // Objects count as levels too, and the text is refused for its depth although it is never
    // closed.
    EXPECT_FALSE (isJsonWithinDepth (juce::String::repeatedString ("{\"a\":", 100000)));
    // Holds 400 opening brackets inside one string, where they are not levels. Each pair is
    // followed by an escaped quote, so a scan that ignored the backslash would leave the string
    // early and start to count them.
    EXPECT_TRUE (isJsonWithinDepth ("{\"notes\":\"" + juce::String::repeatedString ("[{\\\"", 200) + "\"}"));
    // The depth is judged before parsing, since a recursive parser would go one call deeper for
    // each bracket. The result is void, the same as for unreadable text.
    EXPECT_TRUE (parseBoundedJson (juce::String::repeatedString ("[", 200000)).isVoid());
}

TEST (UpdaterRelease, ReadsTheManifestEntryOfThisSystem)
{
    const auto page = juce::String ("https://127.0.0.1/download.html");
    const auto entry = juce::String ("{\"installer\":\"Zarnel-1.2.sh\",\"installerSize\":1234,\"sha256\":\"ABCDEF\","
                                     "\"installerUrl\":\"https://127.0.0.1/f/Zarnel-1.2.sh?a=b\"}");

    struct Case
    {
        juce::String json;
        ManifestOutcome outcome;
        const char* installerName;
        juce::int64 size;
    };
    // The entry for linux is used when it is an object. If it is text or an array, the fields at
    // the root are read instead; if only windows has an entry and the root has no installer,
    // nothing is published. A size that is negative or given as text becomes 0 and does not spoil
    // the release, whereas a version given as a number does.
    const Case cases[] = {
        { "{\"version\":\" v1.2 \",\"build\":90,\"notes\":\" New \",\"platforms\":{\"linux\":" + entry + "}}", ManifestOutcome::release, "Zarnel-1.2.sh", 1234 },
        { "{\"version\":\"1.2\",\"platforms\":{\"linux\":\"text\"},\"installer\":\"root.sh\",\"installerUrl\":\"https://127.0.0.1/root.sh\"}", ManifestOutcome::release, "root.sh", 0 },
        { "{\"version\":\"1.2\",\"installer\":\"root.sh\",\"installerUrl\":\"https://127.0.0.1/root.sh\",\"installerSize\":-5}", ManifestOutcome::release, "root.sh", 0 },
        { "{\"version\":\"1.2\",\"installer\":\"root.sh\",\"installerUrl\":\"https://127.0.0.1/root.sh\",\"installerSize\":\"77\",\"build\":\"9\"}", ManifestOutcome::release, "root.sh", 0 },
        { "{\"version\":\"1.2\",\"platforms\":{\"windows\":" + entry + "}}", ManifestOutcome::notPublished, "", 0 },
        { "{\"platforms\":{\"linux\":" + entry + "}}", ManifestOutcome::notPublished, "", 0 },
        { "{\"version\":\"1.2\",\"installerUrl\":\"https://127.0.0.1/x\"}", ManifestOutcome::notPublished, "", 0 },
        { "{\"version\":\"1.2\",\"installer\":\"x.sh\"}", ManifestOutcome::notPublished, "", 0 },
        { "{\"version\":1.2,\"installer\":\"x.sh\",\"installerUrl\":\"https://127.0.0.1/x\"}", ManifestOutcome::notPublished, "", 0 },
        { "[" + entry + "]", ManifestOutcome::unexpected, "", 0 },
        { "{\"version\":\"1.2\",\"platforms\":{\"linux\":[" + entry + "]},\"installer\":\"r.sh\",\"installerUrl\":\"https://127.0.0.1/r\"}", ManifestOutcome::release, "r.sh", 0 },
        { "", ManifestOutcome::unexpected, "", 0 },
        { "not json", ManifestOutcome::unexpected, "", 0 },
        { "\"text\"", ManifestOutcome::unexpected, "", 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh record for each case, because the table also expects the name to stay empty and
        // the size 0 when no release is found.
        ReleaseInfo release;
        EXPECT_EQ (readManifest (parseBoundedJson (c.json), page, release), c.outcome) << c.json;
        EXPECT_EQ (release.installerName, juce::String (c.installerName)) << c.json;
        EXPECT_EQ (release.installerSize, c.size) << c.json;
    }

    // Reads the first case again for the fields the table does not hold, so that case has to stay
    // first. Its padded values show that version and notes are trimmed.
    ReleaseInfo release;
    ASSERT_EQ (readManifest (parseBoundedJson (cases[0].json), page, release), ManifestOutcome::release);
    EXPECT_EQ (release.version, "1.2");
    EXPECT_EQ (release.build, 90);
    EXPECT_EQ (release.notes, "New");
    // The digest is lowered but its length is not judged here: six digits pass.
    EXPECT_EQ (release.sha256, "abcdef");
    EXPECT_EQ (release.installer.toString (false), "https://127.0.0.1/f/Zarnel-1.2.sh?a=b");
    EXPECT_EQ (release.page.toString (false), page);
    EXPECT_TRUE (release.pushId.isEmpty());
}

TEST (UpdaterDownloadName, KeepsOnlyTheLastPartOfTheName)
{
    // Both kinds of slash separate parts on every system, so a/b\c gives c. A last part that is
    // empty or made only of dots gives an empty name, which callers have to handle. Other
    // characters, such as spaces, semicolons and dollar signs, stay in the name.
    const std::pair<const char*, const char*> cases[] = {
        { "Zarnel-1.2.sh", "Zarnel-1.2.sh" },
        { "../../etc/passwd", "passwd" },
        { "dir\\sub\\Setup.exe", "Setup.exe" },
        { "a/b\\c", "c" },
        { "setup; rm -rf ~ $(id).sh", "setup; rm -rf ~ $(id).sh" },
        { "folder/", "" },
        { "folder/.", "" },
        { "..", "" },
        { "", "" },
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ (installerFileName (name), juce::String (file)) << name;
}

TEST (UpdaterAddresses, OnlyHttpsIsSecureUnlessLoopbackIsAllowed)
{
    auto& environment = updaterEnvironment();
    // Saved by hand because no fixture restores the environment here. The checks in between are
    // EXPECTs, which do not leave the test early, so the value is always put back.
    const auto saved = environment.loopbackHttpCountsAsSecure;

    environment.loopbackHttpCountsAsSecure = false;
    EXPECT_TRUE (isSecureUrl (juce::URL ("https://example.invalid/x")));
    EXPECT_FALSE (isSecureUrl (juce::URL ("http://127.0.0.1:8080/x")));

    environment.loopbackHttpCountsAsSecure = true;
    EXPECT_TRUE (isSecureUrl (juce::URL ("http://127.0.0.1:8080/x")));
    EXPECT_FALSE (isSecureUrl (juce::URL ("http://127.0.0.2:8080/x")));
    // What stands before the @ is user information and the host is evil.invalid, so a test of how
    // the text begins would be fooled.
    EXPECT_FALSE (isSecureUrl (juce::URL::createWithoutParsing ("http://127.0.0.1:80@evil.invalid/x")));
    EXPECT_FALSE (isSecureUrl (juce::URL::createWithoutParsing ("ftp://127.0.0.1/x")));
    // The scheme alone is not enough; an https address without a host is refused.
    EXPECT_FALSE (isSecureUrl (juce::URL::createWithoutParsing ("https:///x")));
    environment.loopbackHttpCountsAsSecure = saved;

    // The host comes back in lower case and without its port, so it can be compared directly with
    // a plain name. An address with a user part gives an empty host, which matches no name.
    EXPECT_EQ (hostOf (juce::URL ("https://API.GitHub.com:443/repos")), "api.github.com");
    EXPECT_EQ (hostOf (juce::URL::createWithoutParsing ("https://user@host/x")), "");
}

} // namespace
} // namespace zarnel::updates
