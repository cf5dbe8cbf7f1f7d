// The controls panel on a real processor in the test's own home folder: key learning, MIDI
// learning through the processor's block callback, removing, resetting, the settings file, the
// layout and the pictures.

#include "tools/controls/ControlsPanel.h"

#include "core/Bindings.h"

#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "tests/tools/PracticeBarsTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;
using zarnel::controls::Bindings;

namespace
{
// The fixture builds the panel on a real processor, and the tests drive it as a user and a MIDI
// device would: mouse clicks start a wait, then either a key press goes straight to the panel or a
// MIDI message passes through a processor block and a panel tick. The result is read in two
// places, the button texts and the processor's bindings, so a panel that only changes its own text
// is caught. The bindings also live in a settings file that outlasts a test, which is why they are
// reset at both ends. Row numbers and action numbers are the same thing throughout.
class ControlsPanelTest : public ::testing::Test
{
protected:
    ControlsPanelTest() : processor ("hub")
    {
        // Comes before the panel is built, so that the panel's first texts already come from the
        // defaults and not from what an earlier test left in the settings file.
        processor->bindings->resetToDefaults();
        panel = std::make_unique<ControlsPanel> (*processor);
    }

    ~ControlsPanelTest() override
    {
        // The panel was built on a reference to the processor, so it goes first. The reset after
        // it then leaves default bindings behind for the next test, with no panel there to react.
        panel.reset();
        processor->bindings->resetToDefaults();
    }

    void click (juce::Button& button) { MouseDriver (button).click ({ 5.0f, 5.0f }); }

    /** One block with this MIDI message, then the panel's timer tick. */
    void sendMidi (const juce::MidiMessage& message)
    {
        // The order is that of real use: the block captures the message, then the tick lets the
        // panel pick it up. The tick is called by hand, so no message loop has to run and no time
        // passes. It also comes when the panel's own timer is stopped, which is how a test can
        // show that a message after the end of a wait has no effect.
        juce::MidiBuffer midi;
        midi.addEvent (message, 3);
        processor.run (practiceBlock, midi);
        panel->timerCallback();
    }

    juce::StringArray keyTexts()
    {
        juce::StringArray texts;
        for (int row = 0; row < ControlsPanel::numRows; ++row)
            texts.add (panel->getKeyButton (row).getButtonText());
        return texts;
    }

    juce::StringArray midiTexts()
    {
        juce::StringArray texts;
        for (int row = 0; row < ControlsPanel::numRows; ++row)
            texts.add (panel->getMidiButton (row).getButtonText());
        return texts;
    }

    static bool accent (juce::Component& c) { return hasFlag (c, "accent"); }

    PracticeProcessor processor;
    std::unique_ptr<ControlsPanel> panel;
};

// Indexed by row: "K" at index 1 belongs to action 1, the metronome's start and stop. Tests that
// change a binding spell out the whole expected array, so an unwanted change in another row fails
// too.
const juce::StringArray defaultKeys { "T", "K", "=", "-" };
const juce::StringArray noMidi { "None", "None", "None", "None" };
} // namespace

//==============================================================================
TEST_F (ControlsPanelTest, BuiltWithTheDefaults)
{
    EXPECT_EQ (panel->getWidth(), 560);
    EXPECT_EQ (panel->getHeight(), 344);
    EXPECT_TRUE (panel->getWantsKeyboardFocus());
    EXPECT_EQ (keyTexts(), defaultKeys);
    EXPECT_EQ (midiTexts(), noMidi);

    // The bytes are not ASCII, so they must go through fromUTF8; the plain juce::String
    // constructor expects ASCII.
    const auto cross = juce::String::fromUTF8 ("\xc3\x97");
    for (int row = 0; row < ControlsPanel::numRows; ++row)
    {
        EXPECT_EQ (panel->getRemoveKeyButton (row).getButtonText(), cross);
        EXPECT_EQ (panel->getRemoveMidiButton (row).getButtonText(), cross);
        EXPECT_TRUE (panel->getRemoveKeyButton (row).isEnabled());
        EXPECT_FALSE (panel->getRemoveMidiButton (row).isEnabled()) << "no trigger to remove";
        EXPECT_EQ (panel->getKeyButton (row).getTooltip(), "Click, then press a key");
        EXPECT_EQ (panel->getMidiButton (row).getTooltip(), "Click, then press a pedal or key on your MIDI controller");
        EXPECT_EQ (panel->getRemoveKeyButton (row).getTooltip(), "Remove the key");
        EXPECT_EQ (panel->getRemoveMidiButton (row).getTooltip(), "Remove the MIDI control");
        // The casts give the initializer list a single element type, whichever button classes the
        // getters return.
        for (juce::Button* b : { (juce::Button*) &panel->getKeyButton (row), (juce::Button*) &panel->getMidiButton (row),
                                 (juce::Button*) &panel->getRemoveKeyButton (row), (juce::Button*) &panel->getRemoveMidiButton (row) })
            EXPECT_FALSE (b->getWantsKeyboardFocus()) << "the panel takes the keys, not its buttons";
    }
    EXPECT_EQ (panel->getResetButton().getButtonText(), "Reset to Defaults");
    EXPECT_EQ (panel->getCloseButton().getButtonText(), "Close");
    EXPECT_STREQ (ControlsPanel::actionNames[1], "Metronome Start / Stop");
}

TEST_F (ControlsPanelTest, Layout)
{
    // Content: 22 px in from the sides, 20 from top and bottom; names 190, key and MIDI columns
    // of (326 - 12) / 2 = 157 with a gap of 12.
    const int rowTops[] = { 107, 141, 175, 209 };
    // The numbers add up from the left: names 22 + 190 = 212, where the key box starts. Each 157
    // px column is a box of 125, a gap of 4 and a remove button of 28, so the remove button is at
    // 212 + 125 + 4 = 341 and the MIDI column at 212 + 157 + 12 = 381. Its remove button ends at
    // 510 + 28 = 538, which is 560 - 22. Rows are 34 px apart, 28 of height and 6 of gap.
    for (int row = 0; row < ControlsPanel::numRows; ++row)
    {
        const int y = rowTops[row];
        EXPECT_EQ (panel->getNameArea (row), juce::Rectangle<int> (22, y, 190, 28)) << row;
        EXPECT_EQ (panel->getKeyButton (row).getBounds(), juce::Rectangle<int> (212, y, 125, 28)) << row;
        EXPECT_EQ (panel->getRemoveKeyButton (row).getBounds(), juce::Rectangle<int> (341, y, 28, 28)) << row;
        EXPECT_EQ (panel->getMidiButton (row).getBounds(), juce::Rectangle<int> (381, y, 125, 28)) << row;
        EXPECT_EQ (panel->getRemoveMidiButton (row).getBounds(), juce::Rectangle<int> (510, y, 28, 28)) << row;
    }
    // Both bottom buttons end at 292 + 32 = 324, 20 px above the panel's lower edge at 344. The
    // footer ends at 250 + 32 = 282 and so leaves 10 px above them.
    EXPECT_EQ (panel->getCloseButton().getBounds(), juce::Rectangle<int> (438, 292, 100, 32));
    EXPECT_EQ (panel->getResetButton().getBounds(), juce::Rectangle<int> (22, 292, 150, 32));
    EXPECT_EQ (panel->getFooterArea(), juce::Rectangle<int> (22, 250, 516, 32));

    // Squeezed: nothing gets a negative size.
    for (const auto size : { juce::Point<int> (200, 200), juce::Point<int> (40, 30), juce::Point<int> (0, 0) })
    {
        // At 40 x 30 the side margins alone take 44 px, so plain subtraction would give widths
        // below zero. The snapshot's picture is thrown away; it is taken to run the painting code
        // at these sizes as well.
        panel->setSize (size.x, size.y);
        for (auto* child : panel->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << size.x;
            EXPECT_GE (child->getHeight(), 0) << size.x;
        }
        (void) snapshot (*panel);
    }
}

//==============================================================================
TEST_F (ControlsPanelTest, LearningAKeyTakesItFromAnotherAction)
{
    click (panel->getKeyButton (2));
    EXPECT_EQ (panel->getKeyLearningRow(), 2);
    EXPECT_EQ (panel->getKeyButton (2).getButtonText(), "Press a key...");
    EXPECT_TRUE (accent (panel->getKeyButton (2)));
    EXPECT_FALSE (accent (panel->getKeyButton (1)));

    // "K" belongs to action 1, so three things happen at once: row 2 gives up "=", row 1 falls to
    // "None", and row 2 shows "K". A key therefore belongs to one action at a time. The key is
    // typed as 'k' and looked up as 'K', because juce::KeyPress compares letters without regard to
    // case.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress ('k')));
    EXPECT_EQ (panel->getKeyLearningRow(), -1);
    EXPECT_EQ (keyTexts(), juce::StringArray ({ "T", "None", "K", "-" }));
    EXPECT_FALSE (accent (panel->getKeyButton (2)));
    EXPECT_FALSE (panel->getRemoveKeyButton (1).isEnabled());
    EXPECT_EQ (processor->bindings->actionForKey (juce::KeyPress ('K')), 2);

    // With modifiers the key binds as such; the plain key stays where it is.
    click (panel->getKeyButton (0));
    // The modifiers are part of the key's identity, so this does not collide with the plain K just
    // given to row 2, and only the "T" of row 0 is replaced.
    const juce::KeyPress ctrlK ('k', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (panel->keyPressed (ctrlK));
    EXPECT_EQ (keyTexts()[0], Bindings::keyText (ctrlK));
    EXPECT_EQ (keyTexts()[2], "K");
    EXPECT_EQ (processor->bindings->actionForKey (ctrlK), 0);

    click (panel->getKeyButton (3));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (keyTexts()[3], "Space");
}

// Only the bare Escape ends the wait without binding. It still returns true, because an unconsumed
// Escape would travel on to the window and close it. With Shift held it is a key like others and
// gets bound.
TEST_F (ControlsPanelTest, EscapeCancelsShiftEscapeBinds)
{
    click (panel->getKeyButton (0));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "consumed";
    EXPECT_EQ (panel->getKeyLearningRow(), -1);
    EXPECT_EQ (keyTexts(), defaultKeys) << "the old key stays";

    click (panel->getKeyButton (0));
    const juce::KeyPress shiftEscape (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (panel->keyPressed (shiftEscape));
    EXPECT_EQ (keyTexts()[0], Bindings::keyText (shiftEscape));
    // The comparison with keyText alone would pass whatever that function returned, so the text
    // itself is checked for the key's name too.
    EXPECT_TRUE (keyTexts()[0].containsIgnoreCase ("escape")) << keyTexts()[0];
    EXPECT_EQ (processor->bindings->actionForKey (shiftEscape), 0);
}

// The return value of keyPressed decides who gets the key: false passes it on. The panel claims
// keys only during a key wait, and a MIDI wait does not count as one.
TEST_F (ControlsPanelTest, KeysReachTheWindowWhileNoKeyIsLearned)
{
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "idle: Escape closes the window";
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('x')));

    click (panel->getMidiButton (1));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "waiting for MIDI: not consumed";
    EXPECT_EQ (keyTexts(), defaultKeys);
}

//==============================================================================
TEST_F (ControlsPanelTest, LearningMidiThroughTheBlockCallback)
{
    click (panel->getMidiButton (0));
    EXPECT_EQ (panel->getMidiLearningRow(), 0);
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 30);
    EXPECT_EQ (panel->getMidiButton (0).getButtonText(), "Press a pedal...");
    EXPECT_TRUE (accent (panel->getMidiButton (0)));

    // A tick with no captured message must leave the wait open; otherwise learning would end about
    // 30 ms after the click.
    panel->timerCallback();
    EXPECT_EQ (panel->getMidiLearningRow(), 0) << "nothing arrived";

    // What a controller or a keyboard sends besides what may be learned: none of it is.
    const juce::uint8 sysexData[] = { 0x7e, 0x7f, 0x06, 0x01 };
    // The first entry marks the edge: a controller value of 63 is ignored, while 64, sent further
    // down, is learned. So letting a pedal go, which sends 0, cannot be taken for pressing it. The
    // note-on with velocity 0 is there because MIDI treats it as a note-off.
    const juce::MidiMessage ignored[] = {
        juce::MidiMessage::controllerEvent (1, 7, 63),
        juce::MidiMessage::controllerEvent (16, 7, 0),
        juce::MidiMessage::noteOff (1, 60),
        juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0),
        juce::MidiMessage::pitchWheel (1, 12000),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage::midiStart(),
        juce::MidiMessage::channelPressureChange (2, 100),
        juce::MidiMessage::aftertouchChange (2, 60, 100),
        juce::MidiMessage::programChange (1, 5),
        juce::MidiMessage::createSysExMessage (sysexData, (int) sizeof (sysexData)),
    };
    // One wait runs through the whole list without a new click, so a message that was wrongly
    // learned would end it and fail at that message, which the failure text describes.
    for (const auto& message : ignored)
    {
        sendMidi (message);
        EXPECT_EQ (panel->getMidiLearningRow(), 0) << message.getDescription();
    }
    EXPECT_EQ (midiTexts(), juce::StringArray ({ "Press a pedal...", "None", "None", "None" }));

    sendMidi (juce::MidiMessage::controllerEvent (1, 7, 64));
    EXPECT_EQ (panel->getMidiLearningRow(), -1);
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_EQ (midiTexts()[0], "CC 7");
    EXPECT_FALSE (accent (panel->getMidiButton (0)));
    EXPECT_TRUE (panel->getRemoveMidiButton (0).isEnabled());

    click (panel->getMidiButton (1));
    sendMidi (juce::MidiMessage::noteOn (9, 60, (juce::uint8) 100));
    EXPECT_EQ (midiTexts()[1], "Note C3") << "learned on any channel";

    // The same trigger learned for another action moves there.
    click (panel->getMidiButton (2));
    // The controller was first learned from channel 1 and now arrives on channel 4, yet it counts
    // as the same trigger, since learning does not keep the channel. Row 0 therefore loses it.
    sendMidi (juce::MidiMessage::controllerEvent (4, 7, 127));
    EXPECT_EQ (midiTexts(), juce::StringArray ({ "None", "Note C3", "CC 7", "None" }));
    EXPECT_FALSE (panel->getRemoveMidiButton (0).isEnabled());

    // Several in one block: the last one captured is taken.
    click (panel->getMidiButton (3));
    // Both events meet the conditions for learning, and the panel ticks only once after the block.
    // Note 62 at sample 10 replaces controller 20 at sample 0; 60 is shown as C3, so 62 is D3.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 10);
    processor.run (practiceBlock, midi);
    panel->timerCallback();
    EXPECT_EQ (midiTexts()[3], "Note D3");
}

// The two kinds of wait exclude each other, so at most one box asks for input. Ending a wait this
// way leaves the row's old binding in place.
TEST_F (ControlsPanelTest, AKeyBoxStopsTheMidiWait)
{
    click (panel->getMidiButton (0));
    click (panel->getKeyButton (1));
    EXPECT_EQ (panel->getMidiLearningRow(), -1);
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_EQ (panel->getKeyLearningRow(), 1);

    sendMidi (juce::MidiMessage::controllerEvent (1, 7, 100));
    EXPECT_EQ (midiTexts(), noMidi) << "later MIDI changes nothing";
    EXPECT_EQ (panel->getKeyButton (1).getButtonText(), "Press a key...");

    // And the other way round: a MIDI box ends the key wait.
    click (panel->getMidiButton (3));
    EXPECT_EQ (panel->getKeyLearningRow(), -1);
    EXPECT_EQ (panel->getKeyButton (1).getButtonText(), "K");
}

TEST_F (ControlsPanelTest, RemovingAndResetting)
{
    processor->bindings->setMidiTrigger (2, { 1, 11, 0 });
    // The trigger was set on the bindings directly, not through the panel, so the panel has to
    // read them again before row 2 has something to remove.
    panel->refresh();
    click (panel->getRemoveKeyButton (0));
    click (panel->getRemoveMidiButton (2));
    EXPECT_EQ (keyTexts(), juce::StringArray ({ "None", "K", "=", "-" }));
    EXPECT_EQ (midiTexts(), noMidi);
    EXPECT_FALSE (panel->getRemoveKeyButton (0).isEnabled());
    EXPECT_EQ (processor->bindings->actionForKey (juce::KeyPress ('T')), -1);

    click (panel->getKeyButton (1));
    // Set without a refresh, so the panel does not show it yet. The reset has to clear the
    // bindings themselves and not just the rows that look changed; the stored values checked below
    // would reveal a leftover.
    processor->bindings->setMidiTrigger (0, { 2, 64, 0 });
    click (panel->getResetButton());
    EXPECT_EQ (panel->getKeyLearningRow(), -1) << "reset stops learning";
    EXPECT_EQ (keyTexts(), defaultKeys);
    EXPECT_EQ (midiTexts(), noMidi);

    // The shared settings file in the test's home folder holds them.
    const auto file = Bindings::settingsOptions().getDefaultFile();
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory))) << file.getFullPathName();
    EXPECT_TRUE (file.getFullPathName().contains ("zarnel-test-home")) << "never the real home";
    EXPECT_EQ (file.getFileName(), "Zarnel Controls.settings");
    // A new PropertiesFile reads from disk, so it finds only what has been written by now, not
    // what the bindings hold in memory.
    juce::PropertiesFile stored (Bindings::settingsOptions());
    for (int action = 0; action < 4; ++action)
    {
        EXPECT_EQ (juce::KeyPress::createFromDescription (stored.getValue ("key" + juce::String (action))), Bindings::defaultKey (action))
            << action;
        // The fallback of -1 tells a missing entry from a stored 0, so the reset must really have
        // written the value.
        EXPECT_EQ (stored.getIntValue ("midi" + juce::String (action), -1), 0) << action;
    }
}

TEST_F (ControlsPanelTest, AGarbageSettingsFileGivesTheDefaults)
{
    // Both bindings are moved off their defaults first; without that, the defaults found after
    // load could simply be values that never changed.
    processor->bindings->setKey (0, juce::KeyPress ('q'));
    processor->bindings->setMidiTrigger (1, { 1, 30, 0 });
    const auto file = Bindings::settingsOptions().getDefaultFile();
    ASSERT_TRUE (file.replaceWithText ("<<<\x01\x02 not a settings file"));

    processor->bindings->load();
    panel->refresh();
    EXPECT_EQ (keyTexts(), defaultKeys);
    EXPECT_EQ (midiTexts(), noMidi);

    // Stored values out of range: whatever the key text reads as, and a clamped trigger.
    {
        // The inner block saves the values and ends this object before the bindings read the same
        // file.
        juce::PropertiesFile odd (Bindings::settingsOptions());
        odd.setValue ("key0", "");
        odd.setValue ("midi1", 0x7fffffff);
        odd.saveIfNeeded();
    }
    processor->bindings->load();
    panel->refresh();
    EXPECT_EQ (keyTexts()[0], "None");
    // How the name follows from the number: 60 = 5 x 12 is C3, so the octave shown is the number
    // divided by 12, less 2. 127 = 10 x 12 + 7 gives octave 8 and the seventh semitone above C, a
    // G.
    EXPECT_EQ (midiTexts()[1], "Note G8 (Ch 16)") << "type, channel and number clamped (note 127; middle C is C3)";
}

//==============================================================================
TEST_F (ControlsPanelTest, Pictures)
{
    processor->bindings->setMidiTrigger (0, { 1, 64, 0 });
    processor->bindings->setMidiTrigger (1, { 2, 36, 10 });
    panel->refresh();
    auto image = snapshot (*panel, 2.0f);
    EXPECT_TRUE (writePicture (image, "controls-panel-idle"));

    // The title in text colour, the footer in dim text within its area.
    image = snapshot (*panel);
    // This picture is taken at scale 1, so the panel's coordinates are also pixel positions; the
    // one at scale 2 is only written out. Glyph edges are blended with the background, hence a
    // colour tolerance and a minimum count instead of an exact one.
    EXPECT_GT (countNear (image, Palette::text, { 22, 20, 300, 28 }, 30), 40);
    EXPECT_GT (countNear (image, Palette::textDim, panel->getFooterArea(), 30), 100);
    // The strip from 283 to 291 lies between the footer's end at 282 and the buttons' top at 292,
    // so a footer line running over its area would leave pixels here.
    EXPECT_EQ (countNear (image, Palette::textDim, { 22, 283, 516, 8 }, 30), 0) << "the footer stays above the buttons";

    click (panel->getMidiButton (2));
    image = snapshot (*panel);
    EXPECT_GT (countNear (image, Palette::accent, panel->getMidiButton (2).getBounds(), 30), 40) << "the waiting box in accent";
    EXPECT_TRUE (writePicture (snapshot (*panel, 2.0f), "controls-panel-learning"));
}
