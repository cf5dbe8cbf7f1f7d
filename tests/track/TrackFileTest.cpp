// Tests of the track file: an exported take restores its sound, chain and loop when it is loaded
// again, and track files that are missing, damaged, foreign or hostile change nothing.

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestFolders.h"
#include "tests/support/ProcessorDriving.h"
#include "tools/track/TakeExport.h"
#include "tools/track/TrackFile.h"

#include <gtest/gtest.h>

namespace
{
using zarnel::ui::restoreTrackSettings;

juce::File freshFolder (const char* name) { return zarnel::test::freshTestFolder ("track-file", name); }

// An id that isn't there gives an invalid child and an empty var, which converts to 0. A check
// against 0 therefore can't tell a missing parameter from one that is off.
juce::var paramValue (const juce::ValueTree& settings, const char* id)
{
    return settings.getChildWithProperty ("id", id)["value"];
}

/** A processor with a one-second clip in its player and a flat track sound. */
struct TrackFileFixture : public ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so every test starts flat and with editCalls
    // at 0. The range 0.1 to 0.6 occurs in none of the track files used here, which shows whether
    // a restore has touched the loop.
    void SetUp() override
    {
        processor.filePlayer.setClip (zarnel::test::makeNoiseClip (1000.0, 4));
        processor.resetTrackToFlat();
        processor.filePlayer.setLoopRange (0.1, 0.6);
    }

    /** Restores from a track file with this text beside take.wav; returns the message. */
    juce::String restoreFrom (const juce::String& text)
    {
        // Only the track file is written. No take.wav is made in this folder: the restore needs
        // just its path to find the file beside it.
        const auto audio = folder.getChildFile ("take.wav");
        zarnel::ui::trackFileFor (audio).replaceWithText (text);
        return restore (audio);
    }

    juce::String restore (const juce::File& audio)
    {
        // The callback stands in for the switch to editing the track and counts how often it is
        // asked for, so a test can see that a refused file doesn't trigger it.
        return restoreTrackSettings (processor, audio, [this] { ++editCalls; processor.setEditTarget (1); });
    }

    StrovaneAudioProcessor processor;
    juce::File folder = freshFolder ("restore");
    int editCalls = 0;
};

TEST_F (TrackFileFixture, AnExportedTakeRestoresItsSoundChainAndLoop)
{
    auto sound = processor.getTrackSettings();
    sound.setProperty ("presetName", "Crunch", nullptr);
    sound.setProperty ("fxChain", "delay,amp,reverb", nullptr);
    // A ValueTree is a handle to shared data, so setting the property on the returned child
    // changes the child inside sound.
    sound.getChildWithProperty ("id", "delayOn").setProperty ("value", 1.0, nullptr);
    processor.setTrackSettings (sound);

    const auto target = freshFolder ("export").getChildFile ("take.wav");
    juce::AudioBuffer<float> clip (processor.filePlayer.getClip()->buffer);
    juce::StringArray results;
    // The loop passed here differs from the player's 0.1 to 0.6, so the values found later can
    // only come from the written file.
    zarnel::ui::TakeExport job (clip, 1000.0, target, processor.getTrackSettings(), true, 0.25, 0.75,
                                [&] (const juce::String& result) { results.add (result); });
    job.startThread();
    ASSERT_TRUE (zarnel::test::pumpMessagesUntil ([&] { return ! results.isEmpty(); }));
    ASSERT_EQ (results[0], "");

    // A new session: the exported take is loaded and finds its track file.
    StrovaneAudioProcessor later;
    juce::String error;
    later.filePlayer.setClip (zarnel::FilePlayer::loadClip (target, error));
    ASSERT_TRUE (later.filePlayer.hasClip()) << error;
    // Starting flat makes the check of trackIsFlat below meaningful: the restore has to clear it.
    later.resetTrackToFlat();

    // Called without a callback, the restore sets the edit target to the track itself.
    EXPECT_EQ (restoreTrackSettings (later, target), "Restored Track settings from take.zarneltrack");
    EXPECT_EQ (later.editTarget.load(), 1);
    EXPECT_FALSE (later.trackIsFlat.load());

    const auto restored = later.getTrackSettings();
    EXPECT_EQ (restored["presetName"].toString(), "Crunch");
    EXPECT_EQ (restored["fxChain"].toString(), "delay,amp,reverb");
    EXPECT_EQ ((double) paramValue (restored, "delayOn"), 1.0);
    EXPECT_TRUE (later.filePlayer.looping.load());
    EXPECT_NEAR (later.filePlayer.getLoopStart(), 0.25, 1.0e-9);
    EXPECT_NEAR (later.filePlayer.getLoopEnd(), 0.75, 1.0e-9);
}

TEST_F (TrackFileFixture, UnusableTrackFilesChangeNothing)
{
    const juce::String valid = "<ZARNELTRACK looping=\"1\" loopStart=\"0.2\" loopEnd=\"0.3\"><PARAMS presetName=\"X\"/></ZARNELTRACK>";
    // Still well-formed XML: the valid document followed by a comment as long as the whole limit.
    // Its size is the only reason to refuse it.
    const juce::String huge = valid + "<!--" + juce::String::repeatedString ("x", (int) zarnel::ui::maxTrackFileBytes) + "-->";

    // The cases fail at different stages: reading, parsing, the root's name, the child's presence
    // and the child's type. Several carry a usable PARAMS or loop, so a check that is skipped
    // would show up as a change.
    const std::pair<const char*, juce::String> cases[] = {
        { "empty", "" },
        { "not XML", "a take, not a document" },
        { "cut short", "<ZARNELTRACK looping=\"1\"><PARAMS presetName=\"X\"" },
        { "foreign root", "<PARAMS presetName=\"X\"/>" },
        { "another root with a child", "<TRACK><PARAMS presetName=\"X\"/></TRACK>" },
        { "no child", "<ZARNELTRACK looping=\"1\" loopStart=\"0.2\" loopEnd=\"0.3\"/>" },
        { "a child of another type", "<ZARNELTRACK looping=\"1\"><METRONOME bpm=\"90\"/></ZARNELTRACK>" },
        { "over 4 MiB", huge },
    };

    for (const auto& [what, text] : cases)
    {
        // Taken anew for each case, so a change is blamed on the file that made it.
        const auto before = processor.getTrackSettings();
        EXPECT_EQ (restoreFrom (text), "") << what;
        EXPECT_TRUE (processor.getTrackSettings().isEquivalentTo (before)) << what;
        EXPECT_TRUE (processor.trackIsFlat.load()) << what;
        EXPECT_EQ (processor.editTarget.load(), 0) << what;
        // The count runs over the whole loop, so a single call fails this case and all later ones.
        EXPECT_EQ (editCalls, 0) << what;
        EXPECT_FALSE (processor.filePlayer.looping.load()) << what;
        EXPECT_NEAR (processor.filePlayer.getLoopStart(), 0.1, 1.0e-9) << what;
        EXPECT_NEAR (processor.filePlayer.getLoopEnd(), 0.6, 1.0e-9) << what;
    }

    // No track file at all.
    EXPECT_EQ (restore (folder.getChildFile ("other.wav")), "");
    EXPECT_TRUE (processor.trackIsFlat.load());

    // The same document under the limit is read.
    EXPECT_EQ (restoreFrom (valid), "Restored Track settings from take.zarneltrack");
    // The one accepted file raises the count from 0 to 1, which shows that the zeros above weren't
    // due to a callback that is never called.
    EXPECT_EQ (editCalls, 1);
}

TEST_F (TrackFileFixture, LoopValuesAreClampedOrderedAndNonFiniteOnesCountAsAbsent)
{
    struct Case { const char* attributes; bool looping; double start, end; };
    // A missing or unreadable start becomes 0 and a missing or non-finite end the clip's length,
    // 1.0. Values are clamped to the clip, so -4 and 99 give 0 and 1, and swapped ends are put in
    // order. Equal ends are spread to 0.05 s: with both at 0.99 the end stays and the start moves
    // back to 0.94. The word yes doesn't count as true, although JUCE's getBoolAttribute would
    // accept it.
    const Case cases[] = {
        { "looping=\"1\"", true, 0.0, 1.0 },
        { "looping=\"1\" loopStart=\"0.2\" loopEnd=\"0.5\"", true, 0.2, 0.5 },
        { "looping=\"0\" loopStart=\"0.2\" loopEnd=\"0.5\"", false, 0.2, 0.5 },
        { "looping=\"1\" loopStart=\"0.7\" loopEnd=\"0.3\"", true, 0.3, 0.7 },
        { "looping=\"1\" loopStart=\"-4\" loopEnd=\"99\"", true, 0.0, 1.0 },
        { "looping=\"1\" loopStart=\"nan\" loopEnd=\"inf\"", true, 0.0, 1.0 },
        { "looping=\"1\" loopStart=\"0.3\" loopEnd=\"-nan\"", true, 0.3, 1.0 },
        { "looping=\"1\" loopStart=\"0.99\" loopEnd=\"0.99\"", true, 0.94, 0.99 },
        { "looping=\"yes\" loopStart=\"abc\" loopEnd=\"0.5\"", false, 0.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        // Set to the opposite first, so the check passes only if the restore really writes the
        // flag.
        processor.filePlayer.looping = ! c.looping;
        EXPECT_NE (restoreFrom (juce::String ("<ZARNELTRACK ") + c.attributes + "><PARAMS/></ZARNELTRACK>"), "") << c.attributes;
        EXPECT_EQ (processor.filePlayer.looping.load(), c.looping) << c.attributes;
        EXPECT_NEAR (processor.filePlayer.getLoopStart(), c.start, 1.0e-9) << c.attributes;
        EXPECT_NEAR (processor.filePlayer.getLoopEnd(), c.end, 1.0e-9) << c.attributes;
    }
}

TEST_F (TrackFileFixture, EffectsThatMayNotStandInTheChainAndUnknownIdsAreLeftOut)
{
    // roruz, bogus and the second delay are dropped. The others keep their order, which gives
    // delay,amp,reverb.
    EXPECT_NE (restoreFrom ("<ZARNELTRACK><PARAMS fxChain=\"roruz,delay,bogus,amp,reverb,delay\"/></ZARNELTRACK>"), "");
    EXPECT_EQ (processor.getTrackSettings()["fxChain"].toString(), "delay,amp,reverb");

    // Nothing usable is left of this chain, and the result is amp alone rather than an empty
    // chain.
    EXPECT_NE (restoreFrom ("<ZARNELTRACK><PARAMS fxChain=\"roruz\"/></ZARNELTRACK>"), "");
    EXPECT_EQ (processor.getTrackSettings()["fxChain"].toString(), "amp");
}

TEST_F (TrackFileFixture, JunkValuesGiveASoundInRange)
{
    // Three kinds of junk: a value that isn't a number, one far beyond any range, and an id no
    // parameter has. None of them makes the restore fail.
    EXPECT_NE (restoreFrom ("<ZARNELTRACK><PARAMS><PARAM id=\"delayOn\" value=\"nan\"/>"
                            "<PARAM id=\"delayMix\" value=\"1e30\"/><PARAM id=\"nonsense\" value=\"3\"/></PARAMS></ZARNELTRACK>"),
              "");
    const auto restored = processor.getTrackSettings();

    // The test fixes no particular replacement value, only that each one is finite and within its
    // parameter's own range.
    for (const char* id : { "delayOn", "delayMix" })
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const double value = paramValue (restored, id);
        const auto range = processor.parameters.getParameterRange (id);
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, range.start) << id;
        EXPECT_LE (value, range.end) << id;
    }
}

TEST_F (TrackFileFixture, WithoutAClipOnlyTheSoundIsRestored)
{
    // Without a clip there is no length to clamp a loop to. The file's looping flag is passed over
    // too, while the sound is restored and the message stays the same.
    processor.filePlayer.setClip (nullptr);
    EXPECT_EQ (restoreFrom ("<ZARNELTRACK looping=\"1\"><PARAMS presetName=\"Solo\"/></ZARNELTRACK>"),
              "Restored Track settings from take.zarneltrack");
    EXPECT_EQ (processor.getTrackSettings()["presetName"].toString(), "Solo");
    EXPECT_FALSE (processor.filePlayer.looping.load());
}

} // namespace
