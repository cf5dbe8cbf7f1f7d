// Panels, the impulse-response control, the response graph, the level meter, the modulation
// slot and the toast.

#include "ui/look/LookAndFeel.h"
#include "ui/panels/IrLoader.h"
#include "ui/panels/LevelMeter.h"
#include "ui/panels/Panel.h"
#include "ui/panels/ResponseGraph.h"
#include "ui/panels/Toast.h"
#include "ui/widgets/ModSlot.h"

#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zarnel::ui;
using namespace zarnel::test;


//==============================================================================
TEST (Panel, RowByWeight)
{
    // The weights add up to 4. At width 300 the row has 300 - 16 = 284, or 71 for each unit. At
    // 500 a unit would get 121 but is held at 96, and the row of 384 is centred: (500 - 384) / 2 =
    // 58. The controls are 42 lower than the panel, 36 above and 6 below, and sizes that would
    // come out negative end at 0.
    const struct { int w, h; int x; std::vector<int> widths; int height; } cases[] = {
        { 500, 200, 58, { 96, 192, 96 }, 158 },
        { 300, 200, 8, { 71, 142, 71 }, 158 },
        { 300, 42, 8, { 71, 142, 71 }, 0 },  // lower than 43: no control height
        { 10, 100, 8, { 0, 0, 0 }, 58 },
        { 0, 0, 8, { 0, 0, 0 }, 0 },
    };
    for (const auto& c : cases)
    {
        Panel panel ("Boost");
        juce::Component a, b, d;
        panel.addControl (&a, 1);
        panel.addControl (&b, 2);
        panel.addControl (&d, 0); // counts as 1
        panel.setSize (c.w, c.h);
        // Called by hand because setSize does nothing when the size stays the same: a new
        // component is already 0 x 0, so the last case would never be laid out.
        panel.resized();
        EXPECT_EQ (panel.getWeight(), 4);
        int x = c.x;
        const juce::Component* controls[] = { &a, &b, &d };
        for (int i = 0; i < 3; ++i)
        {
            // The controls touch each other: in the first case they start at 58, 154 and 346.
            EXPECT_EQ (controls[i]->getBounds(), juce::Rectangle<int> (x, 36, c.widths[(size_t) i], c.height)) << c.w << " #" << i;
            x += c.widths[(size_t) i];
        }
        // A JUCE component starts invisible, so it is addControl that has to show it.
        EXPECT_TRUE (a.isVisible());
    }
}

TEST (Panel, PowerSwitchDimsControlsAndTitle)
{
    TestTreeProcessor tree;
    juce::Component knob;
    Panel panel ("Input / Gate");
    LookAndFeel lf;
    panel.setLookAndFeel (&lf);
    panel.addControl (&knob, 1);
    panel.setSize (300, 120);
    EXPECT_TRUE (panel.isActive()) << "no switch: always active";
    EXPECT_EQ (knob.getAlpha(), 1.0f);

    // The title strip across the top 30 rows, 12 in from each side.
    const auto titleBox = juce::Rectangle<int> (12, 0, 276, 30);
    auto image = snapshot (panel);
    EXPECT_GT (countNear (image, Palette::accent, titleBox), 10) << "the title is amber";

    // The panel takes over the parameter's state while the switch is being added; no refresh is
    // needed before the dimming shows.
    panel.addPowerSwitch (tree.state, "switch"); // the parameter is off
    ASSERT_NE (panel.getPowerSwitch(), nullptr);
    EXPECT_EQ (panel.getPowerSwitch()->getBounds(), juce::Rectangle<int> (10, 7, 16, 16));
    EXPECT_FALSE (panel.isActive());
    EXPECT_FLOAT_EQ (knob.getAlpha(), 0.4f);
    image = snapshot (panel);
    // The lamp covers x 10 to 26. Trimming the strip by 20 starts the count at x 32, so the lamp's
    // own pixels stay out of it.
    EXPECT_EQ (countNear (image, Palette::accent, titleBox.withTrimmedLeft (20), 20), 0);
    EXPECT_GT (countNear (image, Palette::textDim, titleBox.withTrimmedLeft (20), 20), 10) << "a dim title";

    // Switched on by the host: the next refresh (the editor's timer) lights the panel again.
    tree.state.getParameter ("switch")->setValueNotifyingHost (1.0f);
    // No editor is running here, so the test makes the call that its timer would make.
    panel.refreshActive();
    EXPECT_TRUE (panel.isActive());
    EXPECT_EQ (knob.getAlpha(), 1.0f);

    // Switching the lamp off reaches the panel through its click handler at once.
    panel.getPowerSwitch()->setToggleState (false, juce::sendNotificationSync);
    // The synchronous click wrote the parameter before returning, and the dimming followed without
    // a refresh.
    EXPECT_EQ (tree.state.getParameter ("switch")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (knob.getAlpha(), 0.4f);
    EXPECT_TRUE (knob.isEnabled()) << "dimmed controls stay usable";
    // The look-and-feel was created after the panel and so is destroyed first. The panel has to
    // let go of it before that.
    panel.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (IrLoader, StartsEmptyAndLaysOut)
{
    IrLoader loader;
    EXPECT_EQ (loader.getName(), "User IR");
    EXPECT_EQ (loader.caption.getText(), "IMPULSE RESPONSE");
    EXPECT_EQ (loader.loadButton.getButtonText(), "Load IR");
    EXPECT_EQ (loader.loadButton.getTooltip(), "Load a cabinet impulse response (.wav / .aif)");
    EXPECT_FALSE (loader.clearButton.isEnabled());

    loader.setSize (200, 120);
    // iw 184, s 80, d 60, block 94, top 13, caption 16, status top 13 + 16 + (60 - 58) / 2 = 30.
    EXPECT_EQ (loader.caption.getBounds(), juce::Rectangle<int> (8, 13, 184, 16));
    EXPECT_EQ (loader.getStatusArea(), juce::Rectangle<int> (8, 30, 184, 26));
    // The two buttons share the 184 pixels less a gap of 6, so each is 89 wide and the second
    // starts at 8 + 89 + 6 = 103. They sit 6 below the status line, which ends at 56.
    EXPECT_EQ (loader.loadButton.getBounds(), juce::Rectangle<int> (8, 62, 89, 26));
    EXPECT_EQ (loader.clearButton.getBounds(), juce::Rectangle<int> (103, 62, 89, 26));

    loader.setSize (6, 10); // half below 4: the load button has no width
    EXPECT_EQ (loader.loadButton.getWidth(), 0);
    // Painting at such a size must still work, although several of the areas have shrunk to
    // nothing.
    EXPECT_FALSE (snapshot (loader).isNull());
}

TEST (IrLoader, MissingPathAndLoadedName)
{
    IrLoader loader;
    int loads = 0, clears = 0;
    loader.onLoad = [&] { ++loads; };
    loader.onClear = [&] { ++clears; };
    loader.setSize (260, 120);

    loader.setMissingPath ("/irs/Room.wav");
    // A missing file turns the load button into a way to find it again, and its tooltip names the
    // path.
    EXPECT_EQ (loader.loadButton.getButtonText(), "Locate...");
    EXPECT_EQ (loader.loadButton.getTooltip(), "Find /irs/Room.wav (it was moved or deleted)");
    EXPECT_TRUE (loader.clearButton.isEnabled()) << "enabled even with no loaded name";
    LookAndFeel lf;
    loader.setLookAndFeel (&lf);
    EXPECT_GT (countNear (snapshot (loader), Palette::danger, loader.getStatusArea(), 30), 10) << "the missing file in red";

    // An empty path means that nothing is missing, which brings back the ordinary wording.
    loader.setMissingPath ({});
    EXPECT_EQ (loader.loadButton.getButtonText(), "Load IR");
    EXPECT_EQ (loader.loadButton.getTooltip(), "Load a cabinet impulse response (.wav / .aif)");
    EXPECT_FALSE (loader.clearButton.isEnabled());

    loader.setLoadedName ("Greenback 4x12");
    // Clear is enabled when there is either a missing path or a loaded name, and disabled again
    // once both are empty.
    EXPECT_TRUE (loader.clearButton.isEnabled());
    loader.setLoadedName ({});
    EXPECT_FALSE (loader.clearButton.isEnabled());
    EXPECT_EQ (countNear (snapshot (loader), Palette::danger, loader.getStatusArea(), 30), 0);

    // triggerClick posts a message that is not delivered during this test, so it adds nothing to
    // the count; the direct onClick call below accounts for the single load.
    loader.loadButton.triggerClick();
    loader.clearButton.setEnabled (true);
    loader.loadButton.onClick();
    loader.clearButton.onClick();
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (clears, 1);
    loader.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ResponseGraph, Geometry)
{
    // Insets of 14 at the left, top and right and 26 at the bottom leave 300 - 28 = 272 by 140 -
    // 40 = 100.
    const auto p = ResponseGraph::plotArea ({ 0, 0, 300, 140 });
    EXPECT_EQ (p, juce::Rectangle<float> (14, 14, 272, 100));
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, 12.0f), 14.0f);
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, -36.0f), 114.0f);
    // The scale runs from +12 dB at the top to -36 dB at the bottom, 48 dB over 100 pixels. 0 dB
    // is 12 / 48 of the way down: 14 + 25 = 39. Levels beyond either end are held there.
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, 0.0f), 39.0f);
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, 90.0f), 14.0f);
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, -std::numeric_limits<float>::infinity()), 114.0f);
    EXPECT_FLOAT_EQ (ResponseGraph::levelY (p, std::numeric_limits<float>::quiet_NaN()), 114.0f) << "NaN on the floor";
    // The insets are larger than this area, which has to give an empty plot and not one of
    // negative size.
    EXPECT_TRUE (ResponseGraph::plotArea ({ 0, 0, 10, 10 }).isEmpty());
}

TEST (ResponseGraph, CurveOrCaption)
{
    LookAndFeel lf;
    ResponseGraph graph;
    graph.setLookAndFeel (&lf);
    graph.setSize (300, 140);
    const auto plot = ResponseGraph::plotArea ({ 0, 0, 300, 140 });

    graph.setResponse ({ -6.0f }, "Cabinet off");
    // A single point makes no line, so nothing in the accent colour may appear in the plot.
    EXPECT_EQ (countNear (snapshot (graph), Palette::accent, plot.toNearestInt(), 10), 0) << "one point: the caption";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Five points across 272 pixels are 68 apart, at x 14, 82, 150, 218 and 286. The bad value is
    // the third one, so the dip is at x 150 and the first stretch stays flat.
    graph.setResponse ({ 0.0f, 0.0f, nan, 0.0f, 0.0f }, {});
    EXPECT_EQ (graph.getCurve().size(), 5u);
    const auto image = snapshot (graph);
    // The flat part lies on the 0 dB line, the NaN point on the floor in the middle.
    EXPECT_COLOUR_NEAR (image.getPixelAt (30, 39), Palette::accent, 30);
    // The tip of the dip is a narrow blended point one row above the floor at 114, hence the wider
    // tolerance.
    EXPECT_COLOUR_NEAR (image.getPixelAt (150, 113), Palette::accent, 60);
    graph.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (LevelMeter, FillAndColour)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The fill is linear in decibels over 60 dB: 0.5 is about -6.02 dB, and (60 - 6.02) / 60 is
    // about 0.8997. 0.001 is -60 dB and gives an empty bar, as do negative levels; anything over 1
    // is held at full. The bar turns red somewhere above 0.889 and is red at 0.89.
    const struct { float level; float fraction; bool red; } cases[] = {
        { 0.0f, 0.0f, false }, { 0.001f, 0.0f, false }, { 0.5f, 0.89965f, false },
        { 0.889f, 0.98546f, false }, { 0.89f, 0.98309f + 0.0025f, true }, { 2.0f, 1.0f, true },
        { inf, 1.0f, true }, { -inf, 0.0f, false }, { -0.5f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (LevelMeter::fillFraction (c.level), c.fraction, 0.003f) << c.level;

        LevelMeter meter ("IN");
        meter.setSize (170, 17);
        meter.setLevel (c.level);
        const auto image = snapshot (meter);
        // The bar starts at x 30, after the caption, and is 140 wide. For 0.5 the fill ends at 30
        // + 125 = 155.
        const int fillEnd = 30 + (int) (140.0f * c.fraction);
        const auto barColour = c.red ? Palette::danger : Palette::accent;
        // An almost empty bar does not reach the probe at x 35, so its colour is checked from 5 %
        // upwards.
        if (c.fraction > 0.05f)
            EXPECT_COLOUR_NEAR (image.getPixelAt (35, 8), barColour, 4) << c.level;
        // Close to full there is no empty part left wide enough to probe 5 pixels past the fill.
        if (fillEnd < 160)
            EXPECT_COLOUR_NEAR (image.getPixelAt (juce::jmin (fillEnd + 5, 165), 8), Palette::control, 4) << c.level;
    }
}

TEST (LevelMeter, IgnoresTinyChangesAndNaN)
{
    LevelMeter meter ("OUT");
    EXPECT_EQ (meter.getCaption(), "OUT");
    meter.setLevel (0.5f);
    // A change of 0.0004 is dropped and one of 0.0006 is taken, so the limit lies between them.
    // Small flicker therefore causes no new level.
    meter.setLevel (0.5004f);
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.5f);
    meter.setLevel (0.5006f);
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.5006f);
    // A comparison with NaN is false, so a plain "has it changed enough" test would not handle it.
    // The meter has to drop to 0 instead of keeping the old level.
    meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (meter.getLevel(), 0.0f);
}

//==============================================================================
TEST (ModSlot, BindsItsThreeParametersAndLaysOut)
{
    ProductProcessor product ("strovane");
    // The index counts from 0 while the name and the parameter ids count from 1, so slot 2 binds
    // the mod3 parameters.
    ModSlot slot (product.state(), 2);
    EXPECT_EQ (slot.getName(), "Mod Slot 3");
    EXPECT_EQ (slot.source.getParameterId(), "mod3Src");
    EXPECT_EQ (slot.target.getParameterId(), "mod3Dst");
    EXPECT_EQ (slot.amount.getName(), "mod3Amt");
    // This property makes the look-and-feel draw the arc from the middle, which suits an amount
    // that can go either way.
    EXPECT_TRUE ((bool) slot.amount.slider.getProperties()["bipolar"]);
    EXPECT_NE (slot.amount.attachment, nullptr);
    EXPECT_NE (slot.source.getDisplayText(), "---");

    slot.setSize (300, 160);
    // hh 18, c 126, top 26, iw 276, kw 69, choice width 199, choice height 60, gap 6.
    EXPECT_EQ (slot.amount.getBounds(), juce::Rectangle<int> (219, 26, 69, 126));
    EXPECT_EQ (slot.source.getBounds(), juce::Rectangle<int> (12, 26, 199, 60));
    EXPECT_EQ (slot.target.getBounds(), juce::Rectangle<int> (12, 92, 199, 60));

    slot.setSize (100, 40); // c 6: the choices keep at least 36 rows in principle, cut to what is there
    // The first choice takes the 6 rows there are, which leaves none for the second; its height
    // ends at 0 and not below.
    EXPECT_EQ (slot.source.getHeight(), 6);
    EXPECT_EQ (slot.target.getHeight(), 0);
}

//==============================================================================
TEST (Toast, SizeAndPlace)
{
    juce::Component parent;
    parent.setSize (800, 600);
    Toast toast;
    EXPECT_FALSE (toast.isVisible());
    // Both start as true, so the false values checked next must have been written by the call.
    bool self = true, children = true;
    toast.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_TRUE (toast.isAlwaysOnTop());

    toast.show (parent, "Loaded take.wav", 2000);
    EXPECT_EQ (toast.getParentComponent(), &parent);
    EXPECT_TRUE (toast.isVisible());
    // A positive time starts the timer that ends the toast.
    EXPECT_TRUE (toast.isTimerRunning());
    juce::GlyphArrangement glyphs;
    // Measures the text with the font the toast is expected to use, so the expected width follows
    // whatever typeface the machine has.
    glyphs.addLineOfText (makeFont (13.5f, true), "Loaded take.wav", 0, 0);
    const int w = (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + 56;
    // Centred across the parent. The toast is 42 high and starts 77 above the bottom edge, which
    // leaves 35 free below it.
    EXPECT_EQ (toast.getBounds(), juce::Rectangle<int> (400 - w / 2, 600 - 77, w, 42));

    // A long text: at most the parent less 40.
    toast.show (parent, juce::String::repeatedString ("very long message ", 40), 0);
    EXPECT_EQ (toast.getWidth(), 760);
    EXPECT_FALSE (toast.isTimerRunning()) << "0 ms keeps it up";

    // Narrow and tiny parents do not break it.
    for (int width : { 39, 10, 0 })
    {
        // Lives for one turn of the loop while the toast lives on, so each turn also destroys a
        // parent that still holds the toast.
        juce::Component small;
        small.setSize (width, 20);
        toast.show (small, juce::String::fromUTF8 ("âº cafÃ©"), 100);
        // The width is limited to the parent's less 40; for 39, 10 and 0 that is negative and has
        // to end at 0.
        EXPECT_EQ (toast.getWidth(), 0);
        EXPECT_EQ (toast.getParentComponent(), &small) << "moved to the new parent";
        EXPECT_FALSE (snapshot (parent).isNull());
    }
    EXPECT_EQ (toast.getParentComponent(), nullptr) << "a destroyed parent lets go of the toast";
}

TEST (Toast, FadeAndReShow)
{
    juce::Component parent;
    parent.setSize (400, 300);
    // Held by pointer so that the test can destroy it at a chosen moment, in the middle of a fade.
    auto toast = std::make_unique<Toast>();
    toast->show (parent, "Recording", 1500);
    // Stands for the 1500 ms running out, without the wait.
    toast->timerCallback();
    EXPECT_FALSE (toast->isVisible()) << "hidden while its image fades";
    EXPECT_FALSE (toast->isTimerRunning());

    // Shown again while the fade may still be going on: it must come back visible and opaque, with
    // nothing left over from the fade.
    toast->show (parent, "Exported", 1500);
    EXPECT_TRUE (toast->isVisible());
    EXPECT_EQ (toast->getAlpha(), 1.0f);
    EXPECT_EQ (toast->getMessage(), "Exported");

    toast->timerCallback();
    toast.reset(); // destroyed mid-fade
    // Neither the toast nor an image fading in its place may stay behind in the parent.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (Toast, PaintsItsPill)
{
    LookAndFeel lf;
    juce::Component parent;
    parent.setSize (400, 300);
    Toast toast;
    toast.show (parent, "Saved", 0);
    const auto image = snapshot (toast);
    // Half way down and close to the left edge, the probe is on the pill but left of the text. The
    // expected colour keeps its alpha of 0.96, as the pill is slightly see-through.
    EXPECT_COLOUR_NEAR (image.getPixelAt (8, 21), Palette::backgroundDeep.withAlpha (0.96f), 3);
}
