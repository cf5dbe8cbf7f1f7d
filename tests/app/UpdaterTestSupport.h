/*
 * Replaces the updater's surroundings for one test at a time and puts them back afterwards.
 * UpdaterFixture changes the one environment that the updater reads, including from its own
 * thread, and hands it a clock and a quit handler that refer to the fixture. Updater objects must
 * therefore be gone before TearDown, as locals of a test body are. Test and updater share settings
 * only through the file, which the helpers open anew for each access. Tests that wait for the
 * updater poll through runMessagesUntil, which also delivers its notifications.
 */
#pragma once

// What the updater's tests share: a fixed time zone, a temporary folder of their own, a clock
// the test sets, a recorded quit request, and a way to let the message thread run.

#include "app/updates/Updater.h"
#include "app/updates/UpdaterEnvironment.h"
#include "tests/app/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace juce
{
// JUCE defines this function, and declaring it here lets a test handle messages without starting
// the message loop. With true it returns false at once when nothing is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace zarnel::test
{

/** Handles waiting messages until the condition holds or the time is up; true when it held. */
template <typename Condition>
bool runMessagesUntil (Condition condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The condition is tested before the time, so one that already holds succeeds whatever the
    // limit. It is tested again only after the waiting messages have been handled.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
        juce::Thread::sleep (5);
    }
    return true;
}

inline std::string sha256Of (const std::string& bytes)
{
    return juce::SHA256 (bytes.data(), bytes.size()).toHexString().toStdString();
}

/** A manifest with this system's entry. */
inline std::string manifestJson (const juce::String& version, int build, const juce::String& installerName,
                                 const juce::String& installerUrl, juce::int64 size, const juce::String& sha256)
{
    // A plain new is enough, because juce::var counts references and takes the object over when it
    // is wrapped below.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("installer", installerName);
    entry->setProperty ("installerSize", size);
    entry->setProperty ("sha256", sha256);
    entry->setProperty ("installerUrl", installerUrl);

    auto* platforms = new juce::DynamicObject();
    platforms->setProperty ("linux", juce::var (entry));

    auto* root = new juce::DynamicObject();
    root->setProperty ("version", version);
    root->setProperty ("build", build);
    root->setProperty ("notes", "Notes");
    root->setProperty ("platforms", juce::var (platforms));
    return juce::JSON::toString (juce::var (root)).toStdString();
}

class UpdaterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes local time equal UTC, so 05:00 means the same on each machine and no daylight
        // saving shifts it.
        setenv ("TZ", "UTC", 1);
        tzset();

        temporary = juce::File ("~").getChildFile ("updater-test-" + juce::Uuid().toString());
        temporary.createDirectory();
        // JUCE takes its temporary folder from this variable on Linux, which leads downloads into
        // the folder removed by TearDown.
        setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

        std::unique_ptr<juce::PropertiesFile> settings (updates::Updater::openSettings());
        // Stored check times and a cached release from an earlier test would change what the first
        // pass does.
        settings->getFile().deleteFile();

        auto& environment = updates::updaterEnvironment();
        // Has to be copied before the first change below, or TearDown would restore test values.
        saved = environment;
        environment.loopbackHttpCountsAsSecure = true;
        environment.assetApiHost = "127.0.0.1";
        environment.passWaitMs = 30000;
        environment.clock = [this] { return juce::Time (clockMs.load()); };
        environment.requestQuit = [this]
        {
            // The time is stored before the count goes up, so a test that waits for the count
            // finds the time already there.
            quitAtMs = (juce::int64) juce::Time::getMillisecondCounter();
            ++quitCount;
        };
        setClock (juce::Time (2026, 5, 10, 12, 0, 0, 0, true));
    }

    void TearDown() override
    {
        updates::updaterEnvironment() = saved;
        unsetenv ("TMPDIR");
        temporary.deleteRecursively();
    }

    void setClock (juce::Time time) { clockMs = time.toMilliseconds(); }
    juce::Time clock() const { return juce::Time (clockMs.load()); }

    void useManifestAt (const juce::String& url) { updates::updaterEnvironment().manifestUrl = url; }

    static void writeSetting (const juce::String& key, const juce::String& value)
    {
        // Opened and closed for each write and saved at once, so an updater built next finds the
        // value in the file.
        std::unique_ptr<juce::PropertiesFile> settings (updates::Updater::openSettings());
        settings->setValue (key, value);
        settings->saveIfNeeded();
    }

    // Returns empty text for a key that is not stored, which the tests use to show that nothing
    // was written.
    static juce::String readSetting (const juce::String& key)
    {
        std::unique_ptr<juce::PropertiesFile> settings (updates::Updater::openSettings());
        return settings->getValue (key);
    }

    juce::File updatesFolder() const { return temporary.getChildFile ("Zarnel Updates"); }

    juce::File temporary;
    updates::UpdaterEnvironment saved;
    // Atomic because the updater's thread reads the clock while a test moves it.
    std::atomic<juce::int64> clockMs { 0 };
    std::atomic<int> quitCount { 0 };
    // Holds the millisecond counter and not the test's clock, so compare it only with other
    // readings of that counter.
    std::atomic<juce::int64> quitAtMs { 0 };
};

} // namespace zarnel::test
