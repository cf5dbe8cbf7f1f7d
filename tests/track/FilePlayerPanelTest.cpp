// Tests of the track player panel inside the editor: loads (newest wins, restored or flat
// track), the REC, play and space-bar rules, the time and speed texts, the layout, the loop bar,
// the waveform's level scale, the chip and dropped files; and the pictures of the chip and panel.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TrackClips.h"
#include "tests/support/UiTestSupport.h"
#include "tools/track/TakeExport.h"
#include "tools/track/TrackFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
using Panel = FilePlayerPanel;

// Each test passes a folder name of its own. That matters because a track file lying beside a clip
// changes what a load does, so tests must not see each other's files.
juce::File freshFolder (const char* name) { return freshTestFolder ("track-panel", name); }

/** Writes a mono 16-bit WAV of a quiet tone; true when written. */
bool writeWav (const juce::File& file, double seconds, double rate = 44100.0)
{
    juce::WavAudioFormat wav;
    // The sample count is cut to a whole number: 0.25 seconds at 44100 Hz give 11025 samples.
    return writeAudioFile (wav, file, sineChannels ({ 0.5f }, rate, (int) (seconds * rate)), rate, 16);
}

/** The amp designer's editor with its track player panel. */
struct TrackPanel : public ::testing::Test
{
    // The holder's editor is built on the processor, so product has to be initialised first. The
    // initialiser follows the order in which the members are declared.
    TrackPanel() : product ("strovane"), holder (*product.processor)
    {
        // The callback already set on the panel is kept and called from the counting one, so tests
        // can count the calls without cutting off the code that listens to them.
        auto relay = panel().onEditTargetChanged;
        panel().onEditTargetChanged = [this, relay]
        {
            ++editTargetCalls;
            if (relay)
                relay();
        };
    }

    StrovaneAudioProcessor& processor() { return *product.processor; }
    zarnel::FilePlayer& player() { return processor().filePlayer; }
    // The editor and everything reached through it, including panel() and toast(), exist only
    // while the holder has an editor. After holder.editor.reset() a test may use just the
    // processor and the player.
    StrovaneAudioProcessorEditor& editor() { return *dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get()); }
    Panel& panel() { return *editor().getFilePlayerPanel(); }
    juce::String toast() { return panel().getToast().getMessage(); }

    /** Loads files through the panel and waits until every load has reported back. */
    void loadAndWait (std::initializer_list<juce::File> files)
    {
        // All loads are started before any message is pumped, so no result can be delivered
        // between two requests. With an empty list the function just waits for loads that are
        // already running.
        for (const auto& file : files)
            panel().loadFile (file);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getClipLoader().getLoadsInFlight() == 0; }));
    }

    /** A button click as the message loop delivers it. */
    void click (juce::Button& button)
    {
        // triggerClick posts a message instead of calling the handler, so the effect shows after
        // the loop has run. A button that is disabled at that moment ignores the click, which some
        // tests rely on.
        button.triggerClick();
        pumpMessagesFor (20);
    }

    // Declared before the holder so that it is destroyed after it: the editor must go before the
    // processor it refers to.
    ProductProcessor product;
    EditorHolder holder;
    int editTargetCalls = 0;
};

//==============================================================================
TEST (TrackPanelTexts, TimeReadsMinutesSecondsAndTenths)
{
    // Tenths are cut off, not rounded, so 59.95 reads 0:59.9 and does not jump ahead to 1:00.0.
    // Seconds are padded to two digits, while minutes take as many as they need.
    const struct { double seconds; const char* text; } cases[] {
        { 65.37, "1:05.3" }, { 0.0, "0:00.0" }, { 9.99, "0:09.9" }, { 59.95, "0:59.9" },
        { 60.0, "1:00.0" }, { 599.99, "9:59.9" }, { 600.0, "10:00.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Panel::formatTime (c.seconds), c.text) << c.seconds;
}

TEST_F (TrackPanel, SpeedBoxTextsAndTheSpeedItSets)
{
    auto& box = panel().speedBox;
    const juce::StringArray expected { "0.5x", "0.75x", "1x", "1.25x", "1.5x", "2x" };
    ASSERT_EQ (box.getNumItems(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (box.getItemText (i), expected[i]);
        // Item ids start at 1 because JUCE's ComboBox uses 0 for no selection.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.getText(), "1x");

    // Id 5 is the item at index 4, 1.5x. The synchronous notification runs the box's handler
    // before the next line reads the speed.
    box.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (player().speed.load(), 1.5f);
}

TEST (TrackPanelTexts, SpeedBoxOpensOnTheMatchingSpeedElseOnOne)
{
    // 0.5004 is near enough to 0.5 to match. 0.8 lies close to 0.75 but matches nothing, and 3.0
    // is outside the list, so both fall back to 1x.
    for (const auto& [speed, text] : { std::pair<float, const char*> { 1.25f, "1.25x" }, { 0.5004f, "0.5x" },
                                       { 0.8f, "1x" }, { 3.0f, "1x" } })
    {
        ProductProcessor product ("strovane");
        // The speed is set before the panel is built, since the text under test is the one the box
        // opens with.
        product.processor->filePlayer.speed = speed;
        Panel panel (*product.processor);
        EXPECT_EQ (panel.speedBox.getText(), text) << speed;
    }
}

//==============================================================================
TEST_F (TrackPanel, RowLayoutAtTheEditorsWidth)
{
    panel().setExpanded (true);
    // The panel sits below 620 px of editor, so the open editor is 620 + 168 = 788 px high.
    ASSERT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 620, 1180, 168));
    const auto& p = panel();

    // Row one is filled from both sides with a margin of 14 and gaps of 6: 14 + 78 + 6 = 98 starts
    // REC on the left, and 1094 + 72 = 1166 = 1180 - 14 ends the speed box on the right. The time
    // area takes what remains between the two groups.
    EXPECT_EQ (p.importButton.getBounds(), juce::Rectangle<int> (14, 8, 78, 26));
    EXPECT_EQ (p.recButton.getBounds(), juce::Rectangle<int> (98, 8, 52, 26));
    EXPECT_EQ (p.exportButton.getBounds(), juce::Rectangle<int> (156, 8, 118, 26));
    EXPECT_EQ (p.speedBox.getBounds(), juce::Rectangle<int> (1094, 8, 72, 26));
    EXPECT_EQ (p.loopButton.getBounds(), juce::Rectangle<int> (1026, 8, 62, 26));
    EXPECT_EQ (p.countInBox.getBounds(), juce::Rectangle<int> (912, 8, 108, 26));
    EXPECT_EQ (p.getTimeArea(), juce::Rectangle<int> (284, 8, 616, 26));
    EXPECT_EQ (p.outputSettingsButton.getBounds(), juce::Rectangle<int> (14, 40, 136, 26));
    EXPECT_EQ (p.trackSettingsButton.getBounds(), juce::Rectangle<int> (154, 40, 128, 26));
    // The label starts 10 px after the track button, which ends at 154 + 128 = 282, and runs to
    // the right margin: 292 + 874 = 1166. The loop bar test below splits this same stretch.
    EXPECT_EQ (p.statusLabel.getBounds(), juce::Rectangle<int> (292, 40, 874, 26));
    EXPECT_EQ (panel().getWaveform().getBounds(), juce::Rectangle<int> (14, 72, 1152, 88));
    EXPECT_FALSE (panel().getLoopRange().isVisible());
}

TEST_F (TrackPanel, LoopBarTakesHalfOfRowTwoButAtLeast240)
{
    player().setClip (makeStrummedClip (4.0));
    panel().setExpanded (true);
    // The bar becomes visible through the button's handler, which also turns on the player's
    // looping; the two asserts after it check both sides.
    click (panel().loopButton);
    ASSERT_TRUE (player().looping.load());
    ASSERT_TRUE (panel().getLoopRange().isVisible());

    // Row two has 874 px after the two buttons: the bar takes half, the label the rest but 8.
    EXPECT_EQ (panel().getLoopRange().getBounds(), juce::Rectangle<int> (729, 40, 437, 26));
    EXPECT_EQ (panel().statusLabel.getBounds(), juce::Rectangle<int> (292, 40, 429, 26));

    // The right margin stays at 14 px, so at a width of 700 the row ends at 686 and has 686 - 292
    // = 394 px left. Half would be 197, so the minimum of 240 applies: the bar starts at 446 and
    // the label keeps 394 - 240 - 8 = 146. The other rows check that the widths stop at zero.
    const struct { int width; juce::Rectangle<int> bar, label; } cases[] {
        { 700, { 446, 40, 240, 26 }, { 292, 40, 146, 26 } },  // 394 left: 240 is more than half
        { 400, { 292, 40, 94, 26 }, { 292, 40, 0, 26 } },     // 94 left, less than 240: all of it
        { 200, { 186, 40, 0, 26 }, { 186, 40, 0, 26 } },      // nothing left: nothing negative
    };
    for (const auto& c : cases)
    {
        // setSize lays the panel out at once, so the bounds can be read without pumping messages.
        panel().setSize (c.width, 168);
        EXPECT_EQ (panel().getLoopRange().getBounds(), c.bar) << c.width;
        EXPECT_EQ (panel().statusLabel.getBounds(), c.label) << c.width;
        EXPECT_GE (panel().getWaveform().getWidth(), 0);
    }

    click (panel().loopButton);
    EXPECT_FALSE (panel().getLoopRange().isVisible());
}

//==============================================================================
TEST (TrackLoopBar, HandlesAndTheWholeRange)
{
    Panel::LoopRange bar;
    bar.setSize (400, 26); // usable 384 px from x = 8
    bar.length = 10.0;
    bar.start = 2.0;
    bar.end = 5.0;
    std::vector<std::pair<double, double>> changes;
    bar.onChange = [&] (double s, double e) { changes.emplace_back (s, e); };
    MouseDriver mouse (bar);
    // Turns a time into a point at half the bar's height. One second is 384 / 10 = 38.4 px here.
    const auto at = [&] (double seconds) { return juce::Point<float> (bar.timeToX (seconds), 13.0f); };

    // Times are kept inside the usable strip: 20 seconds on a 10-second bar land on its right end.
    // In the other direction x = 200 is (200 - 8) / 384 × 10 = 5 seconds, and x = 0, left of the
    // strip, gives 0.
    EXPECT_FLOAT_EQ (bar.timeToX (0.0), 8.0f);
    EXPECT_FLOAT_EQ (bar.timeToX (10.0), 392.0f);
    EXPECT_FLOAT_EQ (bar.timeToX (20.0), 392.0f);
    EXPECT_NEAR (bar.xToTime (200.0f), 5.0, 1e-4);
    EXPECT_EQ (bar.xToTime (0.0f), 0.0);

    // The start handle dragged past the end stops 0.05 s before it.
    mouse.down (at (2.0));
    // The drag mode is chosen on mouse down and kept until mouse up: 0 for no drag, 1 for the
    // start handle, 2 for the end handle and 3 for the whole range.
    EXPECT_EQ (bar.dragMode, 1);
    mouse.drag (at (8.0));
    EXPECT_NEAR (bar.start, 4.95, 1e-4);
    mouse.up (at (8.0));
    EXPECT_EQ (bar.dragMode, 0);

    // The end handle dragged before the start stays 0.05 s after it.
    bar.start = 2.0;
    mouse.down (at (5.0));
    EXPECT_EQ (bar.dragMode, 2);
    mouse.drag (at (1.0));
    EXPECT_NEAR (bar.end, 2.05, 1e-4);
    mouse.up (at (1.0));

    // The middle moves the whole range, which stops at either end keeping its width.
    bar.start = 2.0;
    bar.end = 5.0;
    mouse.down (at (3.5));
    EXPECT_EQ (bar.dragMode, 3);
    // Moving from 3.5 to 9.9 would shift the range by 6.4 seconds to 8.4..11.4. The end stops at
    // 10, so the start stops at 7 and the width of 3 seconds is kept.
    mouse.drag (at (9.9));
    EXPECT_NEAR (bar.start, 7.0, 1e-4);
    EXPECT_NEAR (bar.end, 10.0, 1e-4);
    mouse.drag ({ -50.0f, 13.0f });
    EXPECT_NEAR (bar.start, 0.0, 1e-4);
    EXPECT_NEAR (bar.end, 3.0, 1e-4);
    mouse.up ({ 0.0f, 13.0f });

    // Outside the range and away from both handles: the nearer handle, the end on a tie.
    bar.start = 4.0;
    bar.end = 6.0;
    // 9.0 is 3 seconds from the end and 5 from the start, so the end is taken, and it jumps to the
    // pointer on the press itself. The range is then 4..9, which makes the start the nearer handle
    // for the press at 1.0.
    mouse.down (at (9.0));
    EXPECT_EQ (bar.dragMode, 2);
    EXPECT_NEAR (bar.end, 9.0, 1e-4);
    mouse.up (at (9.0));
    mouse.down (at (1.0));
    EXPECT_EQ (bar.dragMode, 1);
    mouse.up (at (1.0));

    ASSERT_FALSE (changes.empty());
    // The last report must carry the values the bar ended with, as a listener knows the range from
    // these calls.
    EXPECT_EQ (changes.back(), std::make_pair (bar.start, bar.end));

    // Without a clip length the bar takes no drag.
    bar.length = 0.0;
    changes.clear();
    mouse.down (at (1.0));
    mouse.drag (at (3.0));
    EXPECT_TRUE (changes.empty());
}

TEST (TrackLoopBar, TimeLabelsOnlyOnARangeWiderThan78Pixels)
{
    // 1 px per second: the range's width in pixels is its length in seconds.
    const auto darkPixelsInRange = [] (double start, double end)
    {
        Panel::LoopRange bar;
        bar.setSize (400, 26);
        bar.length = 384.0;
        bar.start = start;
        bar.end = end;
        const auto image = paintImage (400, 26, [&] (juce::Graphics& g) { bar.paint (g); });
        int dark = 0;
        // Rows and columns near the border and the handles are skipped, 5 px at either end of the
        // range, so the dark pixels left to count are those of the time texts.
        for (int y = 6; y < 20; ++y)
            for (int x = (int) bar.timeToX (start) + 5; x < (int) bar.timeToX (end) - 5; ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.45f ? 1 : 0;
        return dark;
    };

    // A range of exactly 78 px gets no texts; one of 79.5 px does. The limit itself is therefore
    // excluded.
    EXPECT_EQ (darkPixelsInRange (100.0, 178.0), 0);
    EXPECT_GT (darkPixelsInRange (100.0, 179.5), 20);
}

TEST_F (TrackPanel, TheLoopBarMovesThePlayersLoop)
{
    player().setClip (makeStrummedClip (10.0));
    panel().setExpanded (true);
    click (panel().loopButton);
    auto& bar = panel().getLoopRange();
    ASSERT_TRUE (bar.isVisible());
    // The bar takes its length from the clip, and with no loop set its range is the whole clip.
    EXPECT_DOUBLE_EQ (bar.length, 10.0);
    EXPECT_DOUBLE_EQ (bar.end, 10.0);

    MouseDriver mouse (bar);
    mouse.down ({ bar.timeToX (0.0), 13.0f });
    mouse.drag ({ bar.timeToX (2.5), 13.0f });
    mouse.up ({ bar.timeToX (2.5), 13.0f });
    // The bar is 437 px wide at this panel size, with 421 px usable, so one pixel is about 0.024
    // seconds. The tolerance allows for a pixel of rounding, while the untouched end must stay as
    // it was.
    EXPECT_NEAR (player().getLoopStart(), 2.5, 0.03);
    EXPECT_NEAR (player().getLoopEnd(), 10.0, 1e-9);
}

//==============================================================================
TEST (TrackWaveform, LevelsAtOrBelowMinus48DbfsDrawNothing)
{
    const auto picture = [] (float level)
    {
        // Each picture gets a new player, clip and waveform, so two pictures can differ through
        // the level alone.
        zarnel::FilePlayer player;
        auto clip = makeStrummedClip (2.0);
        setOverviews (*clip, level);
        player.setClip (std::move (clip));
        Panel::Waveform waveform (player);
        waveform.setSize (600, 88);
        return snapshot (waveform);
    };

    const auto silent = picture (0.0f);
    // 10^(-48/20) is about 0.004. This is the limit itself and must still draw nothing; 1.0e-4 is
    // -80 dBFS, far below it, and -40 dBFS must show.
    EXPECT_TRUE (sameImage (picture (std::pow (10.0f, -48.0f / 20.0f)), silent));
    EXPECT_TRUE (sameImage (picture (1.0e-4f), silent));
    EXPECT_FALSE (sameImage (picture (std::pow (10.0f, -40.0f / 20.0f)), silent));

    // 0 dBFS: the lane's half height less 3 px about its centre. The inner area is 80 px high
    // from y 4, so the top lane is y 4..43 with its centre at 24 and bars from 7 to 40.
    const auto full = picture (1.0f);
    // Any column clear of the playhead would do, because the overviews hold the same level along
    // the whole clip.
    const int x = 300;
    for (const int y : { 7, 24, 40 })
        EXPECT_FALSE (coloursClose (full.getPixelAt (x, y), silent.getPixelAt (x, y), 4)) << y;
    for (const int y : { 6, 41 })
        EXPECT_COLOUR_NEAR (full.getPixelAt (x, y), silent.getPixelAt (x, y), 4) << y;
}

TEST (TrackWaveform, ClickMovesThePlayheadButNotDuringATake)
{
    zarnel::FilePlayer player;
    player.setClip (makeStrummedClip (10.0));
    Panel::Waveform waveform (player);
    waveform.setSize (402, 88);
    MouseDriver mouse (waveform);

    // The middle of a 402 px wide waveform is x = 201, half of the 10-second clip. The drag to x =
    // 500 leaves the component and stops at the clip's end.
    mouse.down ({ 201.0f, 40.0f });
    EXPECT_NEAR (player.getPosition(), 5.0, 1e-3);
    mouse.drag ({ 500.0f, 40.0f });
    EXPECT_NEAR (player.getPosition(), 10.0, 1e-3);

    // Arming returns an empty text when it succeeds, and it takes the position from 10 back to 0.
    // The click after it would move the playhead to about 2.5 seconds if clicks still counted.
    ASSERT_EQ (player.armRecording(), "");
    mouse.down ({ 101.0f, 40.0f });
    EXPECT_EQ (player.getPosition(), 0.0);
}

TEST (TrackWaveform, TinySizesDrawWithoutFault)
{
    zarnel::FilePlayer player;
    player.setClip (makeStrummedClip (1.0));
    // Looping is on with a range set, so the drawing of the loop is exercised at these sizes too
    // and not just the bars.
    player.looping = true;
    player.setLoopRange (0.2, 0.5);
    Panel::Waveform waveform (player);
    Panel::LoopRange bar;
    bar.length = 1.0;
    bar.end = 0.5;

    // These sizes are smaller than the margins in at least one direction, so widths, heights and
    // divisors inside the drawing code can reach zero or less.
    for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (2, 3), juce::Point<int> (5, 9), juce::Point<int> (30, 2) })
    {
        for (auto* component : { static_cast<juce::Component*> (&waveform), static_cast<juce::Component*> (&bar) })
        {
            component->setSize (size.x, size.y);
            paintImage (size.x, size.y, [&] (juce::Graphics& g) { component->paint (g); });
        }
        // With no usable width the conversion must still give a time that isn't negative; a NaN
        // would fail this comparison as well.
        EXPECT_GE (bar.xToTime ((float) size.x), 0.0);
    }
}

//==============================================================================
TEST_F (TrackPanel, OnlyTheNewestLoadIsInstalled)
{
    const auto folder = freshFolder ("newest");
    const auto older = folder.getChildFile ("older.wav"), newer = folder.getChildFile ("newer.wav");
    ASSERT_TRUE (writeWav (older, 120.0)); // slow to read, so its result comes late
    ASSERT_TRUE (writeWav (newer, 0.5));

    // The counter has reached 2 while both loads were in flight, so the result of the first no
    // longer matches the newest request. The checks after this see just the second file, whichever
    // finished first.
    loadAndWait ({ older, newer });
    EXPECT_EQ (panel().getRequestCounter(), 2);
    ASSERT_TRUE (player().hasClip());
    EXPECT_EQ (player().getClip()->file, newer);
    EXPECT_NEAR (player().getLength(), 0.5, 1e-6);
    EXPECT_EQ (toast(), juce::String::fromUTF8 ("newer.wav \xe2\x80\x94 Track flat (file as-is)"));
}

TEST_F (TrackPanel, AClipWithoutATrackFileGetsTheFlatTrack)
{
    const auto file = freshFolder ("flat").getChildFile ("riff.wav");
    ASSERT_TRUE (writeWav (file, 1.0));
    // Copying the live sound first makes the track not flat, so the flag checked below must have
    // been set by the load.
    processor().copyLiveToTrack();
    ASSERT_FALSE (processor().trackIsFlat.load());

    panel().loadFile (file);
    // Read before any message is pumped, so this is the text shown while the file is loading; the
    // result replaces it later.
    EXPECT_EQ (toast(), "Loading riff.wav...");
    loadAndWait ({});

    EXPECT_TRUE (processor().trackIsFlat.load());
    EXPECT_EQ (processor().editTarget.load(), 1);
    EXPECT_TRUE (panel().isEditingTrack());
    EXPECT_EQ (editTargetCalls, 2) << "once for the switch, once with the flat flag set";
    EXPECT_TRUE (panel().trackSettingsButton.getToggleState());
    EXPECT_FALSE (panel().outputSettingsButton.getToggleState());
    EXPECT_TRUE (panel().isExpanded());
    EXPECT_EQ (editor().getHeight(), 788);
    EXPECT_EQ (toast(), juce::String::fromUTF8 ("riff.wav \xe2\x80\x94 Track flat (file as-is)"));
    EXPECT_EQ (processor().getTrackSettings()["presetName"].toString(), "Flat Track");
}

TEST_F (TrackPanel, AClipWithItsTrackFileRestoresSoundAndLoop)
{
    const auto file = freshFolder ("restore").getChildFile ("take.wav");
    ASSERT_TRUE (writeWav (file, 2.0));
    auto sound = processor().getTrackSettings();
    sound.setProperty ("presetName", "Stored Crunch", nullptr);
    // The changed preset name marks the stored sound, and the loop of 0.5 to 1.5 seconds differs
    // from the default of the whole clip. Neither can appear after the load unless it came from
    // the document.
    auto document = makeTrackDocument (sound, true, 0.5, 1.5);
    // The track file lies beside the clip with the clip's base name, take.zarneltrack for
    // take.wav. It must be there before the load starts.
    ASSERT_TRUE (document->writeTo (trackFileFor (file)));

    loadAndWait ({ file });

    EXPECT_EQ (toast(), "Restored Track settings from take.zarneltrack");
    EXPECT_EQ (processor().editTarget.load(), 1);
    EXPECT_FALSE (processor().trackIsFlat.load());
    EXPECT_EQ (processor().getTrackSettings()["presetName"].toString(), "Stored Crunch");
    EXPECT_TRUE (player().looping.load());
    EXPECT_TRUE (panel().loopButton.getToggleState());
    EXPECT_NEAR (player().getLoopStart(), 0.5, 1e-6);
    EXPECT_NEAR (player().getLoopEnd(), 1.5, 1e-6);
    EXPECT_GE (editTargetCalls, 2) << "the switch to the track and the restore";
    EXPECT_TRUE (panel().getLoopRange().isVisible());
}

TEST_F (TrackPanel, AFailedLoadKeepsTheClipLoopAndSound)
{
    const auto folder = freshFolder ("failed");
    const auto good = folder.getChildFile ("good.wav"), bad = folder.getChildFile ("bad.wav");
    ASSERT_TRUE (writeWav (good, 1.0));
    // The extension is accepted, so the refusal has to come from the loader after it has looked at
    // the content.
    bad.replaceWithText ("this is not audio at all");
    loadAndWait ({ good });
    player().looping = true;
    player().setLoopRange (0.2, 0.4);
    // Taken after the good load, which itself resets the track's sound, so that the comparison
    // covers the failing load alone.
    const auto sound = processor().getTrackSettings().toXmlString();

    loadAndWait ({ bad });
    EXPECT_EQ (toast(), "Can't open bad.wav - try a WAV, AIFF, FLAC or MP3 file");
    EXPECT_EQ (player().getClip()->file, good);
    EXPECT_NEAR (player().getLoopStart(), 0.2, 1e-6);
    EXPECT_EQ (processor().getTrackSettings().toXmlString(), sound);
}

TEST_F (TrackPanel, DropsTakeTrackFormatsAndLoadTheFirstFile)
{
    const auto folder = freshFolder ("drops");
    const auto first = folder.getChildFile ("first.wav"), second = folder.getChildFile ("second.wav");
    ASSERT_TRUE (writeWav (first, 0.5));
    ASSERT_TRUE (writeWav (second, 0.25));

    // The panel and its chip are separate drop targets that have to give the same answers. One
    // matching path among others is enough, and case doesn't matter.
    for (auto* target : { static_cast<juce::FileDragAndDropTarget*> (&panel()),
                          static_cast<juce::FileDragAndDropTarget*> (&panel().getChip()) })
    {
        EXPECT_FALSE (target->isInterestedInFileDrag ({ "/music/notes.txt", "/music/cover.png" }));
        EXPECT_FALSE (target->isInterestedInFileDrag ({}));
        EXPECT_TRUE (target->isInterestedInFileDrag ({ "/music/notes.txt", "/music/take.FLAC" }));
        for (const auto* ext : { "wav", "aiff", "aif", "flac", "ogg", "mp3", "opus" })
            EXPECT_TRUE (target->isInterestedInFileDrag ({ juce::String ("/music/a.") + ext })) << ext;
    }

    panel().setExpanded (true);
    panel().fileDragEnter ({ first.getFullPathName() }, 10, 10);
    // The pixel lies on the panel's left edge at half its height of 168, where the highlight's
    // border is drawn and no control covers the background.
    EXPECT_COLOUR_NEAR (snapshot (panel()).getPixelAt (0, 84), Palette::accent, 2) << "the drop highlight";
    panel().filesDropped ({ first.getFullPathName(), second.getFullPathName() }, 10, 10);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getClipLoader().getLoadsInFlight() == 0; }));
    EXPECT_EQ (panel().getRequestCounter(), 1) << "further files are ignored";
    EXPECT_EQ (player().getClip()->file, first);
    EXPECT_COLOUR_NEAR (snapshot (panel()).getPixelAt (0, 84), Palette::backgroundDeep, 2) << "the highlight is gone";

    auto& chip = panel().getChip();
    // The chip hands the file on to the panel's loader, so the same count of running loads tells
    // when it is done.
    chip.filesDropped ({ second.getFullPathName() }, 5, 5);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getClipLoader().getLoadsInFlight() == 0; }));
    EXPECT_EQ (player().getClip()->file, second);
}

//==============================================================================
TEST_F (TrackPanel, SpaceDoesNothingUnlessRecordingIsArmed)
{
    player().setClip (makeStrummedClip (2.0));
    // False means that the key was not used. A loaded clip alone doesn't make the panel take the
    // space bar.
    EXPECT_FALSE (panel().handleSpaceKey (false));
    EXPECT_FALSE (panel().handleSpaceKey (true));
    EXPECT_FALSE (player().playing.load()) << "the space bar is left to the editor";
}

TEST_F (TrackPanel, RecArmsAndSpaceStartsAndStopsATake)
{
    player().setClip (makeStrummedClip (2.0));
    // Starting on the track gives arming something to switch, so the target and the toast below
    // can both be checked.
    processor().setEditTarget (1);
    // Without a count-in, capturing begins with the key press, and no audio has to run first.
    processor().metronomeSettings.countIn = 0;

    click (panel().recButton);
    EXPECT_TRUE (player().armed.load());
    EXPECT_TRUE (panel().recButton.getToggleState());
    EXPECT_EQ (processor().editTarget.load(), 0);
    EXPECT_EQ (toast(), "Output settings: changes now apply only to your live sound");
    EXPECT_TRUE (panel().isExpanded());
    EXPECT_TRUE (panel().getPlayButton().isEnabled());

    EXPECT_TRUE (panel().handleSpaceKey (false));
    EXPECT_TRUE (player().capturing.load());
    EXPECT_TRUE (panel().getPlayButton().getToggleState());

    std::vector<float> input (4410, 0.25f);
    // Stands in for the audio callback, which doesn't run in this test. The 4410 samples set the
    // exact length of the kept take.
    player().captureInput (input.data(), (int) input.size());

    EXPECT_TRUE (panel().handleSpaceKey (true)) << "a held key is used";
    EXPECT_TRUE (player().capturing.load()) << "but it does not stop the take";

    // Makes the track flat in the middle of the take. The flag is false after the stop only if
    // stopping copied the live sound to the track.
    processor().resetTrackToFlat();
    EXPECT_TRUE (panel().handleSpaceKey (false));
    EXPECT_FALSE (player().capturing.load());
    EXPECT_FALSE (player().takeActive.load());
    ASSERT_TRUE (player().hasClip());
    EXPECT_NEAR (player().getLength(), 4410.0 / player().getSampleRate(), 1e-9);
    EXPECT_FALSE (processor().trackIsFlat.load()) << "the kept take sounds like the live sound";
    EXPECT_FALSE (panel().recButton.getToggleState());
    // The finished take has also disarmed the player, so the next press is left to the editor
    // again.
    EXPECT_FALSE (panel().handleSpaceKey (false));
}

TEST_F (TrackPanel, ArmingOnTheLiveSoundSaysNothing)
{
    ASSERT_EQ (processor().editTarget.load(), 0);
    click (panel().recButton);
    EXPECT_TRUE (player().armed.load());
    // The editor already edits the live sound, so arming switches nothing and has nothing to
    // announce.
    EXPECT_EQ (toast(), "");
    click (panel().recButton);
    EXPECT_FALSE (player().armed.load());
    EXPECT_FALSE (player().takeActive.load());
}

TEST_F (TrackPanel, CountInStartsTheMetronomeAndKeepsTheLiveSound)
{
    player().setClip (makeStrummedClip (2.0, 48000.0, "Before.wav"));
    processor().metronomeSettings.countIn = 2;
    processor().metronomeSettings.running = false;
    processor().metronomeSettings.bpm = 120.0;
    // The settings were changed behind the panel's back, and its timer is what carries them into
    // the controls. Calling it directly avoids waiting for a tick. The box's id is the number of
    // bars plus one, since id 1 stands for no count-in.
    panel().timerCallback();
    EXPECT_EQ (panel().countInBox.getSelectedId(), 3);

    click (panel().recButton);
    processor().setEditTarget (1); // the editor shows the track before play is pressed
    const auto before = toast();
    click (panel().getPlayButton());

    EXPECT_EQ (processor().editTarget.load(), 0);
    EXPECT_EQ (toast(), before) << "no toast for the switch to the live sound";
    EXPECT_TRUE (processor().metronomeSettings.running.load());
    // Two bars of 4/4 at 120 BPM at the player's rate.
    EXPECT_EQ (player().countInRemaining.load(), (int) std::lround (4.0 * player().getSampleRate()));
    EXPECT_FALSE (player().capturing.load());

    click (panel().trackSettingsButton);
    EXPECT_EQ (processor().editTarget.load(), 0) << "the track can't be edited during a count-in";
    EXPECT_FALSE (panel().importButton.isEnabled());
    EXPECT_FALSE (panel().loopButton.isEnabled());

    // Stopping in the count-in gives the clip from before arming back.
    click (panel().getPlayButton());
    EXPECT_FALSE (player().takeActive.load());
    ASSERT_TRUE (player().hasClip());
    EXPECT_EQ (player().getClip()->file.getFileName(), "Before.wav");
}

TEST_F (TrackPanel, PlayTogglesPlaybackOfALoadedClip)
{
    EXPECT_FALSE (panel().getPlayButton().isEnabled()) << "nothing to play";
    // The click goes to a disabled button and must be ignored.
    click (panel().getPlayButton());
    EXPECT_FALSE (player().playing.load());

    player().setClip (makeStrummedClip (2.0));
    // The clip was handed straight to the player, which doesn't tell the panel, so the controls
    // have to be refreshed before their state means anything.
    panel().refreshControls();
    EXPECT_TRUE (panel().getPlayButton().isEnabled());
    EXPECT_TRUE (panel().exportButton.isEnabled());
    panel().togglePlay();
    EXPECT_TRUE (player().playing.load());
    EXPECT_TRUE (panel().getPlayButton().getToggleState());
    panel().togglePlay();
    EXPECT_FALSE (player().playing.load());
}

TEST_F (TrackPanel, EditTargetButtonsAnnounceTheSwitch)
{
    click (panel().trackSettingsButton);
    EXPECT_EQ (processor().editTarget.load(), 1);
    EXPECT_EQ (toast(), "Track settings: changes now apply only to the track");
    EXPECT_EQ (panel().statusLabel.getText(),
               "Editing the track. Knobs, presets and pedals change only the track; your live sound is kept.");
    EXPECT_EQ (panel().statusLabel.findColour (juce::Label::textColourId), Palette::accent);
    // The count belongs to the wrapper set up in the fixture. A second click on the button that is
    // already chosen must not raise it.
    EXPECT_EQ (editTargetCalls, 1);

    click (panel().trackSettingsButton);
    EXPECT_EQ (editTargetCalls, 1) << "no change, no call";

    click (panel().outputSettingsButton);
    EXPECT_EQ (processor().editTarget.load(), 0);
    EXPECT_EQ (toast(), "Output settings: changes now apply only to your live sound");
    EXPECT_TRUE (panel().outputSettingsButton.getToggleState());
    EXPECT_EQ (panel().statusLabel.findColour (juce::Label::textColourId), Palette::textDim);
}

TEST_F (TrackPanel, AFullTakeIsKeptByTheNextTickWithTheLiveSound)
{
    processor().metronomeSettings.countIn = 0;
    click (panel().recButton);
    panel().togglePlay();
    ASSERT_TRUE (player().capturing.load());

    const int second = (int) player().getSampleRate();
    std::vector<float> input ((size_t) second, 0.1f);
    // One-second blocks are fed until the take reports itself full, which happens at 600 seconds.
    // The bound of 601 ends the loop if the flag is never raised.
    for (int s = 0; s < 601 && ! player().takeFull.load(); ++s)
        player().captureInput (input.data(), second);
    ASSERT_TRUE (player().takeFull.load());

    processor().resetTrackToFlat();
    // Capturing just raises the full flag; turning the take into a clip, copying the live sound to
    // the track and releasing REC are the work of the panel's timer.
    panel().timerCallback();
    EXPECT_FALSE (player().takeActive.load());
    EXPECT_NEAR (player().getLength(), 600.0, 1e-9);
    EXPECT_FALSE (processor().trackIsFlat.load());
    EXPECT_FALSE (panel().recButton.getToggleState());
}

TEST_F (TrackPanel, ClosingTheEditorKeepsTheTakeRecordedSoFar)
{
    processor().metronomeSettings.countIn = 0;
    click (panel().recButton);
    panel().togglePlay();
    std::vector<float> input (1000, 0.5f);
    player().captureInput (input.data(), (int) input.size());

    // JUCE expects the processor to be told before its editor is destroyed, as a host wrapper
    // would do. After the reset the fixture's panel and editor accessors can't be used.
    processor().editorBeingDeleted (holder.editor.get());
    holder.editor.reset();

    EXPECT_FALSE (player().takeActive.load());
    ASSERT_TRUE (player().hasClip());
    // Closing the editor keeps exactly what was captured up to that moment, 1000 samples, instead
    // of giving it up.
    EXPECT_EQ (player().getClip()->buffer.getNumSamples(), 1000);
}

//==============================================================================
TEST_F (TrackPanel, ExportShowsItsProgressAndReportsTheResult)
{
    player().setClip (makeStrummedClip (2.0, 48000.0, "Riff.wav"));
    player().looping = true;
    player().setLoopRange (0.5, 1.0);
    panel().refreshControls();
    const auto target = freshFolder ("export").getChildFile ("Riff (Zarnel).wav");

    panel().startExport (target);
    ASSERT_TRUE (panel().isExporting());
    // The button stays enabled during an export because it then serves to cancel it.
    EXPECT_TRUE (panel().exportButton.isEnabled());
    panel().startExport (target.getSiblingFile ("second.wav"));
    EXPECT_FALSE (target.getSiblingFile ("second.wav").exists()) << "one export at a time";

    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! panel().isExporting(); }));
    EXPECT_EQ (toast(), "Exported Riff (Zarnel).wav with Track settings");
    EXPECT_EQ (panel().exportButton.getButtonText(), "EXPORT");
    EXPECT_TRUE (target.existsAsFile());
    // The export also writes a track file beside the audio. It carries the loop, so loading the
    // exported file later can restore it.
    const auto stored = readTrackFile (trackFileFor (target));
    ASSERT_TRUE (stored.has_value());
    EXPECT_TRUE (stored->looping);
    // If no start was stored, the value of -1 makes the expectation fail with a readable message.
    EXPECT_NEAR (stored->loopStart.value_or (-1.0), 0.5, 1e-6);
}

TEST_F (TrackPanel, ASecondExportClickCancelsTheRunningExport)
{
    // Two minutes of audio keep the export running long enough to be cancelled by the click below.
    player().setClip (makeStrummedClip (120.0, 48000.0, "Long.wav"));
    panel().refreshControls();
    const auto target = freshFolder ("cancel").getChildFile ("Long (Zarnel).wav");
    // An earlier file at the target shows whether a cancelled export touches it, since the new
    // audio goes to a partial file first.
    ASSERT_TRUE (target.replaceWithText ("the take from before"));

    panel().startExport (target);
    ASSERT_TRUE (panel().isExporting());
    // The percentage is put on the button by the timer, called here directly because no tick has
    // come yet.
    panel().timerCallback();
    EXPECT_TRUE (panel().exportButton.getButtonText().startsWith ("CANCEL ")) << panel().exportButton.getButtonText();
    EXPECT_TRUE (panel().exportButton.getButtonText().endsWithChar ('%'));

    click (panel().exportButton);
    EXPECT_FALSE (panel().isExporting());
    EXPECT_EQ (toast(), "Export cancelled");
    EXPECT_EQ (panel().exportButton.getButtonText(), "EXPORT");
    EXPECT_FALSE (partialFileFor (target).exists());

    // Gives a result that was already on its way time to arrive, so a late toast would be noticed.
    pumpMessagesFor (200);
    EXPECT_EQ (toast(), "Export cancelled") << "no result of a cancelled export is shown";
    // Cancelled while writing, the target is as it was; after the last chunk, complete.
    const bool untouched = target.loadFileAsString() == "the take from before";
    // A complete file holds 120 × 48000 frames of 6 bytes, 34560000 bytes, plus its header.
    // Anything between the old text and that size is a half-written target and fails.
    EXPECT_TRUE (untouched || target.getSize() > 120 * 48000 * 6) << target.getSize();
}

//==============================================================================
TEST_F (TrackPanel, ChipOpensThePanelOnlyOnAClickThatDidNotDrag)
{
    auto& chip = panel().getChip();
    ASSERT_EQ (chip.getWidth(), 214);
    MouseDriver mouse (chip);
    const auto name = chip.getNameArea().getCentre().toFloat();

    mouse.down (name);
    // The release is sent by hand so that it can be marked as ending a drag; it lies 30 px to the
    // right of the press.
    chip.mouseUp (mouse.event (name + juce::Point<float> (30.0f, 0.0f), {}, 1, true));
    EXPECT_FALSE (panel().isExpanded()) << "a drag that started on the name";

    // The widest row of the arrow is its base: at the top when it points down, at the bottom
    // when it points up.
    const auto widestArrowRow = [&chip]
    {
        const auto image = snapshot (chip);
        const auto area = chip.getArrowArea();
        int widest = -1, best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            int count = 0;
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.35f ? 1 : 0;
            // The strict comparison keeps the first of several equally wide rows. The result is
            // relative to the area's centre: negative for a base above it, positive for one below.
            if (count > best)
                best = count, widest = y;
        }
        return widest - area.getCentreY();
    };
    EXPECT_LT (widestArrowRow(), 0) << "collapsed: pointing down";
    mouse.click (chip.getArrowArea().getCentre().toFloat());
    EXPECT_TRUE (panel().isExpanded());
    EXPECT_GT (widestArrowRow(), 0) << "open: pointing up";

    // Outside the play area a click on the chip toggles the panel, so this one closes it again.
    // The click on the play area after it must leave it closed.
    mouse.click (chip.getTimeArea().getCentre().toFloat());
    EXPECT_FALSE (panel().isExpanded());
    mouse.click (chip.getPlayArea().getCentre().toFloat());
    EXPECT_FALSE (panel().isExpanded()) << "the play area belongs to the button";
}

TEST_F (TrackPanel, ChipAndPanelAtTinySizesDrawWithoutFault)
{
    player().setClip (makeStrummedClip (1.0));
    panel().setExpanded (true);
    for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (20, 6), juce::Point<int> (64, 28) })
    {
        // Chip and panel are sized apart from the editor's own layout, down to sizes smaller than
        // their margins. The snapshots run the drawing, and the two checks make sure that no area
        // ends up negative.
        panel().getChip().setSize (size.x, size.y);
        panel().setSize (size.x, size.y);
        snapshot (panel().getChip());
        snapshot (panel());
        EXPECT_GE (panel().getChip().getNameArea().getWidth(), 0);
        EXPECT_GE (panel().getWaveform().getHeight(), 0);
    }
}

TEST_F (TrackPanel, ChipCountInIsRed)
{
    player().setClip (makeStrummedClip (2.0));
    ASSERT_EQ (player().armRecording(), "");
    // A count-in of one bar at 120 BPM. No audio runs to count it down, so the chip stays in this
    // state while the picture is taken.
    player().startTake (1, 120.0, 4, 4);
    const auto image = snapshot (panel().getChip());
    // The border at the middle of the top edge is danger at 0.85 over the editor's background.
    EXPECT_GT (countNear (image, Palette::danger, panel().getChip().getNameArea(), 60), 10) << "Count-in in red";
    // x = 107 is the middle of the chip's 214 px, on the top row where only the border is drawn.
    EXPECT_GT (image.getPixelAt (107, 0).getRed(), 150);
}

//==============================================================================
TEST_F (TrackPanel, WritesPicturesOfTheChipAndThePanel)
{
    auto& chip = panel().getChip();
    const int w = chip.getWidth(), h = chip.getHeight();
    // Room for the seven states below, one per row of chip height plus 8 px, with a margin of 8
    // around them. Another state needs a larger factor here.
    juce::Image states (juce::Image::ARGB, w + 16, 7 * (h + 8) + 8, true);
    juce::Graphics g (states);
    g.fillAll (Palette::background);
    int row = 0;
    const auto addState = [&]
    {
        panel().refreshControls();
        // The row counter advances with each call, so the order of the calls is the order in the
        // picture, and each state builds on what the ones before it left behind.
        g.drawImageAt (snapshot (chip), 8, 8 + row++ * (h + 8));
    };

    addState(); // empty
    player().setClip (makeStrummedClip (20.0, 48000.0, "Sunday Riff.wav"));
    // 13.074 seconds, well inside the 20-second clip, so the chip shows a time and a playhead away
    // from zero.
    player().setPosition (65.37 / 5.0);
    addState(); // a clip
    panel().setExpanded (true);
    addState(); // open
    player().playing = true;
    addState(); // playing
    player().playing = false;
    ASSERT_EQ (player().armRecording(), "");
    addState(); // armed
    player().startTake (2, 120.0, 4, 4);
    addState(); // count-in
    chip.fileDragEnter ({ "/music/a.wav" }, 1, 1);
    addState(); // a file dragged over it
    // Ends the drag so that its highlight doesn't remain in the later pictures.
    chip.fileDragExit ({});
    EXPECT_TRUE (writePicture (states, "track-chip-states"));

    // The open panel: empty, armed, counting in, and looping a clip.
    player().setClip ({});
    panel().refreshControls();
    EXPECT_TRUE (writePicture (snapshot (panel()), "track-panel-empty"));

    ASSERT_EQ (player().armRecording(), "");
    panel().refreshControls();
    EXPECT_TRUE (writePicture (snapshot (panel()), "track-panel-armed"));

    processor().metronomeSettings.countIn = 2;
    player().startTake (2, 120.0, 4, 4);
    // Carries the count-in setting into the box, whose text is checked before the picture is
    // written.
    panel().timerCallback();
    EXPECT_EQ (panel().countInBox.getText(), "Count 2 Bars");
    EXPECT_TRUE (writePicture (snapshot (panel()), "track-panel-count-in"));

    player().setClip (makeStrummedClip (20.0, 48000.0, "Sunday Riff.wav"));
    player().looping = true;
    player().setLoopRange (4.0, 11.5);
    player().setPosition (7.25);
    // Looping was set directly on the player, so the button is brought in line by hand. Without a
    // notification its handler doesn't run, and the loop range set above stays as it is.
    panel().loopButton.setToggleState (true, juce::dontSendNotification);
    panel().refreshControls();
    EXPECT_TRUE (panel().getLoopRange().isVisible());
    EXPECT_TRUE (writePicture (snapshot (panel()), "track-panel-looping"));
    EXPECT_TRUE (writePicture (snapshot (editor()), "editor-track-panel-looping"));
}

} // namespace
