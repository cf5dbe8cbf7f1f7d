/*
 * Exercises the settings files on disk and the choice of run kind from the command line. The
 * settings tests write an older file and sometimes a user file, let the set-up copy what the user
 * file lacks, then reread both to see what was copied, saved or left alone. They share one real
 * folder under the process's home directory, which is deleted before and after each of them, so
 * whatever lies there is lost and two such tests must not run at once in the same home. The
 * command line test needs no files.
 */
#include "app/AppSettings.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using zarnel::app::migrateSettings;

// These paths are spelled out here instead of being read from the options, so a change of folder
// or file name in the options makes the first test fail.
juce::File settingsFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Zarnel"); }
juce::File userFileOnDisk() { return settingsFolder().getChildFile ("Zarnel App.settings"); }
juce::File olderFileOnDisk() { return settingsFolder().getChildFile ("Zarnel.settings"); }

struct SettingsFiles : ::testing::Test
{
    // Also wiped beforehand, since a run that was killed never reaches TearDown and leaves its
    // files behind.
    void SetUp() override { settingsFolder().deleteRecursively(); }
    void TearDown() override { settingsFolder().deleteRecursively(); }

    // A failed ASSERT in here leaves this helper but not the calling test, which then goes on
    // without its older file.
    static void writeOlder (const juce::StringPairArray& values)
    {
        juce::PropertiesFile older (zarnel::app::olderSettingsOptions());

        for (const auto& key : values.getAllKeys())
            older.setValue (key, values[key]);

        ASSERT_TRUE (older.saveIfNeeded());
    }
};
} // namespace

TEST_F (SettingsFiles, BothFilesLieInTheUsersSettingsFolder)
{
    EXPECT_EQ (juce::PropertiesFile (zarnel::app::appSettingsOptions()).getFile(), userFileOnDisk());
    EXPECT_EQ (juce::PropertiesFile (zarnel::app::olderSettingsOptions()).getFile(), olderFileOnDisk());
}

TEST_F (SettingsFiles, CopiesOnlyTheKeysTheUserFileLacks)
{
    writeOlder ({});
    juce::StringPairArray older;
    older.set ("filterState", "OLDSTATE");
    older.set ("windowX", "120");
    older.set ("windowY", "80");
    older.set ("audioSetup", "<DEVICESETUP/>");
    older.set ("shouldMuteInput", "0");
    older.set ("lastStateFile", "/somewhere/state.bin");
    older.set ("announcedVersion", "1.0.0-build.70");
    writeOlder (older);
    // Taken before the set-up runs, to show at the end that migration reads the older file without
    // rewriting it.
    const auto olderBytes = olderFileOnDisk().loadFileAsString();

    {
        // The block closes this object before the set-up opens the same file, so no second copy of
        // the values can be saved over the migrated ones.
        juce::PropertiesFile user (zarnel::app::appSettingsOptions());
        user.setValue ("windowX", "900"); // already there: never overwritten
        user.saveIfNeeded();
    }

    juce::ApplicationProperties settings;
    zarnel::app::setUpAppSettings (settings);
    auto* user = settings.getUserSettings();
    ASSERT_NE (user, nullptr);

    EXPECT_EQ (user->getValue ("filterState"), "OLDSTATE");
    // The older file says 120; the user's own 900 wins, while windowY, absent from the user file,
    // is taken over as 80.
    EXPECT_EQ (user->getValue ("windowX"), "900");
    EXPECT_EQ (user->getValue ("windowY"), "80");
    EXPECT_EQ (user->getValue ("audioSetup"), "<DEVICESETUP/>");
    EXPECT_EQ (user->getValue ("shouldMuteInput"), "0");
    // These two keys are in the older file but not among those that migrate, so they stay behind.
    EXPECT_FALSE (user->containsKey ("lastStateFile"));
    EXPECT_FALSE (user->containsKey ("announcedVersion"));

    // Saved at once, and the older file is left as it was.
    const juce::PropertiesFile reread (zarnel::app::appSettingsOptions());
    // settings is still open at this point, so the value can be on disk only because the set-up
    // saved it, not because closing did.
    EXPECT_EQ (reread.getValue ("filterState"), "OLDSTATE");
    EXPECT_EQ (olderFileOnDisk().loadFileAsString(), olderBytes);
}

TEST_F (SettingsFiles, NothingIsWrittenWhenNothingIsCopied)
{
    // The older file holds nothing but a key that does not migrate, so no user file may come into
    // being.
    juce::StringPairArray older;
    older.set ("lastStateFile", "/somewhere/state.bin");
    writeOlder (older);

    juce::ApplicationProperties settings;
    zarnel::app::setUpAppSettings (settings);
    EXPECT_FALSE (userFileOnDisk().exists());

    // A user file that has every key already stays byte for byte.
    juce::StringPairArray full;
    juce::PropertiesFile user (zarnel::app::appSettingsOptions());

    // Runs over the real key list, so a key added to it is covered here without further change.
    for (const auto& key : zarnel::app::migratedKeys())
    {
        user.setValue (key, "mine");
        full.set (key, "theirs");
    }

    user.saveIfNeeded();
    writeOlder (full);
    const auto before = userFileOnDisk().getLastModificationTime();
    const juce::PropertiesFile olderFile (zarnel::app::olderSettingsOptions());
    // False means that nothing was copied. The object must not be marked as changed either, or its
    // destructor would write the file again.
    EXPECT_FALSE (migrateSettings (user, olderFile));
    EXPECT_FALSE (user.needsToBeSaved());
    EXPECT_EQ (userFileOnDisk().getLastModificationTime(), before);
    EXPECT_EQ (user.getValue ("filterState"), "mine");
}

TEST_F (SettingsFiles, UnreadableFilesCountAsEmpty)
{
    // nullptr stands for both files missing. The third text is a settings file cut off in the
    // middle of a value, whose partial AB must not turn up as a setting.
    const char* contents[] = { nullptr, "", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"filterState\" val=\"AB",
                               "this is not xml at all", "\xff\xfe\x00garbage" };

    for (const auto* text : contents)
    {
        SCOPED_TRACE (text == nullptr ? "missing" : text);
        settingsFolder().deleteRecursively();
        settingsFolder().createDirectory();

        if (text != nullptr)
        {
            // Both files get the same text, so neither the older nor the user side has a readable
            // value to offer.
            ASSERT_TRUE (olderFileOnDisk().replaceWithText (text));
            ASSERT_TRUE (userFileOnDisk().replaceWithText (text));
        }

        const auto olderBefore = olderFileOnDisk().exists() ? olderFileOnDisk().loadFileAsString() : juce::String();
        juce::ApplicationProperties settings;
        zarnel::app::setUpAppSettings (settings);
        ASSERT_NE (settings.getUserSettings(), nullptr);
        EXPECT_TRUE (settings.getUserSettings()->getAllProperties().size() == 0);
        // Closing saves pending changes, so a write that was put off until then is caught by the
        // checks that follow.
        settings.closeFiles();

        EXPECT_EQ (olderFileOnDisk().exists(), text != nullptr);
        if (text != nullptr)
            EXPECT_EQ (olderFileOnDisk().loadFileAsString(), olderBefore);
    }
}

TEST (CommandLine, OptionsAreFoundAnywhereAndListenWins)
{
    using zarnel::app::RunKind;

    // Options match as plain substrings with case respected: --update-listener and
    // x--background-updates count, --UPDATE-LISTEN does not. Listen wins in either order. The last
    // row puts the option behind 70000 characters, so a search that stopped at 64 KiB would miss
    // it.
    const struct
    {
        juce::String line;
        RunKind expected;
    } cases[] = {
        { "", RunKind::normal },
        { "--update-listen", RunKind::quitAtOnce },
        { "--background-update", RunKind::backgroundCheck },
        { "--background-update --update-listen", RunKind::quitAtOnce },
        { "--update-listen --background-update", RunKind::quitAtOnce },
        { "--update-listener", RunKind::quitAtOnce },
        { "x--background-updates", RunKind::backgroundCheck },
        { "--UPDATE-LISTEN", RunKind::normal },
        { "--update listen", RunKind::normal },
        { "song.wav", RunKind::normal },
        { juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 --background-update \xe2\x80\x94"), RunKind::backgroundCheck },
        { juce::String::repeatedString ("x", 70000), RunKind::normal },
        { juce::String::repeatedString ("x", 70000) + "--update-listen", RunKind::quitAtOnce },
    };

    // The message shows 60 characters at most, as two of the lines are 70000 or longer.
    for (const auto& c : cases)
        EXPECT_EQ (zarnel::app::chooseRunKind (c.line), c.expected) << c.line.substring (0, 60);
}
