// The updater's thread: the daily schedule, the back-off after a failed check, the cached
// release of the first pass, user checks and the status transitions they make.

#include "tests/app/UpdaterTestSupport.h"

namespace zarnel::updates
{
namespace
{
using test::ScriptedHttpServer;
using test::ScriptedReply;

// Builds real Updater objects, so the tests work against a running thread: they move the clock or
// the settings and then wait for what the next pass makes of it.
class UpdaterSchedule : public test::UpdaterFixture
{
protected:
    void SetUp() override
    {
        // Must come first. It saves the environment and sets a wait of 30000 ms, which would
        // overwrite the short wait set below.
        UpdaterFixture::SetUp();
        updaterEnvironment().passWaitMs = 20;
    }

    // Writes a release in the form the updater caches under latestRelease. The installer name is
    // needed because fromJson refuses a record without one.
    static juce::String releaseJson (const juce::String& version, int build)
    {
        ReleaseInfo release;
        release.version = version;
        release.build = build;
        release.installerName = "Zarnel.sh";
        release.installer = juce::URL::createWithoutParsing ("https://127.0.0.1/Zarnel.sh");
        return juce::JSON::toString (release.toJson(), true, 15);
    }

    // Lets the thread make several passes.
    static void letPassesRun() { juce::Thread::sleep (300); }

    // Returns at once if the state already holds, so it cannot show that a state was entered anew.
    // It looks about every 5 ms and can miss a brief state; wait only for states that last.
    static bool waitForState (Updater& updater, Updater::State state)
    {
        return test::runMessagesUntil ([&] { return updater.getStatus().state == state; });
    }
};

ScriptedHttpServer::Script manifestOfVersion (const char* version, int build)
{
    // Captures by value because the script outlives this call. For the version only the pointer is
    // copied, so callers must pass a string literal or other text that lives as long as the
    // server.
    return [=] (const test::RecordedRequest&, const juce::String&)
    {
        return ScriptedReply::ok (test::manifestJson (version, build, "Zarnel.sh", "https://127.0.0.1/Zarnel.sh", 0, ""));
    };
}

TEST_F (UpdaterSchedule, FirstPassJudgesTheCacheThenChecksAtFiveOClock)
{
    ScriptedHttpServer server (manifestOfVersion ("1.3", 0));
    useManifestAt (server.url ("/downloads/manifest.json"));

    // At 04:59 on 10 June the cut-off is 05:00 on 9 June. This check at 05:30 came after it, so
    // nothing is due yet.
    writeSetting ("lastUpdateCheck", juce::String (juce::Time (2026, 5, 9, 5, 30, 0, 0, true).toMilliseconds()));
    writeSetting ("latestRelease", releaseJson ("1.2", 0));
    setClock (juce::Time (2026, 5, 10, 4, 59, 0, 0, true));

    // Built only after the settings and the clock are in place, because its thread may read them
    // straight away.
    Updater updater;
    ASSERT_TRUE (waitForState (updater, Updater::available));
    EXPECT_FALSE (updater.getStatus().userInitiated);
    EXPECT_EQ (updater.getStatus().release.version, "1.2");
    letPassesRun();
    // No request so far proves that version 1.2 came from the cache.
    EXPECT_EQ (server.requestCount(), 0);

    setClock (juce::Time (2026, 5, 10, 5, 0, 0, 0, true));
    // Waits for the version and not the state, which has been available since the cached release
    // was judged and would end the wait at once.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return updater.getStatus().release.version == "1.3"; }));
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (updater.getStatus().state, Updater::available);
    EXPECT_EQ (readSetting ("lastUpdateCheck"), juce::String (clock().toMilliseconds()));

    // Checked at 05:00 today: nothing more until 05:00 tomorrow.
    setClock (juce::Time (2026, 5, 11, 4, 59, 59, 999, true));
    letPassesRun();
    EXPECT_EQ (server.requestCount(), 1);
    setClock (juce::Time (2026, 5, 11, 5, 0, 0, 0, true));
    EXPECT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 2; }));
}

TEST_F (UpdaterSchedule, CachedReleaseOfTheRunningBuildIsUpToDate)
{
    // The running build counts as 1.1.0 build 81. Version v1.1 is the same number, so build 82
    // alone makes the second release newer. A cache that is empty, broken or nested too deeply is
    // treated as holding no newer release.
    const std::pair<juce::String, Updater::State> cases[] = {
        { releaseJson ("1.1.0", 81), Updater::upToDate },
        { releaseJson ("v1.1", 82), Updater::available },
        { "", Updater::upToDate },
        { "{not json", Updater::upToDate },
        { juce::String::repeatedString ("[", 100000), Updater::upToDate },
    };

    for (const auto& [cached, state] : cases)
    {
        // A check stored as just made keeps the thread from asking the network, so the result
        // depends on the cache alone.
        writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));
        writeSetting ("latestRelease", cached);
        // Each case needs its own object, since the cache is judged on the first pass. It is
        // destroyed before the next case rewrites the settings.
        Updater updater;
        // The cut keeps the case of 100000 brackets from flooding a failure message.
        EXPECT_TRUE (waitForState (updater, state)) << cached.substring (0, 40);
        EXPECT_FALSE (updater.getStatus().userInitiated);
    }
}

TEST_F (UpdaterSchedule, FailedScheduledCheckPublishesNothingAndBacksOffThirtyMinutes)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::withStatus (503); });
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Noon on 10 June with no check stored, so the first pass finds a check due.
    const auto start = clock();

    Updater updater;
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 1; }));
    letPassesRun();
    // A failed scheduled check stays silent: the state is still idle and not failed, unlike after
    // a check the user asked for.
    EXPECT_EQ (updater.getStatus().state, Updater::idle);
    EXPECT_TRUE (readSetting ("lastUpdateCheck").isEmpty());

    // Exactly thirty minutes is still inside the back-off; one millisecond more ends it. Moving
    // the test's clock replaces the real wait.
    setClock (start + juce::RelativeTime::minutes (30));
    letPassesRun();
    EXPECT_EQ (server.requestCount(), 1);

    setClock (start + juce::RelativeTime::minutes (30) + juce::RelativeTime::milliseconds (1));
    EXPECT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 2; }));
    letPassesRun();
    EXPECT_EQ (server.requestCount(), 2);
    EXPECT_EQ (updater.getStatus().state, Updater::idle);

    // A clock set back before the failure does not keep the check silent.
    setClock (start - juce::RelativeTime::hours (1));
    EXPECT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 3; }));
}

TEST_F (UpdaterSchedule, StoredCheckTimeInTheFutureCountsAsNever)
{
    ScriptedHttpServer server (manifestOfVersion ("1.1.0", 81));
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Taken at its word, this time would put off the next check for about 300 days.
    writeSetting ("lastUpdateCheck", juce::String ((clock() + juce::RelativeTime::days (300)).toMilliseconds()));

    Updater updater;
    EXPECT_TRUE (waitForState (updater, Updater::upToDate));
    // The state alone proves little, since an updater that made no check would also be up to date.
    // The request shows that the stored time was ignored.
    EXPECT_EQ (server.requestCount(), 1);
}

TEST_F (UpdaterSchedule, UserCheckPublishesEveryOutcome)
{
    // Chooses the script's answer. 200 serves a newer release and 201 the running build; 201 is
    // only a mark here and is never sent as a status. Other values are sent as they are.
    std::atomic<int> answer { 404 };
    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&)
    {
        if (answer == 200)
            return ScriptedReply::ok (test::manifestJson ("1.2", 0, "Zarnel.sh", "https://127.0.0.1/Zarnel.sh", 0, ""));
        if (answer == 201)
            return ScriptedReply::ok (test::manifestJson ("1.1.0", 81, "Zarnel.sh", "https://127.0.0.1/Zarnel.sh", 0, ""));
        return ScriptedReply::withStatus (answer);
    });
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Keeps scheduled checks out of the way, so the three requests counted at the end are the
    // three user checks.
    writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));

    Updater updater;
    ASSERT_TRUE (waitForState (updater, Updater::upToDate));

    std::vector<Updater::State> heard;
    // Records the state found when the callback runs, which may be later than the one that caused
    // it. Quick changes can therefore be missing from the list or appear twice.
    struct Listener : juce::ChangeListener
    {
        Updater& updater;
        std::vector<Updater::State>& heard;
        Listener (Updater& u, std::vector<Updater::State>& h) : updater (u), heard (h) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            heard.push_back (updater.getStatus().state);
        }
    } listener (updater, heard);
    updater.addChangeListener (&listener);

    updater.checkNow();
    // Read without handling messages first, so checkNow itself must set this state before it
    // returns.
    EXPECT_EQ (updater.getStatus().state, Updater::checking);
    ASSERT_TRUE (waitForState (updater, Updater::failed));
    auto status = updater.getStatus();
    EXPECT_TRUE (status.userInitiated);
    EXPECT_EQ (status.error, "127.0.0.1 replied with an error (404).");
    EXPECT_TRUE (status.release.version.isEmpty());

    answer = 200;
    updater.checkNow();
    ASSERT_TRUE (waitForState (updater, Updater::available));
    status = updater.getStatus();
    EXPECT_TRUE (status.userInitiated);
    EXPECT_TRUE (status.error.isEmpty());
    EXPECT_EQ (status.release.version, "1.2");
    EXPECT_NE (readSetting ("latestRelease").indexOf ("\"1.2\""), -1);

    answer = 201;
    updater.checkNow();
    EXPECT_EQ (updater.getStatus().release.version, "1.2"); // kept while checking
    ASSERT_TRUE (waitForState (updater, Updater::upToDate));
    EXPECT_TRUE (updater.getStatus().release.version.isEmpty());

    // The result is ignored on purpose. Notifications may be merged, so fewer than six is no
    // failure; the wait only gives late ones time to arrive.
    test::runMessagesUntil ([&] { return heard.size() >= 6; }, 2000);
    // The listener is declared after the updater and destroyed before it, so it has to be taken
    // off the list first.
    updater.removeChangeListener (&listener);
    EXPECT_NE (std::find (heard.begin(), heard.end(), Updater::checking), heard.end());
    EXPECT_EQ (heard.back(), Updater::upToDate);
    EXPECT_EQ (server.requestCount(), 3);
}

TEST_F (UpdaterSchedule, CheckWhileDownloadingChangesOnlyWhoAsked)
{
    ScriptedHttpServer server (manifestOfVersion ("1.2", 0));
    useManifestAt (server.url ("/downloads/manifest.json"));
    writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));

    Updater updater;
    ASSERT_TRUE (waitForState (updater, Updater::upToDate));

    // The status is put in by hand and no download runs. The byte count and the path are only
    // marks that show whether checkNow or a later pass replaced the status.
    for (auto state : { Updater::downloading, Updater::readyToInstall })
    {
        Updater::Status status;
        status.state = state;
        status.release.version = "1.2";
        status.release.installerName = "Zarnel.sh";
        status.bytesDownloaded = 77;
        status.downloadFile = juce::File ("/nonexistent/Zarnel.sh");
        updater.setStatus (status);

        updater.checkNow();
        letPassesRun();

        const auto now = updater.getStatus();
        EXPECT_EQ (now.state, state);
        // The test never sets this field, so it must come from checkNow.
        EXPECT_TRUE (now.userInitiated);
        EXPECT_EQ (now.bytesDownloaded, 77);
        EXPECT_EQ (now.release.version, "1.2");
        EXPECT_EQ (now.downloadFile, status.downloadFile);
    }
    EXPECT_EQ (server.requestCount(), 0);
}

TEST_F (UpdaterSchedule, PassNeverOverwritesADownloadStartedMeanwhile)
{
    std::atomic<bool> release { false };
    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&)
    {
        // Holds the answer back until the test lets it go, but for about five seconds at most, so
        // a failed test cannot leave the server waiting for ever.
        for (int i = 0; i < 1000 && ! release; ++i)
            juce::Thread::sleep (5);
        return ScriptedReply::ok (test::manifestJson ("1.3", 0, "Zarnel.sh", "https://127.0.0.1/Zarnel.sh", 0, ""));
    });
    useManifestAt (server.url ("/downloads/manifest.json"));
    writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));

    Updater updater;
    ASSERT_TRUE (waitForState (updater, Updater::upToDate));
    updater.checkNow();
    // Makes sure the check is under way before the status is replaced. Otherwise checkNow's
    // request could meet a download from the start, which is the case tested above.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 1; }));

    Updater::Status downloading;
    downloading.state = Updater::downloading;
    downloading.release.version = "1.2";
    downloading.release.installerName = "Zarnel.sh";
    updater.setStatus (downloading);
    release = true;

    // The cached release shows that the pass has handled the answer. It is stored even though the
    // status is left alone, and the passes after it give a wrong status time to appear.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return readSetting ("latestRelease").contains ("1.3"); }));
    letPassesRun();
    EXPECT_EQ (updater.getStatus().state, Updater::downloading);
    EXPECT_EQ (updater.getStatus().release.version, "1.2");
}

TEST_F (UpdaterSchedule, SharedUpdaterLivesWhileHeld)
{
    writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));
    auto first = Updater::getShared();
    EXPECT_EQ (Updater::getShared(), first);
    // A weak pointer shows whether getShared keeps a reference of its own. It must not: dropping
    // the last holder destroys the updater, and the next call makes a new one.
    std::weak_ptr<Updater> watch = first;
    first.reset();
    EXPECT_TRUE (watch.expired());
    EXPECT_NE (Updater::getShared(), nullptr);
}

TEST_F (UpdaterSchedule, AnnouncesEachReleaseOnce)
{
    writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));
    Updater updater;
    ReleaseInfo release;
    release.version = "1.2";
    release.build = 90;
    EXPECT_TRUE (updater.shouldAnnounce (release));
    // The first call stored version and build as its mark, so asking is not free of effects: the
    // same release is refused the second time.
    EXPECT_FALSE (updater.shouldAnnounce (release));
    EXPECT_EQ (readSetting ("announcedVersion"), "1.2-build.90");
    // The build is part of the mark, so a new build of the same version is announced again.
    release.build = 91;
    EXPECT_TRUE (updater.shouldAnnounce (release));
}

} // namespace
} // namespace zarnel::updates
