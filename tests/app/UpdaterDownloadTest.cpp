// Downloading, verifying and starting the installer, against a scripted local server.

#include "tests/app/UpdaterTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zarnel::updates
{
namespace
{
using test::ScriptedHttpServer;
using test::ScriptedReply;

// These texts are compared whole, so a change of wording in the updater has to be made here as
// well.
const juce::String unfinished = "The download didn't finish. Check your internet connection and try again.";
const juce::String incomplete = "The downloaded file is incomplete. Please try again.";
const juce::String corrupt = "The downloaded file didn't pass its integrity check. Please try again.";
const juce::String cannotStart = "Couldn't start the download.";

// A valid shell script padded with a long comment: 22 bytes of commands, 300000 of padding and a
// newline make 300023 bytes.
const std::string installerBytes = std::string ("#!/bin/sh\necho unused\n") + std::string (300000, '#') + "\n";

// Messages can come from background threads while a test searches them, so both methods take the
// lock.
struct CapturingLogger : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }

    bool heard (const juce::String& part) const
    {
        const juce::ScopedLock sl (lock);
        for (const auto& message : messages)
            if (message.contains (part))
                return true;
        return false;
    }

    juce::CriticalSection lock;
    juce::StringArray messages;
};

// lstat looks at a link itself and not at its target. The mask drops the file type and keeps the
// permission bits; -1 stands for a path that can't be read.
int modeOf (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

class UpdaterDownload : public test::UpdaterFixture
{
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        juce::Logger::setCurrentLogger (&logger);
        // With the last check stamped as now, the first pass should end in upToDate without asking
        // for a manifest. Tests that want that request write "0" instead.
        writeSetting ("lastUpdateCheck", juce::String (clock().toMilliseconds()));
    }

    void TearDown() override
    {
        // JUCE logs this phrase when stopThread runs out of patience and kills a thread by force,
        // so each test here also fails if a thread had to be killed.
        EXPECT_FALSE (logger.heard ("killing thread"));
        // JUCE keeps only a raw pointer to the logger, which is a member of this fixture, so it
        // has to be detached before the fixture goes away.
        juce::Logger::setCurrentLogger (nullptr);
        UpdaterFixture::TearDown();
    }

    // Size and digest are taken from the given bytes, so the release is consistent and a test
    // alters just the field it is about.
    static ReleaseInfo releaseAt (const juce::String& url, const juce::String& name, const std::string& bytes)
    {
        ReleaseInfo release;
        release.version = "1.2";
        release.installer = juce::URL::createWithoutParsing (url);
        release.installerName = name;
        release.installerSize = (juce::int64) bytes.size();
        release.sha256 = test::sha256Of (bytes);
        return release;
    }

    // An updater whose first pass is over, offering the release.
    static std::unique_ptr<Updater> updaterOffering (const ReleaseInfo& release)
    {
        auto updater = std::make_unique<Updater>();
        // The first pass must be over before the status is set by hand, or its own result could
        // replace the offered release.
        EXPECT_TRUE (test::runMessagesUntil ([&] { return updater->getStatus().state == Updater::upToDate; }));
        Updater::Status status;
        status.state = Updater::available;
        status.release = release;
        updater->setStatus (status);
        return updater;
    }

    static bool waitForEnd (Updater& updater)
    {
        // Failure ends the wait too, so a broken download is reported through its state and error
        // and not as a timeout. The result is false only if neither state came within 20 seconds.
        return test::runMessagesUntil ([&]
        {
            const auto state = updater.getStatus().state;
            return state == Updater::readyToInstall || state == Updater::failed;
        }, 20000);
    }

    CapturingLogger logger;
};

TEST_F (UpdaterDownload, AssetRedirectIsFetchedFromItsLocationWithOnlyTheAgent)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest& request, const juce::String& base)
    {
        if (request.path == "/repos/assets/7")
            return ScriptedReply::redirect (302, (base + "/storage/Zarnel-1.2.sh?token=1").toStdString());
        if (request.path.startsWith ("/storage/Zarnel-1.2.sh"))
            return ScriptedReply::ok (installerBytes);
        return ScriptedReply::withStatus (404);
    });

    auto release = releaseAt (server.url ("/repos/assets/7"), "Zarnel-1.2.sh", installerBytes);
    // The digest of a release may be written in capitals; the comparison has to ignore case.
    release.sha256 = release.sha256.toUpperCase();
    auto updater = updaterOffering (release);

    updater->startDownload();
    // The state has changed by the time startDownload returns, without the message loop having
    // run. That is what lets the second press be recognised.
    EXPECT_EQ (updater->getStatus().state, Updater::downloading);
    updater->startDownload(); // a second press while it runs does nothing
    ASSERT_TRUE (waitForEnd (*updater));

    const auto status = updater->getStatus();
    ASSERT_EQ (status.state, Updater::readyToInstall) << status.error;
    EXPECT_EQ (status.bytesDownloaded, (juce::int64) installerBytes.size());
    EXPECT_EQ (status.downloadFile, updatesFolder().getChildFile ("Zarnel-1.2.sh"));
    juce::MemoryBlock saved;
    ASSERT_TRUE (status.downloadFile.loadFileAsData (saved));
    EXPECT_EQ (saved.toString().toStdString(), installerBytes);
    EXPECT_EQ (modeOf (updatesFolder()), 0700);
    // The installer is not executable yet: it stays at 0600 until launchInstaller, after which a
    // later test expects 0700.
    EXPECT_EQ (modeOf (status.downloadFile), 0600);

    const auto requests = server.requests();
    // One request to the asset address and one to the storage address. A second transfer started
    // by the second press would show up here as more.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].headers["User-Agent"], "Zarnel");
    EXPECT_EQ (requests[0].headers["Accept"], "application/octet-stream");
    EXPECT_EQ (requests[1].path, "/storage/Zarnel-1.2.sh?token=1");
    EXPECT_EQ (requests[1].headers["User-Agent"], "Zarnel");
    // The special Accept value belongs to the asset request and must not be carried over to the
    // redirect's target.
    EXPECT_FALSE (requests[1].headers["Accept"].contains ("octet-stream"));
}

TEST_F (UpdaterDownload, AssetAnsweringDirectlyIsAskedAgainForTheBytes)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (installerBytes); });
    auto updater = updaterOffering (releaseAt (server.url ("/repos/assets/7"), "Zarnel-1.2.sh", installerBytes));

    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    EXPECT_EQ (updater->getStatus().state, Updater::readyToInstall) << updater->getStatus().error;

    const auto requests = server.requests();
    // The first answer already carries the bytes, but that step serves to find a redirect. With
    // none given, the same address is asked again for the file, with the same headers.
    ASSERT_EQ (requests.size(), 2u);
    for (const auto& request : requests)
    {
        EXPECT_EQ (request.path, "/repos/assets/7");
        EXPECT_EQ (request.headers["Accept"], "application/octet-stream");
        EXPECT_EQ (request.headers["User-Agent"], "Zarnel");
    }
}

TEST_F (UpdaterDownload, PlainHttpOrAnotherHostIsOneDirectRequest)
{
    for (const bool plainHttp : { true, false })
    {
        ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (installerBytes); });
        // Each round breaks one condition of the asset step. In the first the host matches but
        // loopback HTTP doesn't count as secure; in the second it counts as secure but the host
        // differs. Either one alone must lead to a plain download.
        updaterEnvironment().loopbackHttpCountsAsSecure = ! plainHttp;
        updaterEnvironment().assetApiHost = plainHttp ? "127.0.0.1" : "api.example.invalid";

        auto updater = updaterOffering (releaseAt (server.url ("/Zarnel-1.2.sh"), "Zarnel-1.2.sh", installerBytes));
        updater->startDownload();
        ASSERT_TRUE (waitForEnd (*updater));
        EXPECT_EQ (updater->getStatus().state, Updater::readyToInstall) << updater->getStatus().error;

        const auto requests = server.requests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].headers["User-Agent"], "Zarnel");
        EXPECT_FALSE (requests[0].headers["Accept"].contains ("octet-stream"));
    }
}

TEST_F (UpdaterDownload, EveryFaultFailsWithItsMessageAndLeavesNoFile)
{
    // Sends 1000 bytes while announcing 300023, so the connection closes in the middle of the
    // body.
    auto cut = ScriptedReply::ok (installerBytes.substr (0, 1000));
    cut.announcedLength = (long long) installerBytes.size();

    struct Case
    {
        const char* what;
        ScriptedReply asset;     // the answer to the asset API address
        ScriptedReply file;      // the answer to the file's own address
        // Left empty, the release stays as releaseAt made it.
        std::function<void (ReleaseInfo&)> change;
        juce::String message;
        // How far the download got: 0 means refused before any connection, 1 that it ended at the
        // asset step, 2 that the file itself was asked for.
        int requests;
    };

    // The Location is relative, so the updater has to resolve it against the asset address to
    // reach the file.
    const auto redirectToFile = [] { return ScriptedReply::redirect (302, "/file"); };
    int deadPort = 0;
    {
        // A server that is bound, asked for its port and destroyed leaves a port on which nobody
        // listens, so a connection is refused at once and the test needn't wait for a timeout.
        ScriptedHttpServer gone ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (""); });
        deadPort = gone.port();
    }
    const auto toDeadServer = ScriptedReply::redirect (302, "http://127.0.0.1:" + std::to_string (deadPort) + "/file");

    // The message tells which check stopped the download. "size differs" expects 300024 bytes and
    // gets 300023, "longer than its size" is sent 500023, and both are incomplete. With size 0 the
    // length isn't compared, so a wrong digest gives corrupt. A missing digest gives corrupt as
    // well: it counts as a failed check and not as permission to skip it.
    const Case cases[] = {
        { "size differs", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installerSize += 1; }, incomplete, 2 },
        { "longer than its size", redirectToFile(), ScriptedReply::ok (installerBytes + std::string (200000, 'x')), {}, incomplete, 2 },
        { "digest differs", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.sha256 = test::sha256Of ("other"); }, corrupt, 2 },
        { "no digest", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.sha256 = {}; }, corrupt, 2 },
        { "no size, digest differs", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installerSize = 0; r.sha256 = test::sha256Of ("x"); }, corrupt, 2 },
        { "cut body", redirectToFile(), cut, {}, unfinished, 2 },
        { "file 404", redirectToFile(), ScriptedReply::withStatus (404), {}, unfinished, 2 },
        { "empty file", redirectToFile(), ScriptedReply::ok (""), {}, incomplete, 2 },
        { "file redirects to ftp", redirectToFile(), ScriptedReply::redirect (302, "ftp://127.0.0.1/x"), {}, unfinished, 2 },
        { "file server unreachable", toDeadServer, ScriptedReply::ok (installerBytes), {}, cannotStart, 1 },
        { "asset 302 without Location", ScriptedReply::withStatus (302), ScriptedReply::ok (installerBytes), {}, "GitHub refused the download (302).", 1 },
        { "asset 404", ScriptedReply::withStatus (404), ScriptedReply::ok (installerBytes), {}, "GitHub refused the download (404).", 1 },
        { "Location to ftp", ScriptedReply::redirect (302, "ftp://127.0.0.1/file"), ScriptedReply::ok (installerBytes), {}, cannotStart, 1 },
        { "name ends in a slash", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installerName = "dir/"; }, cannotStart, 0 },
        { "name is a dot", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installerName = "a/."; }, cannotStart, 0 },
        { "name is two dots", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installerName = ".."; }, cannotStart, 0 },
        { "file URL", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installer = juce::URL::createWithoutParsing ("file:///etc/passwd"); }, cannotStart, 0 },
        { "ftp URL", redirectToFile(), ScriptedReply::ok (installerBytes), [] (ReleaseInfo& r) { r.installer = juce::URL::createWithoutParsing ("ftp://127.0.0.1/x"); }, cannotStart, 0 },
    };

    for (const auto& c : cases)
    {
        // The script refers to the current case, which outlives this server because both belong to
        // the same round of the loop.
        ScriptedHttpServer server ([&] (const test::RecordedRequest& request, const juce::String&)
        {
            return request.path == "/asset" ? c.asset : c.file;
        });

        auto release = releaseAt (server.url ("/asset"), "Zarnel-1.2.sh", installerBytes);
        // Calling an empty std::function throws, so cases without a change are skipped.
        if (c.change)
            c.change (release);
        auto updater = updaterOffering (release);

        updater->startDownload();
        ASSERT_TRUE (waitForEnd (*updater)) << c.what;
        const auto status = updater->getStatus();
        EXPECT_EQ (status.state, Updater::failed) << c.what;
        EXPECT_EQ (status.error, c.message) << c.what;
        // The release stays in the failed status, so that a retry has something to download.
        EXPECT_EQ (status.release.version, "1.2") << c.what;
        EXPECT_EQ (server.requestCount(), c.requests) << c.what;
        // Neither a partial nor a rejected file may remain. A folder that was never created passes
        // too, as it has no children.
        EXPECT_TRUE (updatesFolder().findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty()) << c.what;
        EXPECT_EQ (quitCount.load(), 0);
    }
}

TEST_F (UpdaterDownload, WithoutASizeTheDigestAloneDecidesAndOnlyTheLastNamePartCounts)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (installerBytes); });
    // Both kinds of separator are cut, so "../../elsewhere\Zarnel-1.2.sh" becomes "Zarnel-1.2.sh"
    // and the name can't lead out of the updates folder.
    auto release = releaseAt (server.url ("/asset"), "../../elsewhere\\Zarnel-1.2.sh", installerBytes);
    // Zero means that the size is unknown, not that an empty file is expected.
    release.installerSize = 0;
    auto updater = updaterOffering (release);

    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    const auto status = updater->getStatus();
    EXPECT_EQ (status.state, Updater::readyToInstall) << status.error;
    EXPECT_EQ (status.bytesDownloaded, (juce::int64) installerBytes.size());
    EXPECT_EQ (status.downloadFile, updatesFolder().getChildFile ("Zarnel-1.2.sh"));
    EXPECT_TRUE (status.downloadFile.existsAsFile());
}

TEST_F (UpdaterDownload, UnreachableAssetHostFailsWithItsMessage)
{
    int freePort = 0;
    {
        ScriptedHttpServer gone ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (""); });
        freePort = gone.port();
    }
    auto updater = updaterOffering (releaseAt ("http://127.0.0.1:" + juce::String (freePort) + "/asset", "Zarnel.sh", installerBytes));
    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    // The asset host can't be reached at all here. A dead server behind the redirect gives another
    // message, as the table of faults shows.
    EXPECT_EQ (updater->getStatus().error, "Couldn't reach GitHub. Check your internet connection and try again.");

    // "Try Again" downloads the same release again.
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (installerBytes); });
    Updater::Status status = updater->getStatus();
    // The new server has a port of its own, so only the address is replaced. The state is still
    // failed, and startDownload has to accept that as a starting point.
    status.release.installer = juce::URL::createWithoutParsing (server.url ("/asset"));
    updater->setStatus (status);
    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    EXPECT_EQ (updater->getStatus().state, Updater::readyToInstall);
}

TEST_F (UpdaterDownload, DownloadFolderMustBeARealFolderOfTheUser)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (installerBytes); });
    const auto release = releaseAt (server.url ("/asset"), "Zarnel-1.2.sh", installerBytes);

    // A link in the folder's place.
    const auto elsewhere = temporary.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    // The link leads to a real, writable folder, so a check that merely asks whether a folder
    // exists there would pass and the installer would land in elsewhere.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), updatesFolder().getFullPathName().toRawUTF8()), 0);
    {
        auto updater = updaterOffering (release);
        updater->startDownload();
        // The refusal is visible as soon as startDownload returns, with no message loop run in
        // between.
        EXPECT_EQ (updater->getStatus().state, Updater::failed);
        EXPECT_EQ (updater->getStatus().error, cannotStart);
        // Gives a transfer that was started in spite of the failure time to reach the server
        // before the count is read.
        juce::Thread::sleep (200);
        EXPECT_EQ (server.requestCount(), 0);
        EXPECT_TRUE (elsewhere.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    }
    ::unlink (updatesFolder().getFullPathName().toRawUTF8());

    // A folder open to others is closed; a link in the file's place is replaced, its target kept.
    updatesFolder().createDirectory();
    ::chmod (updatesFolder().getFullPathName().toRawUTF8(), 0777);
    const auto victim = elsewhere.getChildFile ("victim.txt");
    victim.replaceWithText ("keep me");
    // Opening the file for writing through this link would overwrite victim.txt. The updater has
    // to remove the link first and create a file of its own.
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), updatesFolder().getChildFile ("Zarnel-1.2.sh").getFullPathName().toRawUTF8()), 0);

    auto updater = updaterOffering (release);
    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    EXPECT_EQ (updater->getStatus().state, Updater::readyToInstall) << updater->getStatus().error;
    // The folder was set to 0777 above; an existing folder must be narrowed, not just a new one
    // created with the right mode.
    EXPECT_EQ (modeOf (updatesFolder()), 0700);
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_FALSE (updatesFolder().getChildFile ("Zarnel-1.2.sh").isSymbolicLink());
}

TEST_F (UpdaterDownload, CancelBeforeThePassStartsNothing)
{
    // Declared before the server because the script reads it on the server's thread, which is
    // joined only when the server is destroyed.
    std::atomic<bool> letManifestGo { false };
    ScriptedHttpServer server ([&] (const test::RecordedRequest& request, const juce::String&)
    {
        if (request.path == "/downloads/manifest.json")
        {
            // Gives up after about 5 seconds (1000 waits of 5 ms), so a failed assertion that
            // leaves the flag unset can't block the server's destructor for good.
            for (int i = 0; i < 1000 && ! letManifestGo; ++i)
                juce::Thread::sleep (5);
            return ScriptedReply::withStatus (500);
        }
        return ScriptedReply::ok (installerBytes);
    });
    useManifestAt (server.url ("/downloads/manifest.json"));
    // Makes the check due, so that the updater's first pass asks for the manifest and gets stuck
    // there.
    writeSetting ("lastUpdateCheck", "0");

    Updater updater;
    // The request is counted before its script runs, so a count of 1 means that the pass is now
    // waiting for the answer.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 1; }));

    Updater::Status status;
    status.state = Updater::available;
    status.release = releaseAt (server.url ("/asset"), "Zarnel-1.2.sh", installerBytes);
    updater.setStatus (status);
    // Start and cancel both happen while the pass is held in the manifest request. When it goes
    // on, it must find no download left to do.
    updater.startDownload();
    updater.cancelDownload();
    letManifestGo = true;

    juce::Thread::sleep (500);
    // The one request is the manifest's; the asset address was not asked.
    EXPECT_EQ (server.requestCount(), 1);
    // The manifest's answer of 500 arrives after the cancel and must not replace the offered
    // release either.
    EXPECT_EQ (updater.getStatus().state, Updater::available);
    EXPECT_EQ (updater.getStatus().bytesDownloaded, 0);
    EXPECT_FALSE (updatesFolder().getChildFile ("Zarnel-1.2.sh").exists());
}

TEST_F (UpdaterDownload, HungServerIsCancelledAndLeftQuickly)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest& request, const juce::String&)
    {
        return request.path == "/asset" ? ScriptedReply::redirect (302, "/file") : ScriptedReply::hanging();
    });
    auto updater = updaterOffering (releaseAt (server.url ("/asset"), "Zarnel-1.2.sh", installerBytes));

    updater->startDownload();
    // The first request is the redirect and the second is the file, which is never answered, so
    // the transfer now hangs.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 2; }));
    juce::Thread::sleep (200);
    EXPECT_TRUE (updatesFolder().getChildFile ("Zarnel-1.2.sh").existsAsFile());

    auto started = juce::Time::getMillisecondCounter();
    updater->cancelDownload();
    // The subtraction is unsigned, so it stays right even if the millisecond counter wraps in
    // between. The bound allows for a blocked network call to be given up, but not for a full wait
    // on the server.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
    EXPECT_EQ (updater->getStatus().state, Updater::available);
    EXPECT_FALSE (updatesFolder().getChildFile ("Zarnel-1.2.sh").exists());

    // A late end of the cancelled transfer changes nothing.
    updater->finished (nullptr, true);
    juce::Thread::sleep (300);
    EXPECT_EQ (updater->getStatus().state, Updater::available);
    EXPECT_FALSE (updatesFolder().getChildFile ("Zarnel-1.2.sh").exists());

    // Going away in the middle of a hung download.
    updater->startDownload();
    // Two requests came from the cancelled download and two from this one, which also shows that a
    // cancelled download can be started again.
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 4; }));
    started = juce::Time::getMillisecondCounter();
    // The destructor has to end the hung transfer and delete the partial file itself, as nobody
    // cancels first.
    updater.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
    EXPECT_FALSE (updatesFolder().getChildFile ("Zarnel-1.2.sh").exists());
}

TEST_F (UpdaterDownload, HungManifestServerIsLeftQuickly)
{
    ScriptedHttpServer server ([] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::hanging(); });
    useManifestAt (server.url ("/downloads/manifest.json"));
    writeSetting ("lastUpdateCheck", "0");

    auto updater = std::make_unique<Updater>();
    ASSERT_TRUE (test::runMessagesUntil ([&] { return server.requestCount() == 1; }));
    // Lets the request settle into its wait for an answer, so that the destructor meets a blocked
    // read.
    juce::Thread::sleep (200);

    const auto started = juce::Time::getMillisecondCounter();
    updater.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 6000u);
    // A check that got no answer isn't recorded as done, so it is still due at the next start.
    EXPECT_TRUE (readSetting ("lastUpdateCheck") == "0");
}

TEST_F (UpdaterDownload, VerifiedInstallerStartsAloneAndTheProgramQuitsHalfASecondLater)
{
    const auto marker = temporary.getChildFile ("arguments.txt");
    // The script writes its number of arguments, so "0" in the marker proves both that it ran and
    // that it was given none.
    const auto script = "#!/bin/sh\necho \"$#\" > '" + marker.getFullPathName().toStdString() + "'\n";
    // If the path went through a shell without quoting, the substitutions and the semicolon in
    // this name would run touch and leave files behind. The name has to reach the system as plain
    // text.
    const juce::String name = "Zarnel Setup $(touch pwned); touch pwned2 `touch pwned3`.sh";

    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (script); });
    updaterEnvironment().assetApiHost = "api.example.invalid";
    auto updater = updaterOffering (releaseAt (server.url ("/Zarnel.sh"), name, script));

    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    // A planted file would be created relative to the working directory, so that is moved to a
    // folder the test can inspect and that is cleared with it.
    temporary.setAsCurrentWorkingDirectory();

    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    ASSERT_EQ (updater->getStatus().state, Updater::readyToInstall) << updater->getStatus().error;

    const auto launchedAt = (juce::int64) juce::Time::getMillisecondCounter();
    EXPECT_TRUE (updater->launchInstaller());
    EXPECT_TRUE (test::runMessagesUntil ([&] { return quitCount.load() == 1; }));
    // The program should quit after 500 ms; 450 leaves room for clock and timer rounding, while an
    // immediate quit still fails.
    EXPECT_GE (quitAtMs.load() - launchedAt, 450);
    EXPECT_LT (quitAtMs.load() - launchedAt, 3000);

    // Another process writes the marker, so its content is waited for. The working directory is
    // put back only afterwards, when the script has had its chance to run in it.
    EXPECT_TRUE (test::runMessagesUntil ([&] { return marker.loadFileAsString().trim() == "0"; }));
    previousFolder.setAsCurrentWorkingDirectory();

    EXPECT_EQ (updater->getStatus().state, Updater::readyToInstall);
    // launchInstaller adds the execute permission, for the owner alone.
    EXPECT_EQ (modeOf (updater->getStatus().downloadFile), 0700);
    for (const char* planted : { "pwned", "pwned2", "pwned3" })
    {
        EXPECT_FALSE (temporary.getChildFile (planted).exists()) << planted;
        EXPECT_FALSE (updatesFolder().getChildFile (planted).exists()) << planted;
    }
}

TEST_F (UpdaterDownload, InstallerThatCannotStartFailsWithItsPathAndNoQuit)
{
    // Size and digest match, so the download succeeds. With neither a #! line nor a program
    // format, the system refuses to execute the file.
    const std::string notAProgram = "this is not a program\n";
    ScriptedHttpServer server ([&] (const test::RecordedRequest&, const juce::String&) { return ScriptedReply::ok (notAProgram); });
    updaterEnvironment().assetApiHost = "api.example.invalid";
    auto updater = updaterOffering (releaseAt (server.url ("/Zarnel.bin"), "Zarnel.bin", notAProgram));

    updater->startDownload();
    ASSERT_TRUE (waitForEnd (*updater));
    ASSERT_EQ (updater->getStatus().state, Updater::readyToInstall);

    EXPECT_FALSE (updater->launchInstaller());
    const auto status = updater->getStatus();
    EXPECT_EQ (status.state, Updater::failed);
    EXPECT_EQ (status.error, "Couldn't start the installer. You can run it yourself from " + status.downloadFile.getFullPathName());
    // Unlike a failed download, this keeps the file, because the message sends the user to it.
    EXPECT_TRUE (status.downloadFile.existsAsFile());
    EXPECT_EQ (status.release.version, "1.2");

    // The condition is never true, so this simply runs the message loop for 800 ms, longer than
    // the half second after which a quit would come.
    test::runMessagesUntil ([] { return false; }, 800);
    EXPECT_EQ (quitCount.load(), 0);
    EXPECT_FALSE (updater->launchInstaller()); // only from readyToInstall
}

} // namespace
} // namespace zarnel::updates
