// The metronome bar on a real processor: tempo text, the tempo field's typing, wheel and drag,
// the actions, both menus, the volume, following a host, and the beat lamps.

#include "tools/metronome/MetronomeBar.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "tests/tools/PracticeBarsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
constexpr int barWidth = 392, barHeight = 28; // what the editor gives it

// The fixture puts the bar on a real processor and checks both ends of their shared state, the
// processor's metronome settings. Mouse, keyboard, menu results and actions go into the bar and
// are read back from the settings; values stored in the settings reach the bar's controls through
// refresh. Playing state goes one way only: the processor has to run before a refresh can show a
// new beat or a host's tempo. A store that is meant to appear in the bar therefore needs a refresh
// after it, or a block and a refresh when the processor must react first.
class MetronomeBarTest : public ::testing::Test
{
protected:
    // The defaults let the test framework construct the fixture without arguments, while a derived
    // fixture can ask for another product id or plug-in wrapper. Both must be known here, since
    // the processor is built before the constructor's body runs.
    explicit MetronomeBarTest (const std::string& id = "hub",
                               juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        : processor (id, wrapper), bar (barWidth, barHeight, *processor)
    {
    }

    zarnel::MetronomeSettings& settings() { return processor->metronomeSettings; }
    BpmField& field() { return bar->getBpmField(); }

    /** Runs the processor for this long, then the bar's refresh (as the editor's timer would). */
    void runAndRefresh (int samples)
    {
        // The order matters: the block publishes the new beat and host state, and the refresh
        // reads them. The other way round the bar would be one step behind.
        processor.run (samples);
        bar->refresh();
    }

    PracticeProcessor processor;
    Styled<MetronomeBar> bar;
};

/** A VST3 amp designer whose host reports a tempo of 133 in 7/8. */
class FollowingBarTest : public MetronomeBarTest
{
protected:
    FollowingBarTest() : MetronomeBarTest ("strovane", juce::AudioProcessor::wrapperType_VST3)
    {
        // The play head is filled in before the processor gets it, and one block then runs,
        // because the host's tempo is read during processing. The host is stopped here, so the
        // tests also show that following does not depend on it playing.
        head.info.setBpm (133.0);
        head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
        head.info.setIsPlaying (false);
        processor->setPlayHead (&head);
        runAndRefresh (practiceBlock);
    }

    SettablePlayHead head;
};

// Selecting everything first makes the text replace the old tempo. insertTextAtCaret passes
// through the editor's input filter as typing does, so the limits on characters and length apply.
// The edit is left open; the caller decides how it ends.
void typeIntoField (BpmField& field, const juce::String& text)
{
    field.showEditor();
    field.getEditor().selectAll();
    field.getEditor().insertTextAtCaret (text);
}

// Takes component coordinates as pixel positions, so it needs a picture at scale 1.
juce::Colour centreOf (const juce::Image& image, juce::Rectangle<float> r)
{
    return image.getPixelAt ((int) r.getCentreX(), (int) r.getCentreY());
}
} // namespace

//==============================================================================
TEST (FormatBpm, WholeNumbersWithinAHundredthOtherwiseOneDecimal)
{
    // 119.96 and 120.04 both become 120.0 at one decimal and are then shown without the decimal,
    // so a tempo with a tiny deviation does not flicker to "120.0". 100.06 becomes 100.1 and keeps
    // it.
    const struct { double bpm; const char* text; } cases[] = {
        { 120.0, "120" }, { 96.5, "96.5" }, { 119.96, "120" }, { 120.04, "120" }, { 88.3, "88.3" },
        { 30.0, "30" }, { 300.0, "300" }, { 30.5, "30.5" }, { 100.06, "100.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBpm (c.bpm), c.text) << c.bpm;
}

TEST (MetronomeVolumeText, DecibelsOfTheSquaredLevel)
{
    // The level is squared before the conversion: 0.7 x 0.7 = 0.49, and 20 x log10 (0.49) = -6.2.
    // For 0.1 the square is 0.01, so -40 and not -20. 1e-7 would give -280 and meets the lower
    // limit, while zero and below have no logarithm and read "Off".
    EXPECT_EQ (metronomeVolumeText (0.7), "-6.2 dB");
    EXPECT_EQ (metronomeVolumeText (1.0), "0.0 dB");
    EXPECT_EQ (metronomeVolumeText (0.1), "-40.0 dB");
    EXPECT_EQ (metronomeVolumeText (1e-7), "-100.0 dB") << "limited below at -100";
    EXPECT_EQ (metronomeVolumeText (0.0), "Off");
    EXPECT_EQ (metronomeVolumeText (-0.5), "Off");
}

//==============================================================================
TEST_F (MetronomeBarTest, ChildrenAndLayout)
{
    EXPECT_EQ (bar->getName(), "Metronome");
    // The left pieces follow one another with 4 px between them: 4 + 26 + 4 = 34, then 34 + 62 + 4
    // = 100, then 146, ending at 190. The options button and the volume are placed from the right,
    // at 392 - 4 - 30 = 358 and 358 - 4 - 58 = 296. The lamps take the space between, from 196 to
    // 284.
    EXPECT_EQ (bar->getTransportButton().getBounds(), juce::Rectangle<int> (4, 3, 26, 22));
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (34, 3, 62, 22));
    EXPECT_EQ (bar->getTapButton().getBounds(), juce::Rectangle<int> (100, 3, 42, 22));
    EXPECT_EQ (bar->getTimeSignatureButton().getBounds(), juce::Rectangle<int> (146, 3, 44, 22));
    EXPECT_EQ (bar->getOptionsButton().getBounds(), juce::Rectangle<int> (358, 3, 30, 22));
    EXPECT_EQ (bar->getVolumeSlider().getBounds(), juce::Rectangle<int> (296, 3, 58, 22));
    EXPECT_EQ (bar->getLampArea(), juce::Rectangle<int> (196, 3, 88, 22));

    EXPECT_EQ (bar->getTapButton().getButtonText(), "TAP");
    EXPECT_EQ (bar->getOptionsButton().getButtonText(), juce::String::fromUTF8 ("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2"));
    EXPECT_EQ (bar->getTimeSignatureButton().getButtonText(), "4/4");
    EXPECT_EQ (bar->getTransportButton().getTooltip(), "Start or stop the metronome");
    EXPECT_EQ (bar->getTapButton().getTooltip(), "Tap the tempo");
    EXPECT_EQ (bar->getTimeSignatureButton().getTooltip(), "Time signature");
    EXPECT_EQ (bar->getVolumeSlider().getTooltip(), "Metronome volume");
    EXPECT_EQ (bar->getOptionsButton().getTooltip(), "Metronome sound and options");
    EXPECT_EQ (field().getTooltip(), "Tempo: drag up or down, scroll, or double-click to type");

    // A narrow bar loses its lamps first, and nothing gets a negative size.
    bar->setSize (160, 28);
    // At 160 px the usable width ends at 156 and the time signature button still starts at 146,
    // which leaves it 10 px. Nothing remains for the options button.
    EXPECT_TRUE (bar->getLampArea().isEmpty());
    EXPECT_EQ (bar->getTimeSignatureButton().getWidth(), 10) << "what is left after the left pieces";
    EXPECT_EQ (bar->getOptionsButton().getWidth(), 0);
    bar->setSize (0, 0);
    for (auto* child : bar->getChildren())
        EXPECT_GE (child->getWidth(), 0);
}

TEST_F (MetronomeBarTest, TypedTempos)
{
    // Each text ends in one of three ways: it is read and rounded to one decimal, it is clamped to
    // 30 to 300, or it gives no number above 0 and the tempo stays. 88.25 is a tie, 882.5 tenths,
    // and goes up to 88.3. The "unchanged" rows use start values inside the range, so a clamp to
    // 30 cannot pass for them.
    const struct { const char* typed; double start, expected; } cases[] = {
        { "88.25", 120.0, 88.3 },  // rounded to one decimal
        { "0", 120.0, 120.0 },     // not above 0: unchanged
        { "", 97.0, 97.0 },
        { ".", 97.0, 97.0 },
        { "500", 120.0, 300.0 },   // clamped
        { "1.2.3", 120.0, 30.0 },  // reads 1.2, clamped
        { "12", 120.0, 30.0 },
        { "abc", 111.0, 111.0 },   // letters never reach the field
        { "250.0004", 120.0, 250.0 }, // five characters at most: "250.0"
    };
    for (const auto& c : cases)
    {
        settings().bpm.store (c.start);
        // The field has to take over the start value before it is edited, or it would still hold
        // the tempo of the previous case.
        bar->refresh();
        typeIntoField (field(), c.typed);
        EXPECT_TRUE (field().getEditor().isVisible());
        EXPECT_TRUE (field().getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        // The editor reports Return through a posted message.
        EXPECT_TRUE (pumpMessagesUntil ([this] { return ! field().getEditor().isVisible(); }, 2000));
        EXPECT_DOUBLE_EQ (settings().bpm.load(), c.expected) << c.typed;
    }
}

// The editor can report the end of an edit twice, first the key and then the loss of focus as it
// is hidden. The second report must not commit the 95 that Escape has just discarded, although the
// same report does commit while an edit is open.
TEST_F (MetronomeBarTest, EscapeNeverCommitsEvenWhenTheEditorLosesFocus)
{
    settings().bpm.store (120.0);
    bar->refresh();
    typeIntoField (field(), "95");
    field().getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! field().getEditor().isVisible(); }, 2000));
    field().getEditor().onFocusLost(); // what hiding a focused editor sends
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 120.0);

    // Losing the focus while typing commits.
    typeIntoField (field(), "95");
    field().getEditor().onFocusLost();
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 95.0);
}

TEST_F (MetronomeBarTest, DoubleClickOpensTheEditorOnTheTempo)
{
    settings().bpm.store (96.5);
    bar->refresh();
    MouseDriver mouse (field());
    mouse.doubleClick ({ 20.0f, 10.0f });
    EXPECT_TRUE (field().getEditor().isVisible());
    EXPECT_EQ (field().getEditor().getText(), "96.5");
    EXPECT_EQ (field().getEditor().getBounds(), field().getLocalBounds());
    // The whole text is selected, so the first digit typed replaces the old tempo instead of being
    // added to it.
    EXPECT_EQ (field().getEditor().getHighlightedText(), "96.5");
    field().cancelEdit();
}

// A wheel delta counts eight steps per 1.0, and fractions are collected until they make a whole
// step. Three times 0.05 is 0.15 x 8 = 1.2, so the third movement gives the first step.
TEST_F (MetronomeBarTest, WheelStepsAddUpToWholeBeats)
{
    MouseDriver mouse (field());
    const juce::Point<float> p { 20.0f, 10.0f };

    settings().bpm.store (120.0);
    bar->refresh();
    mouse.wheel (p, 0.05f);
    mouse.wheel (p, 0.05f);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 120.0) << "0.1 x 8 is still below one step";
    mouse.wheel (p, 0.05f);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 121.0) << "past 0.125 in all";

    // The tempo is rounded first and the steps are added after: 96.5 becomes 97 and then 98, and
    // 96.4 becomes 96 and then 95. 299.6 becomes 300 and two steps more stay at the limit.
    // Infinity and NaN are dropped, since neither can be turned into a number of steps; the finite
    // 1e9 is clamped instead.
    const struct { double start; float delta; double expected; } cases[] = {
        { 96.5, 0.125f, 98.0 },   // the rounded tempo plus one
        { 96.4, -0.125f, 95.0 },
        { 120.0, 0.375f, 123.0 },
        { 120.0, 1e-9f, 120.0 },
        { 120.0, 1e9f, 300.0 },
        { 120.0, -1e9f, 30.0 },
        { 120.0, std::numeric_limits<float>::infinity(), 120.0 },
        { 120.0, std::numeric_limits<float>::quiet_NaN(), 120.0 },
        { 299.6, 0.25f, 300.0 },
    };
    for (const auto& c : cases)
    {
        // A new bar for each case keeps a fraction such as that of 1e-9 out of the next one. It
        // works on the same processor, so settings() still shows what it writes.
        Styled<MetronomeBar> fresh (barWidth, barHeight, *processor); // an empty accumulator
        settings().bpm.store (c.start);
        fresh->refresh();
        MouseDriver (fresh->getBpmField()).wheel (p, c.delta);
        EXPECT_DOUBLE_EQ (settings().bpm.load(), c.expected) << c.start << " + " << c.delta;
    }
}

TEST_F (MetronomeBarTest, DragsUpRaiseTheTempo)
{
    // One pixel is worth 0.5 BPM, or 0.1 with Shift, and up is negative y. So -20 px gives 120 +
    // 10, with Shift 120 + 2, and 7 px down with Shift gives 120 - 0.7 = 119.3. Very long drags
    // end at the limits of 30 and 300.
    const struct { float dy; bool shift; double start, expected; } cases[] = {
        { -20.0f, false, 120.0, 130.0 },
        { -20.0f, true, 120.0, 122.0 },
        { 7.0f, true, 120.0, 119.3 },
        { 3.0f, false, 96.5, 95.0 },    // 95.0 exactly: round (96.5 - 1.5)
        { -5000.0f, false, 120.0, 300.0 },
        { 5000.0f, false, 120.0, 30.0 },
        { 5000.0f, true, 120.0, 30.0 },
    };
    for (const auto& c : cases)
    {
        settings().bpm.store (c.start);
        bar->refresh();
        MouseDriver mouse (field());
        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                                  : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        mouse.down ({ 30.0f, 10.0f }, mods);
        mouse.drag ({ 30.0f, 10.0f + c.dy }, mods);
        mouse.up ({ 30.0f, 10.0f + c.dy });
        // Tenths such as 119.3 have no exact binary form, so the comparison allows a tiny
        // difference.
        EXPECT_NEAR (settings().bpm.load(), c.expected, 1e-9) << c.dy << (c.shift ? " shift" : "");
    }
}

TEST_F (MetronomeBarTest, Actions)
{
    // Actions 2 and 3 step up and down from the rounded tempo: 96.5 rounds to 97, which gives 98
    // upwards and 96 downwards, and 119.4 rounds to 119 and goes to 120. At 300 and 30 the step
    // has no effect.
    const struct { int action; double start, expected; } tempoCases[] = {
        { 2, 300.0, 300.0 }, { 3, 96.5, 96.0 }, { 2, 96.5, 98.0 }, { 3, 30.0, 30.0 }, { 2, 119.4, 120.0 },
    };
    for (const auto& c : tempoCases)
    {
        settings().bpm.store (c.start);
        bar->performAction (c.action);
        EXPECT_DOUBLE_EQ (settings().bpm.load(), c.expected) << c.action << " at " << c.start;
    }
    // There is no refresh between the last case and this line, so the action itself must have
    // updated the field. The 120 is the result of that last case.
    EXPECT_DOUBLE_EQ (field().getValue(), 120.0) << "the field follows at once";

    settings().running.store (false);
    bar->performAction (1);
    EXPECT_TRUE (settings().running.load());
    EXPECT_TRUE (bar->getTransportButton().getToggleState());
    bar->performAction (1);
    EXPECT_FALSE (settings().running.load());

    bar->performAction (7);
    bar->performAction (-1);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 120.0) << "unknown actions do nothing";
}

TEST_F (MetronomeBarTest, TransportButtonStartsAndStops)
{
    MouseDriver mouse (bar->getTransportButton());
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (settings().running.load());
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_FALSE (settings().running.load());
}

TEST_F (MetronomeBarTest, TapsSetAWholeTempo)
{
    settings().bpm.store (97.0);
    bar->tap();
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 97.0) << "a first tap sets nothing";
    // A real pause, since the tempo comes from the time between the taps: 60 / 0.4 = 150. A sleep
    // can last longer than asked, so the result may be lower. The tolerance accepts 125 to 175,
    // which are gaps of about 343 to 480 ms.
    juce::Thread::sleep (400);
    bar->tap();
    const double bpm = settings().bpm.load();
    EXPECT_EQ (bpm, std::round (bpm));
    EXPECT_NEAR (bpm, 150.0, 25.0) << "about 400 ms between the taps";
}

//==============================================================================
TEST_F (MetronomeBarTest, TimeSignatureMenu)
{
    // 6/8 is both a preset and a combination of the two submenus, so three items have to be ticked
    // together: preset 9, beats 106 and beat note 208.
    settings().beats.store (6);
    settings().noteValue.store (8);
    const auto menu = bar->buildTimeSignatureMenu();
    EXPECT_EQ (menuHeaders (menu), juce::StringArray ({ "Time Signature" }));

    const auto entries = menuEntries (menu);
    const char* const presets[] = { "2/4", "3/4", "4/4", "5/4", "6/4", "7/4", "3/8", "5/8", "6/8", "7/8", "9/8", "12/8" };
    for (int id = 1; id <= 12; ++id)
    {
        ASSERT_EQ (entries.count (id), 1u) << id;
        EXPECT_EQ (entries.at (id).text, presets[id - 1]);
        EXPECT_EQ (entries.at (id).ticked, id == 9) << id;
        EXPECT_TRUE (entries.at (id).submenu.isEmpty());
    }
    for (int b = 1; b <= 16; ++b)
    {
        ASSERT_EQ (entries.count (100 + b), 1u) << b;
        EXPECT_EQ (entries.at (100 + b).text, juce::String (b));
        EXPECT_EQ (entries.at (100 + b).submenu, "Beats per Bar");
        EXPECT_EQ (entries.at (100 + b).ticked, b == 6);
    }
    for (int n : { 2, 4, 8, 16 })
    {
        ASSERT_EQ (entries.count (200 + n), 1u) << n;
        EXPECT_EQ (entries.at (200 + n).text, "1/" + juce::String (n));
        EXPECT_EQ (entries.at (200 + n).submenu, "Beat Note");
        EXPECT_EQ (entries.at (200 + n).ticked, n == 8);
    }
    // Each expected id was looked up above; the total now rules out an item beyond them, whose id
    // the handler might not know.
    EXPECT_EQ (entries.size(), 12u + 16u + 4u);
}

TEST_F (MetronomeBarTest, TimeSignatureResults)
{
    // The rows build on one another, so their order counts. A preset sets both numbers, while 100
    // + b changes only the beats and 200 + n only the note: after 12/8, id 101 gives 1/8, 116
    // gives 16/8 and 202 gives 16/2. From 208 on the state is 16/8, and the ids just outside each
    // range, such as 13, 100 and 117, must leave it so.
    const struct { int id; int beats, note; } cases[] = {
        { 1, 2, 4 }, { 6, 7, 4 }, { 7, 3, 8 }, { 11, 9, 8 }, { 12, 12, 8 },
        { 101, 1, 8 }, { 116, 16, 8 }, { 202, 16, 2 }, { 216, 16, 16 }, { 208, 16, 8 },
        // Nothing a menu of this bar gives: ignored.
        { 0, 16, 8 }, { 13, 16, 8 }, { 100, 16, 8 }, { 117, 16, 8 }, { 200, 16, 8 }, { 203, 16, 8 }, { -4, 16, 8 },
    };
    for (const auto& c : cases)
    {
        bar->handleTimeSignatureResult (c.id);
        EXPECT_EQ (settings().beats.load(), c.beats) << c.id;
        EXPECT_EQ (settings().noteValue.load(), c.note) << c.id;
    }
    // No refresh came before this, so the handler updates the button's text itself.
    EXPECT_EQ (bar->getTimeSignatureButton().getButtonText(), "16/8");
}

TEST_F (MetronomeBarTest, OptionsMenu)
{
    // Sound and subdivision get values that are not the first of their group, so a menu that
    // ticked the first item of each would fail. At 59 BPM half the tempo is out of range and
    // double, 118, is not.
    settings().sound.store (1);
    settings().subdivision.store (2);
    settings().countIn.store (1);
    settings().accent.store (true);
    settings().followHost.store (false);
    settings().bpm.store (59.0);

    const auto menu = bar->buildOptionsMenu();
    EXPECT_EQ (menuHeaders (menu), juce::StringArray ({ "Metronome" }));
    const auto entries = menuEntries (menu);

    const struct { int id; const char* text; const char* submenu; bool ticked, enabled; } rows[] = {
        { 300, "Beep", "Sound", false, true },
        { 301, "Wood", "Sound", true, true },
        { 302, "Tick", "Sound", false, true },
        { 400, "Off", "Subdivision", false, true },
        { 401, "8ths", "Subdivision", false, true },
        { 402, "Triplets", "Subdivision", true, true },
        { 403, "16ths", "Subdivision", false, true },
        { 800, "Off", "Count-In", false, true },
        { 801, "1 Bar", "Count-In", true, true },
        { 802, "2 Bars", "Count-In", false, true },
        { 500, "Accent First Beat", "", true, true },
        { 700, "Half Tempo", "", false, false },   // 29.5 would be below 30
        { 701, "Double Tempo", "", false, true },
        { 600, "Follow DAW Tempo", "", false, true }, // not the standalone wrapper: a plug-in
        { 900, "Keys and MIDI Controls...", "", false, true },
    };
    for (const auto& row : rows)
    {
        ASSERT_EQ (entries.count (row.id), 1u) << row.id;
        const auto& e = entries.at (row.id);
        EXPECT_EQ (e.text, row.text) << row.id;
        EXPECT_EQ (e.submenu, row.submenu) << row.id;
        EXPECT_EQ (e.ticked, row.ticked) << row.id;
        EXPECT_EQ (e.enabled, row.enabled) << row.id;
    }
    EXPECT_EQ (entries.size(), std::size (rows));

    // Whether an item is enabled is decided when the menu is built, so a new menu is needed after
    // each change. 150 is the highest tempo that can be doubled, since 300 itself is allowed.
    settings().bpm.store (151.0);
    auto later = menuEntries (bar->buildOptionsMenu());
    EXPECT_TRUE (later.at (700).enabled);
    EXPECT_FALSE (later.at (701).enabled) << "302 would be above 300";
    settings().bpm.store (150.0);
    EXPECT_TRUE (menuEntries (bar->buildOptionsMenu()).at (701).enabled);
}

// With no host around there is nothing to follow, so the item is left out altogether and not just
// disabled. The entry for the controls shows that the rest of the menu is still built.
TEST (MetronomeBarStandalone, NoFollowItemInTheStandaloneProgram)
{
    PracticeProcessor processor ("hub", juce::AudioProcessor::wrapperType_Standalone);
    Styled<MetronomeBar> bar (barWidth, barHeight, *processor);
    const auto entries = menuEntries (bar->buildOptionsMenu());
    EXPECT_EQ (entries.count (600), 0u);
    EXPECT_EQ (entries.count (900), 1u);
    EXPECT_FALSE (bar->isFollowingHost());
}

TEST_F (MetronomeBarTest, OptionsResults)
{
    // Halving and doubling clamp in the handler as well, although the menu disables the items at
    // those tempos: 193 x 2 = 386 becomes 300, and 30 / 2 = 15 stays at 30. 88.3 / 2 = 44.15 is
    // rounded to tenths, which gives 44.2.
    settings().bpm.store (61.0);
    bar->handleOptionsResult (700);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 30.5);
    bar->handleOptionsResult (701);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 61.0);
    settings().bpm.store (96.5);
    bar->handleOptionsResult (701);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 193.0);
    bar->handleOptionsResult (701);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 300.0) << "clamped";
    settings().bpm.store (30.0);
    bar->handleOptionsResult (700);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 30.0) << "clamped";
    settings().bpm.store (88.3);
    bar->handleOptionsResult (700);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 44.2) << "one decimal kept: round (441.5) / 10";

    // The rows add up like those for the time signature: each valid id changes one column and
    // keeps the others, so the 0, 1, 0 reached at id 800 has to survive the unknown ids after it.
    // The first row also relies on subdivision and count-in starting at 0.
    const struct { int id; int sound, subdivision, countIn; } cases[] = {
        { 302, 2, 0, 0 }, { 300, 0, 0, 0 }, { 403, 0, 3, 0 }, { 401, 0, 1, 0 }, { 802, 0, 1, 2 }, { 800, 0, 1, 0 },
        // Ids no menu gives change nothing.
        { 303, 0, 1, 0 }, { 404, 0, 1, 0 }, { 803, 0, 1, 0 }, { 0, 0, 1, 0 }, { 999, 0, 1, 0 }, { 250, 0, 1, 0 },
    };
    for (const auto& c : cases)
    {
        bar->handleOptionsResult (c.id);
        EXPECT_EQ (settings().sound.load(), c.sound) << c.id;
        EXPECT_EQ (settings().subdivision.load(), c.subdivision) << c.id;
        EXPECT_EQ (settings().countIn.load(), c.countIn) << c.id;
    }

    settings().accent.store (true);
    bar->handleOptionsResult (500);
    EXPECT_FALSE (settings().accent.load());
    bar->handleOptionsResult (500);
    EXPECT_TRUE (settings().accent.load());
    settings().followHost.store (true);
    bar->handleOptionsResult (600);
    EXPECT_FALSE (settings().followHost.load());
}

//==============================================================================
TEST_F (MetronomeBarTest, VolumeSliderWritesTheLevelAndFollowsIt)
{
    auto& slider = bar->getVolumeSlider();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 1.0);
    // The level is stored as a float, and 0.7 as a float is not quite 0.7 as a double, hence the
    // tolerance.
    EXPECT_NEAR (slider.getValue(), 0.7, 1e-6);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 0.7);
    EXPECT_EQ (slider.getTextFromValue (0.7), "-6.2 dB");
    EXPECT_EQ (slider.getTextFromValue (0.0), "Off");
    EXPECT_EQ (slider.findColour (juce::Slider::trackColourId), Palette::accent);
    EXPECT_EQ (slider.findColour (juce::Slider::backgroundColourId), Palette::controlRaised);
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), Palette::text);

    // The synchronous notification runs the slider's callback within this call, so the setting can
    // be checked on the next line without a message loop.
    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (settings().level.load(), 0.25f);

    settings().level.store (0.9f); // a restored state
    bar->refresh();
    // Exact on purpose: the slider has to take the stored float as it is, without snapping it to a
    // coarser step.
    EXPECT_DOUBLE_EQ (slider.getValue(), (double) 0.9f);
}

//==============================================================================
TEST_F (FollowingBarTest, FollowingTheHostMakesTheTempoReadOnly)
{
    ASSERT_TRUE (bar->isFollowingHost());
    EXPECT_FALSE (field().isEditable());
    EXPECT_DOUBLE_EQ (field().getValue(), 133.0);
    EXPECT_EQ (field().getTooltip(), "Following the DAW's tempo");
    EXPECT_FALSE (bar->getTapButton().isEnabled());
    EXPECT_FALSE (bar->getTimeSignatureButton().isEnabled());
    EXPECT_EQ (bar->getTimeSignatureButton().getButtonText(), "7/8");
    EXPECT_EQ (bar->getTimeSignatureButton().getTooltip(), "Following the DAW's time signature");

    // A value different from the host's 133 keeps the two tempos apart: the field goes on showing
    // the host's, and any write by the bar to its own tempo would show up as a change from 100.
    settings().bpm.store (100.0);
    for (int action : { 0, 2, 3 })
        bar->performAction (action);
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 100.0) << "tempo keys are inert";

    MouseDriver mouse (field());
    // In an editable field this wheel movement would be eight steps and the 60 px drag 30 BPM, so
    // ignored input cannot be mistaken for input too small to count.
    mouse.wheel ({ 10.0f, 10.0f }, 1.0f);
    mouse.down ({ 10.0f, 10.0f });
    mouse.drag ({ 10.0f, -50.0f });
    mouse.doubleClick ({ 10.0f, 10.0f });
    EXPECT_DOUBLE_EQ (settings().bpm.load(), 100.0);
    EXPECT_FALSE (field().getEditor().isVisible());

    const auto entries = menuEntries (bar->buildOptionsMenu());
    EXPECT_FALSE (entries.at (700).enabled);
    EXPECT_FALSE (entries.at (701).enabled);
    EXPECT_TRUE (entries.at (600).ticked);

    bar->performAction (1);
    EXPECT_TRUE (settings().running.load()) << "start and stop still work";

    // The tempo in accent, as the picture shows it.
    auto image = snapshot (*bar);
    EXPECT_GT (countNear (image, Palette::accent, field().getBounds(), 30), 10);
    EXPECT_EQ (countNear (image, Palette::text, field().getBounds().withTrimmedRight (24), 20), 0);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "metronome-bar-following"));

    // Follow switched off: the bar's own tempo and metre return.
    settings().followHost.store (false);
    runAndRefresh (practiceBlock);
    EXPECT_TRUE (field().isEditable());
    EXPECT_DOUBLE_EQ (field().getValue(), 100.0);
    EXPECT_EQ (bar->getTimeSignatureButton().getButtonText(), "4/4");
    EXPECT_TRUE (bar->getTapButton().isEnabled());
}

//==============================================================================
TEST (MetronomeLamps, RowsOfLamps)
{
    const juce::Rectangle<float> area (196.0f, 3.0f, 88.0f, 22.0f);

    // Nine lamps fill the 88 px exactly, with gaps of 2 px. They are centred vertically: 3 + (22 -
    // 8) / 2 = 10.
    auto lamps = MetronomeBar::lampRects (area, 9);
    ASSERT_EQ (lamps.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ (lamps[i].getWidth(), 8.0f); // (88 - 8 x 2) / 9 = 8
        if (i > 0)
            EXPECT_FLOAT_EQ (lamps[i].getX() - lamps[i - 1].getRight(), 2.0f);
    }
    EXPECT_FLOAT_EQ (lamps[0].getX(), 196.0f);
    EXPECT_FLOAT_EQ (lamps[0].getY(), 10.0f);

    // With few lamps the gap is 4 px and the size stays at 8, although there would be room for (88
    // - 12) / 4 = 19. The row is then 4 x 8 + 3 x 4 = 44 px wide and starts at 218.
    lamps = MetronomeBar::lampRects (area, 4);
    ASSERT_EQ (lamps.size(), 4);
    EXPECT_FLOAT_EQ (lamps[1].getX() - lamps[0].getRight(), 4.0f);
    EXPECT_FLOAT_EQ (lamps[0].getX(), 196.0f + (88.0f - 44.0f) / 2.0f) << "centred";

    EXPECT_TRUE (MetronomeBar::lampRects ({ 0.0f, 0.0f, 40.0f, 10.0f }, 16).isEmpty())
        << "(40 - 30) / 16 = 0.625: below 1 px draws none";
    // The smallest row that is still drawn: (46 - 30) / 16 is exactly 1 px, so the limit itself
    // counts as enough.
    lamps = MetronomeBar::lampRects ({ 0.0f, 0.0f, 46.0f, 10.0f }, 16);
    EXPECT_EQ (lamps.size(), 16);
    EXPECT_FLOAT_EQ (lamps[0].getWidth(), 1.0f);

    // Here the 15 gaps alone need 30 of the 20 px, which would make the lamp width negative. Such
    // areas, and a count of 0, have to give an empty list before anything is divided or drawn.
    EXPECT_TRUE (MetronomeBar::lampRects ({ 0.0f, 0.0f, 20.0f, 10.0f }, 16).isEmpty());
    EXPECT_TRUE (MetronomeBar::lampRects ({ 0.0f, 0.0f, -5.0f, 10.0f }, 4).isEmpty());
    EXPECT_TRUE (MetronomeBar::lampRects ({ 0.0f, 0.0f, 88.0f, 0.0f }, 4).isEmpty());
    EXPECT_TRUE (MetronomeBar::lampRects (area, 0).isEmpty());
}

TEST_F (MetronomeBarTest, NineEighthsWithAccent)
{
    bar->handleTimeSignatureResult (11); // 9/8
    settings().accent.store (true);
    bar->refresh();
    const auto lamps = MetronomeBar::lampRects (bar->getLampArea().toFloat(), 9);
    ASSERT_EQ (lamps.size(), 9);

    const auto image = snapshot (*bar);
    // The metronome is stopped, so no lamp is lit; the first one differs only because its beat is
    // accented. Its colour is partly transparent, so the expected value is blended with the panel
    // behind it.
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[0]), composite (Palette::accentDim.withAlpha (0.6f), Palette::panel), 4);
    for (int i = 1; i < 9; ++i)
        EXPECT_COLOUR_NEAR (centreOf (image, lamps[i]), Palette::controlRaised, 4) << i;
    // The 2 px gaps show the bar's panel.
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) lamps[3].getRight() + 1, 14), Palette::panel, 4);

    settings().accent.store (false);
    bar->repaint();
    EXPECT_COLOUR_NEAR (centreOf (snapshot (*bar), lamps[0]), Palette::controlRaised, 4);
}

TEST_F (MetronomeBarTest, RunningLampsThenDimAfterTheCountIn)
{
    settings().bpm.store (120.0); // a beat is 0.5 s, a bar 2 s
    settings().countIn.store (1);
    settings().accent.store (true);
    auto image = snapshot (*bar);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "metronome-bar-stopped"));

    bar->performAction (1);
    // The sample counts are for 48 kHz: a beat of 0.5 s is 24000 samples and a bar 96000. 36000 is
    // the middle of the second beat, well away from the change to the next.
    runAndRefresh (36000); // 0.75 s: the second beat
    const auto lamps = MetronomeBar::lampRects (bar->getLampArea().toFloat(), 4);
    ASSERT_EQ (lamps.size(), 4);
    image = snapshot (*bar);
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[1]), Palette::text, 4) << "the lit lamp";
    // Lamp 1 starts at 218 + 12 = 230, so this pixel is in the 4 px gap to its left, where only a
    // halo can change the panel's colour.
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) lamps[1].getX() - 1, 14), composite (Palette::text.withAlpha (0.25f), Palette::panel), 8)
        << "with its halo";
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[2]), Palette::controlRaised, 4);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "metronome-bar-running"));

    // The sum first completes the bar begun above, 96000 - 36000, then adds one beat and 2400
    // samples, 0.05 s, to land just inside the second beat. The one bar of count-in is over by
    // then, so the same lamp as before is lit, but dim.
    runAndRefresh (96000 - 36000 + 2400 + 24000); // 2.55 s: the second bar's second beat
    EXPECT_EQ (processor->getMetronomeSnapshot().currentBeat, 1) << "the beat keeps being published";
    image = snapshot (*bar);
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[1]), composite (Palette::text.withAlpha (0.4f), Palette::panel), 4) << "dim";
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) lamps[1].getX() - 1, 14), Palette::panel, 4) << "no halo while dim";
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "metronome-bar-dim"));

    // One more beat keeps the 0.05 s offset, 3.05 s in all, so the light has moved by exactly one
    // lamp and lamp 1 must be back to its unlit colour.
    runAndRefresh (24000); // the third beat, still dim
    image = snapshot (*bar);
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[2]), composite (Palette::text.withAlpha (0.4f), Palette::panel), 4);
    EXPECT_COLOUR_NEAR (centreOf (image, lamps[1]), Palette::controlRaised, 4);

    bar->performAction (1);
    image = snapshot (*bar);
    // Lamp 0 is left out because the accent is on and gives it its own colour even when stopped.
    // No block has run since the stop, so the bar must not go on showing the last published beat.
    for (int i = 1; i < 4; ++i)
        EXPECT_COLOUR_NEAR (centreOf (image, lamps[i]), Palette::controlRaised, 4) << "stopped: nothing lit";
}
