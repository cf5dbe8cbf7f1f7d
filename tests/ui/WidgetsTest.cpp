// The parameter widgets: layout, binding, gestures, stepping and reset, on a parameter tree of
// known shape.

#include "ui/look/LcdDisplay.h"
#include "ui/look/LookAndFeel.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"
#include "ui/widgets/LcdList.h"
#include "ui/widgets/PowerSwitch.h"
#include "ui/widgets/Toggle.h"
#include "ui/widgets/WidgetStyle.h"

#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// Google Test builds a new fixture for each test, so every test starts with a fresh tree at its
// default values. The helpers read and write parameters by id, either in their own units or as a
// choice index, and expect the id to exist.
class WidgetTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return *tree.state.getParameter (id); }
    // The stored value is normalised to 0 to 1; this converts it to the parameter's own unit, such
    // as 3.0 for the default of "level".
    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    // The write goes through the host-notifying call, so attached widgets hear of it.
    void setPlain (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }
    // Throws std::bad_cast if the parameter is not a choice.
    int choiceIndex (const char* id) { return dynamic_cast<juce::AudioParameterChoice&> (parameter (id)).getIndex(); }

    TestTreeProcessor tree;
};

// Key 1 is the up arrow and any other number the down arrow, the same numbers that the hovered and
// pressed states use. The position comes from the shared layout function, so the mouse tests hold
// no pixel positions of the keys.
juce::Point<float> keyCentre (juce::Rectangle<float> displayArea, int key)
{
    const auto layout = computeLcdLayout (displayArea);
    return (key == 1 ? layout.upArrow : layout.downArrow).getCentre();
}
} // namespace

//==============================================================================
TEST_F (WidgetTest, KnobLayout)
{
    // Caption and slider form one block, centred vertically. At 100x80 the block is 16 + 58 = 74
    // high and starts at (80 - 74) / 2 = 3. At 100x40 it fills the height, and the slider gets the
    // 24 left under the caption.
    const struct { int w, h; juce::Rectangle<int> caption, slider; } cases[] = {
        { 100, 80, { 0, 3, 100, 16 }, { 0, 19, 100, 58 } },
        { 100, 40, { 0, 0, 100, 16 }, { 0, 16, 100, 24 } },
        { 30, 200, { 0, 75, 30, 16 }, { 0, 91, 30, 34 } },  // s = 14 -> 16: block 50
        { 300, 300, { 0, 103, 300, 16 }, { 0, 119, 300, 78 } }, // block 94
        { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        Knob knob (tree.state, "level", "Level", false);
        knob.setSize (c.w, c.h);
        EXPECT_EQ (knob.caption.getBounds(), c.caption) << c.w << "x" << c.h;
        EXPECT_EQ (knob.slider.getBounds(), c.slider) << c.w << "x" << c.h;
    }
}

TEST_F (WidgetTest, KnobBindsItsParameterWithTooltipAndReset)
{
    Knob knob (tree.state, "level", "Output level", true);
    EXPECT_EQ (knob.getName(), "level");
    EXPECT_EQ (knob.caption.getText(), "OUTPUT LEVEL");
    EXPECT_NE (knob.attachment, nullptr);
    // The label passed in was "Output level", so the capital L shows that the tooltip does not
    // take its text from the label.
    EXPECT_EQ (knob.slider.getTooltip(), "Output Level (double-click to reset)");
    EXPECT_TRUE (knob.slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), 3.0);
    EXPECT_TRUE ((bool) knob.slider.getProperties()["bipolar"]);
    EXPECT_EQ ((int) knob.slider.getProperties()["pedalKnob"], 0);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 76);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 18);
    EXPECT_FALSE (knob.slider.isTextBoxEditable() == false);

    knob.setFaceStyle (2);
    EXPECT_EQ ((int) knob.slider.getProperties()["pedalKnob"], 2);
}

TEST_F (WidgetTest, KnobDoubleClickAndAltClickResetInOneGesture)
{
    Knob knob (tree.state, "level", "Level", false);
    knob.setSize (100, 80);
    MouseDriver mouse (knob.slider);
    // At 100x80 the slider is 58 high, of which the value box takes the lower 18. The dial is the
    // remaining 40, so its centre is at y = 20.
    const juce::Point<float> centre (50.0f, 20.0f);

    setPlain ("level", 10.0f);
    {
        // A counter per block keeps the double-click and the alt-click from being counted
        // together.
        GestureCounter counter (parameter ("level"));
        mouse.doubleClick (centre);
        EXPECT_NEAR (plain ("level"), 3.0f, 1e-4);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
    }

    setPlain ("level", -7.0f);
    {
        GestureCounter counter (parameter ("level"));
        const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
        // Left button plus alt is what a real alt-click sends; on release the button flag is gone
        // and alt is still held.
        mouse.down (centre, alt.withFlags (juce::ModifierKeys::leftButtonModifier));
        mouse.up (centre, alt);
        EXPECT_NEAR (plain ("level"), 3.0f, 1e-4);
        // For the alt-click the test asks for balanced gestures and at least one of them. An
        // unbalanced begin would leave the host believing that the control is still held.
        EXPECT_EQ (counter.begins, counter.ends);
        EXPECT_GE (counter.begins, 1);
    }
}

TEST_F (WidgetTest, UnknownIdsLeaveWidgetsUnbound)
{
    for (const char* id : { "noSuchParameter", "" })
    {
        Knob knob (tree.state, id, "Lost", false);
        knob.setSize (100, 80);
        EXPECT_EQ (knob.attachment, nullptr);
        EXPECT_TRUE (knob.slider.getTooltip().isEmpty());
        EXPECT_FALSE (knob.slider.isDoubleClickReturnEnabled());
        EXPECT_TRUE (knob.slider.isVisible() && knob.caption.isVisible());
        // An unbound knob still has to paint, so it is drawn once here.
        EXPECT_FALSE (snapshot (knob).isNull());

        LcdChoice choice (tree.state, id, "Lost");
        choice.setSize (120, 60);
        EXPECT_EQ (choice.getDisplayText(), "---");
        // A step without a parameter has to do nothing, and above all must not reach for one.
        choice.step (1);
        EXPECT_TRUE (choice.getTooltip().isEmpty());

        Toggle toggle (tree.state, id, "Lost");
        EXPECT_EQ (toggle.attachment, nullptr);
        PowerSwitch power (tree.state, id);
        EXPECT_EQ (power.attachment, nullptr);
    }
}

//==============================================================================
TEST_F (WidgetTest, LcdChoiceTextAndStepping)
{
    LcdChoice choice (tree.state, "five", "Mode");
    EXPECT_EQ (choice.getName(), "five");
    EXPECT_EQ (choice.getDisplayText(), "ONE");

    choice.step (-1);
    EXPECT_EQ (choiceIndex ("five"), 4) << "down from the first wraps to the last";
    EXPECT_EQ (choice.getDisplayText(), "FIVE");
    choice.step (1);
    EXPECT_EQ (choiceIndex ("five"), 0) << "up from the last wraps to the first";
    // A step of zero is allowed and leaves the index alone.
    choice.step (0);
    EXPECT_EQ (choiceIndex ("five"), 0);

    choice.setEnabled (false);
    choice.step (1);
    EXPECT_EQ (choiceIndex ("five"), 0) << "disabled displays do not step";
}

TEST_F (WidgetTest, LcdChoiceThatCannotStep)
{
    // "single" is a choice with one entry, so it has a text but nowhere to go. "level" and
    // "switch" are not choices and show dashes.
    const struct { const char* id; const char* text; } cases[] = {
        { "single", "ONLY" }, { "level", "---" }, { "switch", "---" },
    };
    for (const auto& c : cases)
    {
        LcdChoice choice (tree.state, c.id, {});
        GestureCounter counter (parameter (c.id));
        choice.step (1);
        choice.step (-1);
        // Not even a write of the same value may reach the parameter, so a host would record
        // nothing.
        EXPECT_EQ (counter.changes, 0) << c.id;
        EXPECT_EQ (counter.begins, 0) << c.id;
        EXPECT_EQ (choice.getDisplayText(), c.text) << c.id;
    }
}

TEST_F (WidgetTest, LcdChoiceWithEmptyChoiceTextsShowsDashes)
{
    LcdChoice choice (tree.state, "blank", {});
    EXPECT_EQ (choice.getDisplayText(), "---");
    // Empty texts affect the display only. The index still moves from 0 to 1, so dashes alone do
    // not mean that a display cannot step.
    choice.step (1);
    EXPECT_EQ (choiceIndex ("blank"), 1);
    EXPECT_EQ (choice.getDisplayText(), "---");
}

TEST_F (WidgetTest, LcdChoiceKeyPressIsOneGesture)
{
    LcdChoice choice (tree.state, "five", "Mode");
    choice.setSize (160, 70);
    MouseDriver mouse (choice);
    const auto up = keyCentre (choice.getDisplayArea(), 1), down = keyCentre (choice.getDisplayArea(), 2);

    GestureCounter counter (parameter ("five"));
    // The step happens on the press, not on the release, and the gesture stays open in between.
    mouse.down (up);
    EXPECT_EQ (choice.getPressedArrow(), 1);
    EXPECT_EQ (choiceIndex ("five"), 1);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 0) << "held open while the button is down";
    mouse.up (up);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (choice.getPressedArrow(), 0);

    mouse.down (down);
    mouse.down (down); // a second press without a release stays in the same gesture
    // Two presses of the down key from index 1 go to 0 and then wrap to 4. Both fall in one
    // gesture, so the count of begins rises only from 1 to 2.
    EXPECT_EQ (choiceIndex ("five"), 4);
    EXPECT_EQ (counter.begins, 2);
    // No release follows here, so leaving the display has to close the gesture itself.
    mouse.exit ({ 0, 0 });
    EXPECT_EQ (counter.ends, 2) << "leaving ends the gesture";
    EXPECT_EQ (choice.getPressedArrow(), 0);

    // A press outside the keys, or with the right button, steps nothing.
    mouse.down ({ 10.0f, 40.0f });
    mouse.down (up, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (choiceIndex ("five"), 4);
    EXPECT_EQ (counter.begins, 2);
}

TEST_F (WidgetTest, LcdChoiceWheelNotchesAreCompleteGestures)
{
    LcdChoice choice (tree.state, "five", "Mode");
    choice.setSize (160, 70);
    MouseDriver mouse (choice);
    GestureCounter counter (parameter ("five"));
    // A wheel event has no release, so each notch must open and close its own gesture. Three
    // notches go from index 0 to 3.
    for (int i = 0; i < 3; ++i)
        mouse.wheel ({ 40, 40 }, 0.2f);
    EXPECT_EQ (counter.begins, 3);
    EXPECT_EQ (counter.ends, 3);
    EXPECT_EQ (counter.changes, 3);
    EXPECT_EQ (choiceIndex ("five"), 3);
    mouse.wheel ({ 40, 40 }, 0.0f);
    // The size of the movement does not matter, only its direction: -0.5 is one step down, from 3
    // to 2. The zero movement before it opened no gesture, hence four begins in total.
    mouse.wheel ({ 40, 40 }, -0.5f);
    EXPECT_EQ (choiceIndex ("five"), 2);
    EXPECT_EQ (counter.begins, 4);
}

TEST_F (WidgetTest, LcdChoiceHoverRebindAndOnStep)
{
    LcdChoice choice (tree.state, "five", "Mode");
    choice.setSize (160, 70);
    MouseDriver mouse (choice);
    mouse.move (keyCentre (choice.getDisplayArea(), 2));
    EXPECT_EQ (choice.getHoveredArrow(), 2);
    mouse.move ({ 5, 40 });
    EXPECT_EQ (choice.getHoveredArrow(), 0);

    // Rebinding ends the open gesture on the old parameter.
    GestureCounter counter (parameter ("five"));
    mouse.down (keyCentre (choice.getDisplayArea(), 1));
    // The button is still down at this point. Without an end on "five", the later release would
    // belong to another parameter and the host would see an open gesture.
    choice.setParameterId ("single");
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (choice.getName(), "single");
    EXPECT_EQ (choice.getDisplayText(), "ONLY");

    std::vector<int> steps;
    // With onStep set, a step is handed over as a direction and the parameter stays untouched, as
    // the unchanged value below shows.
    choice.onStep = [&] (int d) { steps.push_back (d); };
    choice.setParameterId ("five");
    const float before = parameter ("five").getValue();
    choice.step (1);
    choice.step (-1);
    EXPECT_EQ (steps, (std::vector<int> { 1, -1 }));
    EXPECT_EQ (parameter ("five").getValue(), before);
}

TEST_F (WidgetTest, LcdChoiceLayout)
{
    // With no caption the display fills the component. With one it is inset by 1 on each side and
    // placed below the caption: at 100x80 the top is 3 and the caption 16, so the display starts
    // at y = 19.
    const struct { const char* caption; int w, h; juce::Rectangle<float> display; } cases[] = {
        { "", 120, 80, { 0, 0, 120, 80 } },
        { "Mode", 100, 80, { 1, 19, 98, 58 } },    // ch 16, dh 58, used 74, top 3
        { "Mode", 100, 30, { 1, 11, 98, 18 } },    // ch 10, dh 18, used 28, top 1
        { "Mode", 100, 400, { 1, 179, 98, 58 } },  // ch 16, dh 58, used 74, top 163
        { "Mode", 0, 0, { 1, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        LcdChoice choice (tree.state, "five", c.caption);
        choice.setSize (c.w, c.h);
        // JUCE calls resized() only when the size changes. A new component is already 0x0, so that
        // case would never be laid out without this call.
        choice.resized();
        EXPECT_EQ (choice.getDisplayArea(), c.display) << c.caption << " " << c.w << "x" << c.h;
        EXPECT_EQ (choice.caption.isVisible(), juce::String (c.caption).isNotEmpty());
    }
}

//==============================================================================
TEST (LcdList, EmptyListShowsPlaceholderAndIgnoresSteps)
{
    LcdList list;
    int calls = 0;
    list.onChange = [&] (int) { ++calls; };
    list.step (1);
    list.step (-1);
    EXPECT_EQ (list.getSelectedIndex(), -1);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (list.getDisplayText(), "---");
    // The placeholder is shown in capitals, like the items.
    list.placeholder = "no clip";
    EXPECT_EQ (list.getDisplayText(), "NO CLIP");
}

TEST (LcdList, StepsFromNothingSelectedAndWraps)
{
    LcdList list;
    std::vector<int> changes;
    list.onChange = [&] (int i) { changes.push_back (i); };
    list.setItems ({ "one", "", "three" });
    // With nothing selected the index is -1. Stepping down from there gives the last item, 2, and
    // stepping up wraps from 2 to 0.
    list.step (-1);
    EXPECT_EQ (list.getSelectedIndex(), 2) << "down from nothing selects the last";
    list.step (1);
    EXPECT_EQ (list.getSelectedIndex(), 0);
    list.step (1);
    EXPECT_EQ (list.getDisplayText(), "---") << "an empty item";
    // The callback gets the new index after each step, the empty item included.
    EXPECT_EQ (changes, (std::vector<int> { 2, 0, 1 }));

    // A second list is needed because the first has a selection by now; setting items alone
    // selects nothing.
    LcdList other;
    other.setItems ({ "a", "b", "c" });
    other.step (1);
    EXPECT_EQ (other.getSelectedIndex(), 0) << "up from nothing selects the first";
}

TEST (LcdList, SetSelectedIndexClampsAndNotifies)
{
    LcdList list;
    std::vector<int> changes;
    list.onChange = [&] (int i) { changes.push_back (i); };
    list.setItems ({ "a", "b", "c" });

    // Index 5 is clamped to 2, the last of three items. The callback has run by the time the call
    // returns, so it can be checked at once.
    list.setSelectedIndex (5, juce::sendNotification);
    EXPECT_EQ (list.getSelectedIndex(), 2);
    list.setSelectedIndex (5, juce::sendNotification);
    EXPECT_EQ (changes, (std::vector<int> { 2 })) << "the same index again does nothing";
    list.setSelectedIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (changes, (std::vector<int> { 2, 2 })) << "synchronous notification repeats";
    list.setSelectedIndex (0, juce::dontSendNotification);
    EXPECT_EQ (list.getSelectedIndex(), 0);
    EXPECT_EQ (changes.size(), 2u);
    // Indexes below -1 are clamped to -1, which clears the selection.
    list.setSelectedIndex (-7, juce::sendNotification);
    EXPECT_EQ (list.getSelectedIndex(), -1);
    EXPECT_EQ (changes.size(), 2u) << "nothing selected is not reported";

    list.setSelectedIndex (2, juce::dontSendNotification);
    // A shorter list pulls the selection back into range: index 2 becomes 0 with one item and -1
    // with none.
    list.setItems ({ "x" });
    EXPECT_EQ (list.getSelectedIndex(), 0);
    list.setItems ({});
    EXPECT_EQ (list.getSelectedIndex(), -1);
    // With no items the clamped index stays at -1, whatever is asked for.
    list.setSelectedIndex (3, juce::sendNotification);
    EXPECT_EQ (list.getSelectedIndex(), -1);
}

TEST (LcdList, MouseKeysStepWithoutGestures)
{
    LcdList list;
    list.setItems ({ "a", "b", "c" });
    list.setSize (160, 44);
    MouseDriver mouse (list);
    // A list has no caption, so its whole area is the display.
    const auto area = list.getLocalBounds().toFloat();
    mouse.down (keyCentre (area, 2));
    // Nothing was selected before, so the down key goes to the last item, just as step (-1) does.
    EXPECT_EQ (list.getSelectedIndex(), 2);
    EXPECT_EQ (list.getPressedArrow(), 2);
    mouse.up (keyCentre (area, 2));
    EXPECT_EQ (list.getPressedArrow(), 0);

    list.setEnabled (false);
    mouse.move (keyCentre (area, 1));
    EXPECT_EQ (list.getHoveredArrow(), 0) << "no hover while disabled";
    // A press on a disabled list is ignored too, so the selection stays at 2.
    mouse.down (keyCentre (area, 1));
    EXPECT_EQ (list.getSelectedIndex(), 2);
}

//==============================================================================
TEST_F (WidgetTest, ToggleLayout)
{
    // The pill is at most 72 wide, keeps 2 free on each side and is centred: at width 100 it
    // starts at (100 - 72) / 2 = 14, and at width 50 it is 46 wide. Its height follows from what
    // the caption leaves.
    const struct { int w, h; juce::Rectangle<int> caption, pill; } cases[] = {
        { 100, 40, { 2, 1, 96, 10 }, { 14, 13, 72, 26 } },
        { 64, 40, { 2, 1, 60, 10 }, { 2, 13, 60, 26 } },
        { 50, 40, { 2, 1, 46, 10 }, { 2, 13, 46, 26 } },
        { 80, 20, { 0, 0, 0, 0 }, { 4, 3, 72, 16 } },   // too low for a caption: pill 16 high
        { 80, 120, { 2, 1, 76, 16 }, { 4, 55, 72, 28 } },  // avail 118 -> ch 16, 102 - 2: ph 28
        { 0, 0, { 0, 0, 0, 0 }, { 2, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        Toggle toggle (tree.state, "switch", "Bright");
        toggle.setSize (c.w, c.h);
        // Called by hand for the 0x0 case, where setting the size changes nothing and so triggers
        // no layout.
        toggle.resized();
        EXPECT_EQ (toggle.caption.getBounds(), c.caption) << c.w << "x" << c.h;
        EXPECT_EQ (toggle.button.getBounds(), c.pill) << c.w << "x" << c.h;
    }
}

TEST_F (WidgetTest, ToggleAndPowerSwitchWriteTheirParameter)
{
    Toggle toggle (tree.state, "switch", "Bright");
    EXPECT_EQ (toggle.getName(), "switch");
    EXPECT_EQ (toggle.caption.getText(), "BRIGHT");
    // The notification is what carries the new state to the attached parameter; being synchronous,
    // it has done so by the next line.
    toggle.button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("switch").getValue(), 1.0f);

    // Built while the parameter is on, so the switch has to take its first state from there. Its
    // own click then writes back to the same parameter.
    PowerSwitch power (tree.state, "switch");
    EXPECT_TRUE (power.getToggleState()) << "follows the parameter";
    EXPECT_TRUE ((bool) power.getProperties()["led"]);
    EXPECT_EQ (power.getTooltip(), "Module on/off");
    power.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("switch").getValue(), 0.0f);
}

TEST (WidgetStyle, CaptionAndValueBox)
{
    juce::Label label;
    // Clicks are switched on first, so that finding them off afterwards proves the styling did it.
    label.setInterceptsMouseClicks (true, true);
    styleCaption (label, juce::String::fromUTF8 ("Mid \xc2\xb1 3 dB"));
    EXPECT_EQ (label.getText(), juce::String::fromUTF8 ("MID \xc2\xb1 3 DB"));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), Palette::textDim);
    // Both flags start as true, so a false can only come from the call that fills them in.
    bool self = true, children = true;
    label.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.45f);

    // With a text box position given, the slider holds its value box as a child label, which is
    // what the loop below looks for.
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    styleSliderTextBox (slider);
    EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffe6e0d4));
    EXPECT_TRUE (slider.findColour (juce::Slider::textBoxOutlineColourId).isTransparent());
    int boxes = 0;
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            ++boxes;
            // The colours are checked on the label as well as on the slider, because the label is
            // what draws the text.
            EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xffe6e0d4));
            EXPECT_TRUE (box->findColour (juce::TextEditor::backgroundColourId).isTransparent());
            EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int> (0));
        }
    // Without this count the loop would also pass if it found no label at all.
    EXPECT_EQ (boxes, 1);
}
