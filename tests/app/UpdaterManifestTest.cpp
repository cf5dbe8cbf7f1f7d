// Reading the release manifest from a local scripted server: the request, every kind of bad
// answer, the redirects followed by hand, and the windowless background check.

#include "tests/app/UpdaterTestSupport.h"

namespace zarnel::updates
{
namespace
{
using test::ScriptedHttpServer;
using test::ScriptedReply;

// Adds nothing to the shared fixture. Its tests call fetchManifest or runBackgroundCheck directly
// and build no Updater object, so each request is made inside the call and is complete when the
// call returns.
class UpdaterManifest : public test::UpdaterFixture
{
};

// Stands for a refused connection, a body that ends too early and an address that is not secure.
// The host is shown without its port, so one text fits each scripted server on 127.0.0.1.
const juce::String unreachable = "Couldn't reach 127.0.0.1 for updates.";
// Stands for an answer that arrived whole but is no JSON object within the size and depth limits.
const juce::String unexpected = "Active update feed was unexpected.";
// Stands for a readable object that lacks a version, installer name or installer URL given as
// text.
const juce::String notPublished = "No active Zarnel build is published for this system yet.";

TEST_F (UpdaterManifest, SendsTheAgentAndAcceptLinesAndReadsTheRelease)
{
    // Gives 64 hex digits, the length of a SHA-256. They are upper case so that the comparison
    // further down proves the reader lowers them.
    const auto digest = juce::String::repeatedString ("AB", 32);
    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&)
    {
        return ScriptedReply::ok (test::manifestJson ("v1.2", 90, "Zarnel-1.2.sh", "https://127.0.0.1/f/Zarnel-1.2.sh", 4096, digest));
    });
    useManifestAt (server.url ("/downloads/manifest.json"));

    juce::String error;
    const auto release = fetchManifest (error, {});

    ASSERT_TRUE (release.has_value()) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (release->version, "1.2");
    EXPECT_EQ (release->build, 90);
    EXPECT_EQ (release->installerSize, 4096);
    EXPECT_EQ (release->sha256, digest.toLowerCase());
    // The scripted manifest holds no page, so the release must take the page address from the
    // environment.
    EXPECT_EQ (release->page.toString (false), updaterEnvironment().releasePageUrl);

    const auto requests = server.requests();
    // Has to be an ASSERT, because the lines after it index the first element.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/downloads/manifest.json");
    EXPECT_EQ (requests[0].headers["User-Agent"], "Zarnel");
    EXPECT_EQ (requests[0].headers["Accept"], "application/json");
}

TEST_F (UpdaterManifest, BadAnswersGiveOneOfTheFourMessages)
{
    const auto good = test::manifestJson ("1.2", 0, "a.sh", "https://127.0.0.1/a.sh", 0, "");

    struct Case
    {
        const char* what;
        ScriptedReply reply;
        juce::String message;
    };

    // Sends half the manifest but announces its full length. The short body has to be reported as
    // a transfer failure and not as bad JSON.
    auto cut = ScriptedReply::ok (good.substr (0, good.size() / 2));
    cut.announcedLength = (long long) good.size();
    // The body is a complete object that would otherwise be accepted as a release. Only the
    // announced 500 bytes, more than are sent, can make this case fail.
    auto cutButWhole = ScriptedReply::ok ("{\"version\":\"1.2\",\"installer\":\"a\",\"installerUrl\":\"https://127.0.0.1/a\"}");
    cutButWhole.announcedLength = 500;

    // The large body has 1,048,576 letters plus 12 characters around them. It is valid JSON
    // without a version, so a reader that took it whole would answer notPublished; the expected
    // text shows that the size limit acts first. The array likewise wraps a good manifest, so only
    // its outer type is wrong.
    const Case cases[] = {
        { "empty", ScriptedReply::ok (""), unexpected },
        { "not JSON", ScriptedReply::ok ("<html>hello</html>"), unexpected },
        { "array", ScriptedReply::ok ("[" + good + "]"), unexpected },
        { "number", ScriptedReply::ok ("42"), unexpected },
        { "too deep", ScriptedReply::ok (std::string (100000, '[')), unexpected },
        { "too large", ScriptedReply::ok ("{\"notes\":\"" + std::string (1 << 20, 'x') + "\"}"), unexpected },
        { "no version", ScriptedReply::ok ("{\"installer\":\"a\",\"installerUrl\":\"https://127.0.0.1/a\"}"), notPublished },
        { "no installer", ScriptedReply::ok ("{\"version\":\"1.2\",\"installerUrl\":\"https://127.0.0.1/a\"}"), notPublished },
        { "no installer URL", ScriptedReply::ok ("{\"version\":\"1.2\",\"installer\":\"a\"}"), notPublished },
        { "version as number", ScriptedReply::ok ("{\"version\":1.2,\"installer\":\"a\",\"installerUrl\":\"https://127.0.0.1/a\"}"), notPublished },
        { "404", ScriptedReply::withStatus (404), "127.0.0.1 replied with an error (404)." },
        { "500", ScriptedReply::withStatus (500), "127.0.0.1 replied with an error (500)." },
        { "cut body", cut, unreachable },
        { "cut after a whole object", cutButWhole, unreachable },
    };

    for (const auto& c : cases)
    {
        // The script ignores the path and gives this case's reply. The server is destroyed at the
        // end of each turn, so the manifest address has to be set again inside the loop.
        ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&) { return c.reply; });
        useManifestAt (server.url ("/downloads/manifest.json"));

        juce::String error;
        const auto release = fetchManifest (error, {});
        EXPECT_FALSE (release.has_value()) << c.what;
        EXPECT_EQ (error, c.message) << c.what;
    }
}

TEST_F (UpdaterManifest, AnUnreachableHostOrAPlainAddressIsNotReached)
{
    // A server is opened and destroyed only to learn a port that nothing listens on afterwards.
    // Loopback http still counts as secure here, so the first fetch fails on the connection and
    // not on the scheme.
    int freePort = 0;
    {
        ScriptedHttpServer gone ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (""); });
        freePort = gone.port();
    }

    juce::String error;
    useManifestAt ("http://127.0.0.1:" + juce::String (freePort) + "/downloads/manifest.json");
    EXPECT_FALSE (fetchManifest (error, {}).has_value());
    EXPECT_EQ (error, unreachable);

    // Plain http is refused before anything is sent.
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok ("{}"); });
    updaterEnvironment().loopbackHttpCountsAsSecure = false;
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Cleared so that the same text left from the first fetch cannot satisfy the second check.
    error = {};
    EXPECT_FALSE (fetchManifest (error, {}).has_value());
    EXPECT_EQ (error, unreachable);
    // Counts connections and not requests, so it would also notice a client that connects and then
    // sends nothing.
    EXPECT_EQ (server.connectionCount(), 0);
}

TEST_F (UpdaterManifest, FollowsSecureRedirectsByHandAndRefusesOthers)
{
    ScriptedHttpServer other ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok ("{}"); }, "127.0.0.2");
    const auto otherUrl = other.url ("/downloads/manifest.json").toStdString();
    const auto good = test::manifestJson ("1.2", 0, "a.sh", "https://127.0.0.1/a.sh", 0, "");

    ScriptedHttpServer server ([&] (const test::RecordedRequest& request, const juce::String& base)
    {
        const auto path = request.path;
        if (path.startsWith ("/hop/"))
        {
            // The number in the path is how many redirects are still to come: /hop/2 leads to
            // /hop/1, then to /hop/0, which serves the manifest. These targets are relative, so
            // the client must resolve them against the current address.
            const auto n = path.fromLastOccurrenceOf ("/", false, false).getIntValue();
            return n == 0 ? ScriptedReply::ok (good) : ScriptedReply::redirect (302, "/hop/" + std::to_string (n - 1));
        }
        if (path == "/absolute")
            return ScriptedReply::redirect (301, (base + "/hop/0").toStdString());
        if (path == "/elsewhere")
            return ScriptedReply::redirect (302, otherUrl);
        if (path == "/ftp")
            return ScriptedReply::redirect (307, "ftp://127.0.0.1/manifest.json");
        // A redirect status made without a target, so there is nothing to follow and the status
        // itself becomes the error.
        if (path == "/nowhere")
            return ScriptedReply::withStatus (302);
        return ScriptedReply::withStatus (404);
    });

    struct Case { const char* path; bool found; juce::String message; int requests; };
    // Five redirects are the limit. /hop/5 asks for 5, 4, 3, 2, 1 and 0, which makes six requests
    // and ends in a release. /hop/6 also makes six, but the sixth answer, from /hop/1, is another
    // redirect and its 302 is reported. A refused target is reported with the status of the
    // redirect that named it.
    const Case cases[] = {
        { "/hop/5", true, {}, 6 },
        { "/absolute", true, {}, 2 },
        { "/hop/6", false, "127.0.0.1 replied with an error (302).", 6 },
        { "/elsewhere", false, "127.0.0.1 replied with an error (302).", 1 },
        { "/ftp", false, "127.0.0.1 replied with an error (307).", 1 },
        { "/nowhere", false, "127.0.0.1 replied with an error (302).", 1 },
    };

    for (const auto& c : cases)
    {
        // The server's count runs on through all cases, so each one is judged by the difference.
        const auto before = server.requestCount();
        useManifestAt (server.url (c.path));
        juce::String error;
        EXPECT_EQ (fetchManifest (error, {}).has_value(), c.found) << c.path;
        EXPECT_EQ (error, c.message) << c.path;
        EXPECT_EQ (server.requestCount() - before, c.requests) << c.path;
    }

    EXPECT_EQ (other.connectionCount(), 0);
}

TEST_F (UpdaterManifest, BackgroundCheckRunsOnceAfterEachCutoff)
{
    // Atomic because the script runs on another thread than the test, which is blocked in the
    // check while the answer is made.
    std::atomic<int> status { 500 };
    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&)
    {
        return status == 200 ? ScriptedReply::ok (test::manifestJson ("1.2", 0, "a.sh", "https://127.0.0.1/a.sh", 0, ""))
                             : ScriptedReply::withStatus (status);
    });
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Months count from 0, so this is 10 June at 06:00, one hour after that day's cut-off.
    setClock (juce::Time (2026, 5, 10, 6, 0, 0, 0, true));

    // A failed run writes nothing and the next run tries again.
    Updater::runBackgroundCheck();
    EXPECT_EQ (server.requestCount(), 1);
    // Both times must stay empty. A time stored after a failure would stop the next run, which
    // uses the same clock value.
    EXPECT_TRUE (readSetting ("lastBackgroundUpdate").isEmpty());
    EXPECT_TRUE (readSetting ("lastUpdateCheck").isEmpty());

    status = 200;
    Updater::runBackgroundCheck();
    EXPECT_EQ (server.requestCount(), 2);
    // The stored times come from the test's clock and not from the system's, so they can be
    // compared exactly.
    EXPECT_EQ (readSetting ("lastBackgroundUpdate"), juce::String (clock().toMilliseconds()));
    EXPECT_EQ (readSetting ("lastUpdateCheck"), juce::String (clock().toMilliseconds()));
    const auto cached = ReleaseInfo::fromJson (juce::JSON::parse (readSetting ("latestRelease")));
    ASSERT_TRUE (cached.has_value());
    EXPECT_EQ (cached->version, "1.2");

    // Later the same day, and the next day before 05:00: no request.
    setClock (juce::Time (2026, 5, 10, 23, 0, 0, 0, true));
    Updater::runBackgroundCheck();
    setClock (juce::Time (2026, 5, 11, 4, 59, 0, 0, true));
    Updater::runBackgroundCheck();
    EXPECT_EQ (server.requestCount(), 2);

    // The cut-off moves to this very minute, and the stored 06:00 of the day before now lies
    // before it.
    setClock (juce::Time (2026, 5, 11, 5, 0, 0, 0, true));
    Updater::runBackgroundCheck();
    EXPECT_EQ (server.requestCount(), 3);

    // A stored time in the future (the clock was set back) counts as never.
    setClock (juce::Time (2026, 5, 1, 12, 0, 0, 0, true));
    Updater::runBackgroundCheck();
    EXPECT_EQ (server.requestCount(), 4);
}

} // namespace
} // namespace zarnel::updates
