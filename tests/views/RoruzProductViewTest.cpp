// The gate's screen, its controls half: layout at the editor's size and in compact mode, the
// header and power switch, the knobs' value texts and the words read back, the presets and
// Reset, and what a tree without the gate's parameters gives.

#include "views/roruz/RoruzProductView.h"

#include "core/EffectCatalogue.h"
#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "tests/views/RoruzViewTestSupport.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

// Pins the geometry in absolute pixels, so a change to one width or margin shows up here as the
// whole row shifting. The other tests lean on these numbers when they pick points to click or
// pixels to read.
TEST (RoruzProductView, LayoutAtTheEditorsSize)
{
    RoruzRig rig;
    auto& v = rig.view();

    EXPECT_FALSE (v.isCompact());
    // Knobs within a group step by 74 px, a 66 px knob and an 8 px gap. The jumps are where a
    // choice box or a new group comes between: 164 to 392 passes the mode column at 238 to 362,
    // 540 to 636 a group border, 710 to 938 the key column at 784 to 908.
    const int knobX[] { 16, 90, 164, 392, 466, 540, 636, 710, 938, 1012, 1086 };
    for (int i = 0; i < RoruzProductView::numKnobs; ++i)
    {
        auto& knob = v.getKnob (i);
        EXPECT_EQ (knob.caption.getBounds(), juce::Rectangle<int> (knobX[i], 484, 66, 14)) << i;
        EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (knobX[i], 498, 66, 112)) << i;
    }

    EXPECT_EQ (v.modeChoice->getBounds(), juce::Rectangle<int> (238, 484, 124, 94));
    // The button under a choice box ends level with the knobs: 584 + 26 and 498 + 112 are both
    // 610.
    EXPECT_EQ (v.learnButton.getBounds(), juce::Rectangle<int> (238, 584, 124, 26));
    EXPECT_EQ (v.keyChoice->getBounds(), juce::Rectangle<int> (784, 484, 124, 94));
    EXPECT_EQ (v.listenButton.getBounds(), juce::Rectangle<int> (784, 584, 124, 26));

    // Each group reaches 8 px past its contents on both sides: the first starts at 16 - 8 = 8 and
    // ends at 362 + 8 = 370, and the next begins 14 px further on.
    const juce::Rectangle<int> groups[] { { 8, 460, 362, 154 }, { 384, 460, 230, 154 }, { 628, 460, 288, 154 }, { 930, 460, 230, 154 } };
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (v.getGroupBounds (g), groups[g]) << g;

    EXPECT_EQ (v.presetBox.getBounds(), juce::Rectangle<int> (410, 15, 200, 26));
    EXPECT_EQ (v.resetButton.getBounds(), juce::Rectangle<int> (598, 15, 64, 26));
    // The combo ends at 610 and Reset starts at 598, so they share 12 px. A later child lies in
    // front in JUCE, so this order decides which of the two gets a click in the shared strip.
    EXPECT_GT (v.getIndexOfChildComponent (&v.resetButton), v.getIndexOfChildComponent (&v.presetBox)); // over the combo
    EXPECT_EQ (v.getBrandBounds(), juce::Rectangle<int> (14, 4, 200, 48));
    EXPECT_EQ (v.getPowerSwitchArea(), juce::Rectangle<int> (1080, 16, 84, 24));

    EXPECT_EQ (v.getDisplayArea(), juce::Rectangle<float> (16.0f, 68.0f, 1024.0f, 372.0f));
    EXPECT_EQ (v.getMeterArea(), juce::Rectangle<float> (1052.0f, 68.0f, 112.0f, 372.0f));
    EXPECT_FLOAT_EQ (v.levelToY (0.0f), 76.0f);
    EXPECT_FLOAT_EQ (v.levelToY (-84.0f), 432.0f);
    // 45/84 of the 356 px scale is 190.71, and the scale starts at 76, which gives 266.71.
    EXPECT_NEAR (v.levelToY (-45.0f), 266.71f, 0.01f);
    EXPECT_FLOAT_EQ (v.levelToY (12.0f), 76.0f);   // clamped
    EXPECT_FLOAT_EQ (v.levelToY (-100.0f), 432.0f); // clamped
    EXPECT_NEAR (v.yToLevel (266.71f), -45.0f, 0.01f);
    // The two conversions differ on purpose here: levelToY stops at the scale's ends, while
    // yToLevel runs on past them, so (76 - 40) / 356 * 84 gives +8.49 dB. A caller that writes a
    // parameter from yToLevel needs the limit from somewhere else, as a drag above the display
    // must end at 0 dB.
    EXPECT_NEAR (v.yToLevel (40.0f), 8.49f, 0.01f); // not clamped

    rig.onAndTick();
    writePicture (snapshot (v), "roruz-view");
}

TEST (RoruzProductView, CompactWhenNarrow)
{
    RoruzRig rig (900, 620);
    auto& v = rig.view();
    EXPECT_TRUE (v.isCompact());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (v.getKnob (i).slider.getWidth(), 52) << i;
    // The row is not scaled down to fit. MIX starts at 872 like a full 52 px knob, but the
    // contents end at 884 (900 less 16 px each side), so 12 px remain.
    EXPECT_EQ (v.getKnob (10).slider.getWidth(), 12); // MIX gets what is left
    EXPECT_EQ (v.getKnob (10).slider.getRight(), 16 + 868);
    EXPECT_EQ (v.modeChoice->getWidth(), 108);
    EXPECT_EQ (v.getKnob (1).slider.getX() - v.getKnob (0).slider.getX(), 58); // 6 px gaps
    writePicture (snapshot (v), "roruz-view-900");
}

// Goes through sizes too small for the fixed parts. At the editor's size the display is 156 px
// narrower and 248 px lower than the view, so by those margins 150 x 240 would give it -6 by -8 px
// without a lower limit of 0.
TEST (RoruzProductView, NoSizeGivesANegativeRectangle)
{
    RoruzRig rig;
    auto& v = rig.view();
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (30, 20), juce::Point<int> (150, 240), juce::Point<int> (400, 264) })
    {
        // One view is resized again and again, so each layout also has to replace the bounds left
        // by the one before.
        v.setSize (size.x, size.y);
        EXPECT_GE (v.getDisplayArea().getWidth(), 0.0f);
        EXPECT_GE (v.getDisplayArea().getHeight(), 0.0f);
        EXPECT_GE (v.getMeterArea().getHeight(), 0.0f);
        for (auto* child : v.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << size.toString();
            EXPECT_GE (child->getHeight(), 0) << size.toString();
        }
        for (int g = 0; g < 4; ++g)
            EXPECT_GE (v.getGroupBounds (g).getWidth(), 0);
        snapshot (v); // paints without a fault
    }
}

TEST (RoruzProductView, ControlsAreBoundAndDescribed)
{
    RoruzRig rig;
    auto& v = rig.view();
    // The order here is the index getKnob takes, which the other tests use as bare numbers: 4 is
    // HOLD, 5 RELEASE, 6 and 7 the key filters, 8 RANGE, 9 OUTPUT and 10 MIX.
    const juce::StringArray captions { "THRESHOLD", "HYSTERESIS", "LOOKAHEAD", "ATTACK", "HOLD", "RELEASE",
                                       "KEY HP", "KEY LP", "RANGE", "OUTPUT", "MIX" };
    for (int i = 0; i < RoruzProductView::numKnobs; ++i)
    {
        auto& knob = v.getKnob (i);
        EXPECT_EQ (knob.caption.getText(), captions[i]);
        EXPECT_NE (knob.attachment, nullptr);
        EXPECT_EQ ((int) knob.slider.getProperties()["pedalKnob"], 2);
        EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_FALSE (knob.slider.getTooltip().isEmpty());
    }
    EXPECT_TRUE (v.getKnob (9).slider.getProperties()["bipolar"]);
    // Asks whether the property exists at all, since reading a missing one gives an empty value
    // that looks the same as false.
    EXPECT_FALSE (v.getKnob (8).slider.getProperties().contains ("bipolar"));
    EXPECT_EQ (v.getKnob (4).slider.getTooltip(), "How long it stays open after the key drops below the close level");

    EXPECT_EQ (v.modeChoice->getParameterId(), "roruzMode");
    EXPECT_EQ (v.keyChoice->getParameterId(), "roruzKey");
    EXPECT_EQ (v.presetBox.getNumItems(), 12);
    EXPECT_EQ (v.presetBox.getItemText (0), "Default");
    EXPECT_EQ (v.presetBox.getItemText (11), "Chopped Pad (Key)");
    EXPECT_EQ (v.presetBox.getTextWhenNothingSelected(), "Preset");

    // Listen toggles its parameter.
    setParameter (rig.processor(), "roruzListen", 0.0f);
    clickButton (v.listenButton);
    EXPECT_FLOAT_EQ (rig.value ("roruzListen"), 1.0f);

    // Double-click returns a knob to its default.
    setParameter (rig.processor(), "roruzRelease", 900.0f);
    // The driver sits on the slider and not on the view, so the point is in the slider's own
    // coordinates: x 33 is the middle of its 66 px.
    MouseDriver mouse (v.getKnob (5).slider);
    mouse.doubleClick ({ 33.0f, 40.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzRelease"), rig.defaultValue ("roruzRelease"));
}

// Checks both directions of the knobs' text conversion. The end of a range is shown as a word, and
// that word typed back has to give the exact end value, otherwise editing the value box without a
// change would move the parameter.
TEST (RoruzProductView, KnobsNameTheEndsOfTheirRanges)
{
    RoruzRig rig;
    auto& highPass = rig.view().getKnob (6).slider;
    auto& lowPass = rig.view().getKnob (7).slider;
    auto& range = rig.view().getKnob (8).slider;

    struct Case
    {
        // A reference, because a juce::Slider can't be copied and the text functions under test
        // belong to the live knobs.
        juce::Slider& slider;
        double value;
        const char* text;
    };
    // The words cover a small margin next to the end, not just the end itself: 20.5 still reads
    // "Off" while 21 reads "21 Hz", and -79.95 already reads "Silence".
    const Case shown[] {
        { highPass, 20.0, "Off" },        { highPass, 20.5, "Off" },        { highPass, 21.0, "21 Hz" },
        { highPass, 150.0, "150 Hz" },    { highPass, 5000.0, "5.00 kHz" }, { lowPass, 20000.0, "Off" },
        { lowPass, 19990.0, "Off" },      { lowPass, 12000.0, "12.0 kHz" }, { lowPass, 1500.0, "1.50 kHz" },
        { lowPass, 999.4, "999 Hz" },     { range, -80.0, "Silence" },      { range, -79.95, "Silence" },
        { range, -12.0, "-12.0 dB" },     { range, 0.0, "0.0 dB" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (c.slider.getTextFromValue (c.value), c.text) << c.value;

    // The shown words read back as the ends they stand for, in any case; other texts as before.
    struct Back
    {
        juce::Slider& slider;
        const char* text;
        double value;
    };
    // "Off" means opposite ends on the two filters, 20 for the high-pass and 20000 for the
    // low-pass, so the reading has to belong to the knob and can't be one shared function without
    // knowledge of the range.
    const Back back[] {
        { highPass, "Off", 20.0 },      { highPass, "OFF", 20.0 },      { highPass, " off ", 20.0 },
        { highPass, "150 Hz", 150.0 },  { highPass, "2.5 kHz", 2500.0 }, { lowPass, "Off", 20000.0 },
        { lowPass, "off", 20000.0 },    { lowPass, "12 kHz", 12000.0 }, { range, "Silence", -80.0 },
        { range, "SILENCE", -80.0 },    { range, "-12", -12.0 },
    };
    for (const auto& b : back)
        EXPECT_NEAR (b.slider.getValueFromText (b.text), b.value, 0.01) << b.text;

    // Typed into the value box, the word reaches the parameter.
    setParameter (rig.processor(), "roruzKeyLp", 3000.0f);
    // The synchronous notification carries the value to the parameter before the next line reads
    // it. The start at 3000 matters too: from the default of 20000 the check would pass even if
    // nothing was written.
    lowPass.setValue (lowPass.getValueFromText ("Off"), juce::sendNotificationSync);
    EXPECT_NEAR (rig.value ("roruzKeyLp"), 20000.0f, 0.5f);
    setParameter (rig.processor(), "roruzRange", -20.0f);
    range.setValue (range.getValueFromText ("silence"), juce::sendNotificationSync);
    EXPECT_NEAR (rig.value ("roruzRange"), -80.0f, 0.01f);
}

namespace
{
// One line of the table below, in the order of its columns. Listen and Mix have no column because
// expectPreset wants the same values for every row, and Output and power have none because a
// preset leaves them alone.
struct PresetRow
{
    const char* name;
    float thresh, hyst, look, attack, hold, release, keyHp, keyLp, range;
    // Choice indices, compared as floats: mode 0 gates and 1 ducks, key 1 is the external
    // sidechain.
    int mode, key;
};

// The twelve starting points as the gate's documentation lists them ("Kick" asks for a key
// low-pass of 180 Hz, below the parameter's 200 Hz floor: it lands on 200).
const PresetRow presetRows[] {
    { "Default", -45, 6, 0, 0.5f, 30, 120, 20, 20000, -80, 0, 0 },
    { "Kick", -30, 6, 2, 0.1f, 40, 120, 20, 200, -80, 0, 0 },
    { "Snare", -28, 8, 2, 0.1f, 30, 160, 180, 8000, -30, 0, 0 },
    { "Toms", -32, 8, 2, 0.2f, 90, 320, 60, 2500, -24, 0, 0 },
    { "Room / Overheads", -38, 10, 1, 1, 120, 450, 120, 20000, -12, 0, 0 },
    { "High-Gain Guitar", -50, 8, 1, 0.5f, 20, 60, 80, 20000, -80, 0, 0 },
    { "Clean Guitar Hiss", -60, 10, 0, 2, 100, 300, 20, 20000, -20, 0, 0 },
    { "Bass", -50, 8, 2, 1, 60, 160, 20, 20000, -40, 0, 0 },
    { "Breaths & Bleed", -45, 10, 3, 3, 120, 250, 100, 20000, -12, 0, 0 },
    { "Podcast Voice", -50, 12, 3, 5, 200, 400, 80, 20000, -18, 0, 0 },
    { "Duck Under Key", -30, 6, 0, 5, 0, 200, 20, 20000, -12, 1, 1 },
    { "Chopped Pad (Key)", -35, 4, 0, 0.5f, 0, 40, 20, 20000, -80, 0, 1 },
};

// Compares the eleven values of a row, plus Listen off and Mix full, with the parameters. Output
// and power are left to the caller.
void expectPreset (RoruzRig& rig, const PresetRow& row)
{
    const std::pair<const char*, float> values[] {
        { "roruzThresh", row.thresh }, { "roruzHyst", row.hyst },   { "roruzLook", row.look },
        { "roruzAttack", row.attack }, { "roruzHold", row.hold },   { "roruzRelease", row.release },
        { "roruzKeyHp", row.keyHp },   { "roruzKeyLp", row.keyLp }, { "roruzRange", row.range },
        { "roruzMode", (float) row.mode }, { "roruzKey", (float) row.key },
        { "roruzListen", 0.0f },       { "roruzMix", 1.0f },
    };
    for (const auto& [id, expected] : values)
        EXPECT_NEAR (rig.value (id), expected, std::abs (expected) * 1.0e-4f + 1.0e-3f) << row.name << " " << id;
}
} // namespace

TEST (RoruzProductView, EveryPresetWritesItsRowAndLeavesOutputAndPower)
{
    RoruzRig rig;
    auto& v = rig.view();
    // Stops the test on a mismatch, since the loop indexes presetRows by the view's count and
    // would read past its end if that were larger.
    ASSERT_EQ ((int) std::size (presetRows), RoruzProductView::numPresets);

    for (int i = 0; i < RoruzProductView::numPresets; ++i)
    {
        // Set anew for each preset. Output and power get values that a stray write would disturb,
        // and Listen and Mix get values the preset has to overwrite.
        setParameter (rig.processor(), "roruzOut", 7.5f);
        setParameter (rig.processor(), "roruzOn", 0.0f);
        setParameter (rig.processor(), "roruzListen", 1.0f);
        setParameter (rig.processor(), "roruzMix", 0.3f);

        // Made inside the loop, after the set-up writes, so it counts what this one preset does.
        GestureCounter gestures (rig.parameter ("roruzThresh"));
        // Item ids are the preset index plus one, because a JUCE combo box keeps id 0 for nothing
        // selected.
        v.presetBox.setSelectedId (i + 1, juce::sendNotificationSync);
        EXPECT_EQ (v.presetBox.getText(), presetRows[i].name);
        expectPreset (rig, presetRows[i]);
        EXPECT_FLOAT_EQ (rig.value ("roruzOut"), 7.5f);
        EXPECT_FLOAT_EQ (rig.value ("roruzOn"), 0.0f);
        EXPECT_EQ (gestures.begins, 0); // presets write without a gesture
    }
}

TEST (RoruzProductView, PresetIndexOutsideTheTableAppliesNothing)
{
    RoruzRig rig;
    auto& v = rig.view();
    // No row of the table has a threshold of -12, so any preset applied by mistake would show.
    setParameter (rig.processor(), "roruzThresh", -12.0f);
    // One below the first index, the first past the twelve presets, and one far outside.
    for (int index : { -1, 12, 99 })
    {
        v.applyPreset (index);
        EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -12.0f) << index;
    }
    // Id 0 is no item; taken as id - 1 it would be index -1, which applyPreset has just been shown
    // to ignore.
    v.presetBox.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -12.0f);
}

TEST (RoruzProductView, ResetRestoresTheDefaultsAndThePresetAppliesAgain)
{
    RoruzRig rig;
    auto& v = rig.view();
    v.presetBox.setSelectedId (11, juce::sendNotificationSync); // "Duck Under Key"
    setParameter (rig.processor(), "roruzOut", -6.0f);
    setParameter (rig.processor(), "roruzListen", 1.0f);
    setParameter (rig.processor(), "roruzOn", 0.0f);

    clickButton (v.resetButton);

    const auto& entry = zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex ("roruz")];
    // The eleven columns of a preset row plus Listen, Mix and Output make fourteen. Power is not
    // among them, which is why Reset over this list leaves the switch as it was.
    ASSERT_EQ (entry.params.size(), 14u);
    for (const auto& param : entry.params)
        EXPECT_NEAR (rig.value (param.id), param.defaultValue, 1.0e-3f) << param.id;
    EXPECT_FLOAT_EQ (rig.value ("roruzOn"), 0.0f); // the switch is not a control Reset touches
    // Reset has to clear the selection: a combo box does not report a change when it is given the
    // id it already has, so picking "Duck Under Key" again below would otherwise write nothing.
    EXPECT_EQ (v.presetBox.getSelectedId(), 0);
    EXPECT_TRUE (v.presetBox.getText().isEmpty()); // "Preset" shows
    auto picture = snapshot (v);
    EXPECT_GT (countNear (picture, Palette::textDim, { 414, 18, 60, 20 }, 30), 5);

    v.presetBox.setSelectedId (11, juce::sendNotificationSync);
    // Id 11 is index 10.
    expectPreset (rig, presetRows[10]);
}

TEST (RoruzProductView, PowerSwitchTogglesInsideAGesture)
{
    RoruzRig rig;
    auto& v = rig.view();
    setParameter (rig.processor(), "roruzOn", 1.0f);
    // The tick brings the view's shown state in line with the parameter before the first click.
    v.timerCallback();
    GestureCounter gestures (rig.parameter ("roruzOn"));
    MouseDriver mouse (v);

    const auto sw = v.getPowerSwitchArea().toFloat();
    mouse.click (sw.getCentre());
    EXPECT_FLOAT_EQ (rig.value ("roruzOn"), 0.0f);
    // Read without a tick in between, so the click itself has to update the shown state.
    EXPECT_FALSE (v.isShownOn());
    mouse.click ({ sw.getX() + 1.0f, sw.getY() + 1.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzOn"), 1.0f);
    mouse.click ({ sw.getRight() + 1.0f, sw.getCentreY() }); // outside
    EXPECT_FLOAT_EQ (rig.value ("roruzOn"), 1.0f);
    // Two clicks landed on the switch; the one 1 px past its right edge must not open a gesture at
    // all.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    EXPECT_EQ (v.getTooltipAt (sw.getCentre()), "Bypass Roruz. Latency stays the same, so nothing shifts in time");
    EXPECT_TRUE (v.getTooltipAt ({ 600.0f, 120.0f }).isEmpty());

    // Automation of the switch reaches the view on the next tick.
    setParameter (rig.processor(), "roruzOn", 0.0f);
    v.timerCallback();
    EXPECT_FALSE (v.isShownOn());
    const auto picture = snapshot (v);
    // The 8 px lamp is centred on (1096, 28), the pixel HeaderPixels expects in the same colour
    // while the gate is on.
    EXPECT_EQ (countNear (picture, Palette::danger, { 1092, 24, 8, 8 }, 10), 0); // lamp unlit
    writePicture (picture, "roruz-view-bypassed");
}

TEST (RoruzProductView, HeaderPixels)
{
    RoruzRig rig;
    rig.onAndTick();
    const auto picture = snapshot (rig.view());
    // The header is 56 px high with its outline in the last row, y 55. Column 300 lies between the
    // brand, which ends at 214, and the preset box at 410, so nothing else is painted there and
    // the colours can be compared exactly.
    EXPECT_COLOUR_NEAR (picture.getPixelAt (300, 50), Palette::backgroundDeep, 0);
    EXPECT_COLOUR_NEAR (picture.getPixelAt (300, 55), Palette::outline, 0);
    EXPECT_COLOUR_NEAR (picture.getPixelAt (1180 - 84, 28), Palette::danger, 0); // the lamp while on
    // Between the display's end at 440 and the groups' start at 460, so neither covers the edge.
    EXPECT_COLOUR_NEAR (picture.getPixelAt (300, 452), Palette::outline, 0);     // the strip's top edge
    EXPECT_COLOUR_NEAR (picture.getPixelAt (300, 453), Palette::panel, 0);
}

TEST (RoruzProductView, BrandMarkCallsBackOnlyOnAClickWithoutDrag)
{
    RoruzRig rig;
    auto& v = rig.view();
    int calls = 0;
    v.onLogoClicked = [&] { ++calls; };
    MouseDriver mouse (v);
    const auto brand = v.getBrandBounds().toFloat().getCentre();

    mouse.click (brand);
    EXPECT_EQ (calls, 1);
    // Pressed over the display and let go over the brand: the release point alone must not count
    // as a click.
    mouse.down ({ 500.0f, 300.0f });
    v.mouseUp (mouse.event (brand, {}, 1, true));
    EXPECT_EQ (calls, 1);
}

TEST (RoruzProductView, StandaloneSwitchesTheProductOn)
{
    ProductProcessor product ("hub");
    // Switched off before the view exists. No tick follows, so it is the constructor taking the
    // processor that turns the gate on.
    product.state().getParameter ("roruzOn")->setValueNotifyingHost (0.0f);
    RoruzProductView view (*product.processor);
    EXPECT_FLOAT_EQ (product.state().getRawParameterValue ("roruzOn")->load(), 1.0f);
    EXPECT_TRUE (view.isShownOn());
}

// Sends every kind of input to a view whose tree holds none of its parameters. Each path that
// looks one up must cope with finding none, and the view falls back on the default values for what
// it draws.
TEST (RoruzProductView, ATreeWithoutTheGateBuildsWithItsDefaults)
{
    TestTreeProcessor processor;
    // Declared before the view so that it outlives it: setLookAndFeel keeps a reference and takes
    // no ownership.
    LookAndFeel lookAndFeel;
    RoruzProductView view (processor.state, nullptr);
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (1180, 620);

    EXPECT_TRUE (view.isShownOn()); // a missing switch counts as on
    for (int i = 0; i < RoruzProductView::numKnobs; ++i)
        EXPECT_EQ (view.getKnob (i).attachment, nullptr);

    MouseDriver mouse (view);
    const float yThreshold = view.levelToY (-45.0f);
    // The line is drawn at this height, as the pixel check below shows, but without a parameter
    // there is nothing to drag, so it can't be hit.
    EXPECT_EQ (view.hitTestLines ({ 300.0f, yThreshold }), 0);
    mouse.down ({ 300.0f, yThreshold });
    EXPECT_EQ (view.getDragLine(), 0);
    mouse.drag ({ 300.0f, 100.0f });
    mouse.up ({ 300.0f, 100.0f });
    mouse.click (view.getPowerSwitchArea().toFloat().getCentre());
    mouse.wheel ({ 300.0f, 200.0f }, 1.0f);
    // A valid index, so the preset gets as far as its writes instead of being turned away by the
    // range check.
    view.applyPreset (3);
    view.resetAll();
    view.timerCallback();
    EXPECT_TRUE (view.isShownOn());
    EXPECT_TRUE (view.getStatusText (400.0f).startsWith ("CLOSED"));

    const auto picture = snapshot (view);
    // The default threshold line is drawn at -45 dB.
    EXPECT_COLOUR_NEAR (picture.getPixelAt (300, juce::roundToInt (yThreshold - 0.5f)), Palette::accent, 40);
    view.setLookAndFeel (nullptr);

    const auto thumbnail = RoruzProductView::renderThumbnail (processor.state, 1.0f);
    EXPECT_EQ (thumbnail.getWidth(), 1080);
    // The picture leaves out the 56 px header of a 1080 x 640 view.
    EXPECT_EQ (thumbnail.getHeight(), 640 - 56);
}
