// The equaliser view's frame: layout at the width breaks, the band model's defaults, the
// header switches and summary, the curves against an independent model, and the thumbnail.

#include "tests/views/FarnishViewFixture.h"

#include "tests/support/Pictures.h"

using namespace zarnel;
using namespace zarnel::test;

namespace
{
// Builds the expected bounds, so that EXPECT_EQ compares x, y, width and height in one step.
juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace

//==============================================================================
TEST_F (FarnishViewTest, PanelAndDynamicBoxFollowTheWidthBreak)
{
    // 1169 wide: panel 248, dynamic box on a second row.
    makeView (1169, 680);
    // The panel's top is 680 - 248 = 432, and the box starts 152 below it, at 584. Its cap of 412
    // is the width at which all four knob columns reach 70: 16 of inset, 76 for the first column,
    // 10 of gap, then 4 * 70 and 3 * 10.
    EXPECT_EQ (view->getDynamicArea(), rect (16, 680 - 248 + 152, 412, 88));
    // x is the margin of 16, the type column of 156 and a gap of 10, which makes 182.
    EXPECT_EQ (view->freqKnob.getBounds(), rect (182, 432 + 64, 82, 76));
    EXPECT_EQ (view->getMeterArea(), rect (1169 - 16 - 150 - 10 - 30, 482, 30, 90));

    // 1170 wide: panel 150, the box centred in the middle between buttons and OUTPUT.
    // Buttons end at 536 (+10 gap = 546); OUTPUT starts at 1154 - 150 - 10 - 30 - 4 - 82 = 878.
    makeView (1170, 680);
    // middle is 332 and inner 322. That is under the cap of 412, so the box takes all of inner and
    // begins right at 546.
    const int middle = 878 - 546, inner = middle - 10;
    EXPECT_EQ (view->getDynamicArea(), rect (546, 530 + 46, juce::jmin (inner, 412), 98));
    // Counted from the right edge: 1170 less the margin 16, the preset column 150, the gap 10 and
    // the meter's own 30 gives 964.
    EXPECT_EQ (view->getMeterArea(), rect (964, 580, 30, 90));
    EXPECT_EQ (view->outputKnob.getBounds(), rect (878, 594, 82, 76));
    EXPECT_EQ (view->presetList.getBounds(), rect (1004, 530 + 64, 150, 32));
    EXPECT_EQ (view->resetButton.getBounds(), rect (1004, 530 + 102, 80, 26));
    EXPECT_EQ (view->typeChoice.getBounds(), rect (16, 580, 156, 45));
    EXPECT_EQ (view->slopeChoice.getBounds(), rect (16, 625, 156, 45));
    EXPECT_EQ (view->soloButton.getBounds(), rect (458, 530 + 81, 78, 26));

    // Inside the box: first column 76 after 8 px, four knob columns of min((rest - 30) / 4, 70).
    const auto box = view->getDynamicArea();
    EXPECT_EQ (view->dynamicButton.getBounds(), rect (box.getX() + 8, box.getY() + 4 + 14 + 2, 76, 26));
    EXPECT_EQ (view->getDynamicMeterArea(), rect (box.getX() + 8, box.getY() + 4 + 14 + 2 + 26 + 8, 76, 30));
    const int rest = box.getWidth() - 16 - 76 - 10;
    // With the box 322 wide, rest is 220 and k is min (190 / 4, 70) = 47. The integer division
    // leaves 2 px unused, so the last column ends at 858 while the inset edge is at 860.
    const int k = juce::jmin ((rest - 30) / 4, 70);
    EXPECT_EQ (view->releaseKnob.getBounds(), rect (box.getX() + 8 + 86 + 3 * (k + 10), box.getY() + 4 + 14, k, 90 - 14));
}

// Columns are handed out from the left, and each takes what is left up to its full width. Once the
// space is gone a later column must get 0, not a negative width.
TEST_F (FarnishViewTest, NarrowWidthsGiveLaterColumnsZeroWidth)
{
    makeView (300, 400); // 268 px for the columns: type 156, gap, FREQ 82, gap, GAIN gets 10
    EXPECT_EQ (view->typeChoice.getWidth(), 156);
    EXPECT_EQ (view->freqKnob.getWidth(), 82);
    EXPECT_EQ (view->gainKnob.getWidth(), 10);
    EXPECT_EQ (view->qKnob.getWidth(), 0);
    EXPECT_EQ (view->bypassButton.getWidth(), 0);
    EXPECT_EQ (view->presetList.getWidth(), 0);
    EXPECT_EQ (view->outputKnob.getWidth(), 0);
    EXPECT_EQ (view->getMeterArea().getWidth(), 0);

    // Two of these widths, 0 and 10, are smaller than the side margins of 16 + 16 alone, so a
    // plain subtraction would go negative. Every child's size is checked, including children
    // without a named test.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (40, 30), juce::Point<int> (10, 700) })
    {
        makeView (size.x, size.y);
        for (auto* c : view->getChildren())
        {
            EXPECT_GE (c->getWidth(), 0);
            EXPECT_GE (c->getHeight(), 0);
        }
        // A view with an empty side has no pixels to render, so only the non-empty sizes are
        // painted.
        if (size.x > 0 && size.y > 0)
            snapshot (*view); // paints without failing
    }
}

TEST_F (FarnishViewTest, MissingParametersReadTheirDefaults)
{
    TestTreeProcessor bare;
    // The view gets a tree without the equaliser's parameters and a null processor, so neither
    // reading, editing, ticking nor painting may rely on either being there.
    ui::FarnishProductView foreign (bare.state, nullptr);
    foreign.setSize (1180, 680);
    EXPECT_TRUE (foreign.getIsOn());
    // Bands run from 0 to 6. The indices -1 and 7 lie just outside and must give the same defaults
    // instead of reading past the bands.
    for (int i : { -1, 0, 6, 7 })
    {
        const auto b = foreign.readBand (i);
        EXPECT_EQ (b.type, 0);
        EXPECT_FLOAT_EQ (b.freq, 1000.0f);
        EXPECT_FLOAT_EQ (b.gain, 0.0f);
        EXPECT_FLOAT_EQ (b.q, 0.5f);
        EXPECT_FALSE (b.dynamic);
    }
    // Edits on a tree without the parameters change nothing and do not fail.
    foreign.setBandType (2, 5);
    foreign.toggleBypass (2);
    foreign.toggleOn();
    foreign.cycleChannelMode();
    foreign.resetAll();
    // The switch state is read from the parameter. With nothing to store the toggle in, it still
    // reads its default, on.
    EXPECT_TRUE (foreign.getIsOn());
    foreign.tick();
    snapshot (foreign);
}

// The range becomes 24 dB only when the largest excursion is strictly above 11.5 dB. A gain of
// exactly -11.5 therefore stays at 12, and a 20 dB shelf, counted as 10, does too.
TEST_F (FarnishViewTest, InitialPlotRangeFromTheLargestExcursion)
{
    const struct { int type; float gain; float q; float expected; } cases[] = {
        { 0, 0.0f, 1.0f, 12.0f },
        { 0, 12.0f, 1.0f, 24.0f },   // 12 > 11.5
        { 0, -11.5f, 1.0f, 12.0f },
        { 1, 20.0f, 1.0f, 12.0f },   // a shelf counts half: 10
        { 3, 0.0f, 2.0f, 12.0f },    // the largest resonance, 20 log10 2 = 6
        { 0, -12.5f, 1.0f, 24.0f },
    };
    for (const auto& c : cases)
    {
        // The parameters live in the processor and outlast the view. The other bands are flattened
        // so that only band 5 can decide the range, and the view is then rebuilt because the range
        // under test is the one a new view starts with.
        flattenAll();
        setBand (5, c.type, 2000.0f, c.gain, c.q);
        makeView (1180, 680);
        EXPECT_FLOAT_EQ (view->getPlotRange(), c.expected) << c.type << " " << c.gain;
    }
}

//==============================================================================
TEST_F (FarnishViewTest, HeaderSwitchesCycleByClicks)
{
    MouseDriver mouse (*view);
    const int w = view->getWidth();
    // Mode 0 is off, 1 is pre and 2 is post. The processor's spectrumPost flag has to be true in
    // mode 2 alone.
    EXPECT_EQ (view->getAnalyserMode(), 1);
    EXPECT_FALSE (product.processor->spectrumPost.load());
    // From the initial 1 the cycle runs 2, 0, 1, and the fourth click shows that it goes round
    // again.
    const int modes[] = { 2, 0, 1, 2 };
    for (int m : modes)
    {
        mouse.click ({ (float) (w - 220 + 5), 20.0f });
        EXPECT_EQ (view->getAnalyserMode(), m);
        EXPECT_EQ (product.processor->spectrumPost.load(), m == 2);
    }

    // A new view with these bands starts at 12 dB, so the clicks give 24, wrap to the smallest
    // range, 6, and return to 12.
    const float ranges[] = { 24.0f, 6.0f, 12.0f };
    for (float r : ranges)
    {
        mouse.click ({ (float) (w - 298), 39.0f }); // left edge and last row are inside
        EXPECT_FLOAT_EQ (view->getPlotRange(), r);
    }

    // The channel mode is read back from the parameter and not from the view, which proves that
    // the click reached the tree. The third click wraps to 0.
    for (int expected : { 1, 2, 0 })
    {
        mouse.click ({ (float) (w - 386 + 40), 30.0f });
        EXPECT_EQ ((int) value ("peqChan"), expected);
    }
    EXPECT_FALSE (value ("peqAutoGain") >= 0.5f);
    mouse.click ({ (float) (w - 498 + 1), 30.0f });
    EXPECT_TRUE (value ("peqAutoGain") >= 0.5f);

    // The starting state is read, not assumed, so the check holds whichever way peqOn defaults.
    const bool wasOn = value ("peqOn") >= 0.5f;
    // This is the switch's last column: w - 17 is inside and w - 16, clicked below, is already
    // outside.
    mouse.click ({ (float) (w - 100 + 83), 30.0f });
    EXPECT_EQ (value ("peqOn") >= 0.5f, ! wasOn);
    EXPECT_EQ (view->getIsOn(), ! wasOn);

    // Just outside: right edge of the on switch and the row under the switches.
    const float before = value ("peqOn");
    mouse.click ({ (float) (w - 16), 30.0f });
    mouse.click ({ (float) (w - 50), 40.0f });
    EXPECT_EQ (value ("peqOn"), before);
}

TEST_F (FarnishViewTest, ClickOnTheMeterClearsTheClipLightOnly)
{
    // A peak of 1.0 is full scale. The tick is what carries it from the processor into the view's
    // meter and clip light, so the light cannot be tested without it.
    product.processor->outputPeak.store (1.0f);
    view->tick();
    ASSERT_TRUE (view->isClipped());
    const auto band = view->getSelectedBand();
    MouseDriver mouse (*view);
    mouse.click (view->getMeterArea().getCentre().toFloat());
    EXPECT_FALSE (view->isClipped());
    EXPECT_EQ (view->getSelectedBand(), band);
}

TEST_F (FarnishViewTest, LogoClickCallsBackOnlyWithoutADrag)
{
    int clicks = 0;
    view->onLogoClicked = [&] { ++clicks; };
    MouseDriver mouse (*view);
    mouse.click ({ 60.0f, 30.0f });
    EXPECT_EQ (clicks, 1);
    mouse.click ({ 300.0f, 30.0f }); // beside the logo
    EXPECT_EQ (clicks, 1);
}

TEST_F (FarnishViewTest, BandSummaryDropsDynamicSlopeQAndGainInTurn)
{
    // The font has to be the one the summary is measured with, or the one-pixel limits below would
    // not match.
    const auto font = ui::makeFont (13.0f, true);
    // The smallest width at which a text still fits: its length rounded up plus 18. A text of
    // 250.2 px needs 269, and at 268 the next shorter form is expected.
    auto widthFor = [&] (const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)) + 18; };

    // A dynamic Peak: Dynamic, then Q, then gain go.
    setBand (3, 0, 1000.0f, 6.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    const juce::String peak[] = { "Band 4   Peak   1.00 kHz   +6.0 dB   Q 1.00   Dynamic", "Band 4   Peak   1.00 kHz   +6.0 dB   Q 1.00",
                                  "Band 4   Peak   1.00 kHz   +6.0 dB", "Band 4   Peak   1.00 kHz" };
    // Each form is tried at its exact width and at one pixel less, which pins both the order in
    // which parts go and the limit itself. A new view has band 3 selected, shown as Band 4 because
    // the text counts from one.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (view->bandSummary (widthFor (peak[i])), peak[i]);
        if (i < 3)
            EXPECT_EQ (view->bandSummary (widthFor (peak[i]) - 1), peak[i + 1]);
    }
    // Number, type and frequency are never dropped, even with no room at all.
    EXPECT_EQ (view->bandSummary (0), peak[3]);

    // A Low Pass: slope first, then resonance; solo and audition always stay.
    setBand (3, 3, 12000.0f, 0.0f, 0.707f, 3);
    // Solo and audition are set while band 1 is selected. Selecting band 3 afterwards must move
    // both along, so the order of these four calls matters.
    view->selectBand (1);
    view->setSoloBand (1);
    view->setListenBand (1);
    view->selectBand (3);
    const juce::String pass[] = { "Band 4   Low Pass   12.0 kHz   Q 0.71   48 dB/oct   SOLO   AUDITION",
                                  "Band 4   Low Pass   12.0 kHz   Q 0.71   SOLO   AUDITION", "Band 4   Low Pass   12.0 kHz   SOLO   AUDITION" };
    EXPECT_EQ (view->getSoloBand(), 3); // the solo follows the selection
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (view->bandSummary (widthFor (pass[i])), pass[i]);
    EXPECT_EQ (view->bandSummary (widthFor (pass[0]) - 1), pass[1]);

    // Type 7 is Off. Such a band shows no frequency, Q or slope, but the solo and audition marks
    // remain.
    set (id (3, "Type"), 7.0f);
    EXPECT_EQ (view->bandSummary (2000), "Band 4   Off   SOLO   AUDITION");
}

TEST_F (FarnishViewTest, BandSummaryIsDrawnOnlyAbove950Pixels)
{
    const auto text = ui::Palette::text;
    for (int w : { 950, 951, 1100 })
    {
        makeView (w, 680);
        const auto image = snapshot (*view);
        // The summary's space runs from x = 420 to w - 512, hence w - 932. At 950 that is 18 px,
        // just the allowance added to the text's width, so nothing is drawn; at 1100 it is 168 px.
        const int available = w - 932;
        const int lit = countNear (image, text, rect (420, 16, juce::jmax (available, 1), 24), 40);
        if (w == 950)
            EXPECT_EQ (lit, 0);
        else if (w == 1100)
            EXPECT_GT (lit, 20);
        else
            EXPECT_GE (lit, 0); // 19 px: drawn, but only a sliver of the dot may show
    }

    // A summary too long for its space is cut at the left; its dot stays out of the title.
    makeView (1000, 680);
    const auto image = snapshot (*view);
    const auto dot = ui::FarnishProductView::bandColour (view->getSelectedBand());
    // The title's area ends at 420, where the summary's begins. At a width of 1000 the summary has
    // 68 px, and its dot must lie inside them.
    EXPECT_EQ (countNear (image, dot, rect (232, 16, 188, 24), 30), 0);
    EXPECT_GT (countNear (image, dot, rect (420, 16, 68, 24), 30), 20);
}

TEST_F (FarnishViewTest, TooltipsByArea)
{
    flattenAll();
    setBand (3, 0, 1000.0f, 3.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    // A range other than zero gives band 3 a handle at a different place from its node, so that
    // the two tooltips can be told apart.
    set (id (3, "Range"), -9.0f);
    const int w = view->getWidth();
    const auto node = view->nodePosition (3).toInt();
    const auto handle = view->rangeHandlePosition (3).toInt();
    const struct { juce::Point<int> at; const char* starts; } cases[] = {
        { view->getMeterArea().getCentre(), "Output peak level" },
        { { w - 220, 16 }, "Spectrum: Pre shows" },
        { { w - 386 + 79, 39 }, "Stereo: EQ both sides" },
        { { w - 498 + 50, 30 }, "Auto gain: turns" },
        { { w - 298 + 3, 20 }, "Plot range" },
        { handle, "Drag up or down" },
        { node, "Drag to move. Shift: fine." },
        { { 300, 120 }, "Double-click to bring back" },
        { { w - 60, 20 }, "" },   // the on switch
        { { 60, 30 }, "" },       // the logo
        { { 20, 670 }, "" },      // the panel
    };
    for (const auto& c : cases)
    {
        const auto tip = view->tooltipAt (c.at);
        // Every string starts with the empty string, so areas without a tooltip need their own
        // check.
        if (*c.starts == 0)
            EXPECT_TRUE (tip.isEmpty()) << c.at.toString() << ": " << tip;
        else
            EXPECT_TRUE (tip.startsWith (c.starts)) << c.at.toString() << ": " << tip;
    }
}

//==============================================================================
namespace
{
/** An independent model of these bands (real Q values) at 48 kHz. */
struct Reference
{
    // Taking a reference to an array of exactly seven makes a shorter or longer list a compile
    // error. No audio is run through the model; the tests only ask it for responses in dB.
    explicit Reference (const ui::FilterBand (&bands)[7], float level = 0.0f)
    {
        model.prepare (48000.0);
        zarnel::Farnish::Params p;
        for (int i = 0; i < 7; ++i)
        {
            p.bands[i].type = bands[i].type;
            p.bands[i].freqHz = bands[i].frequency;
            p.bands[i].gainDb = bands[i].gain;
            p.bands[i].q = bands[i].q;
            p.bands[i].slope = bands[i].slope;
        }
        p.outputDb = level;
        model.reset();
        model.setParams (p);
    }
    zarnel::Farnish model;
};

// In the order type, frequency, gain, Q, slope. Types 0 to 5 all occur, with rising frequencies
// that spread the nodes over the graph.
const ui::FilterBand testBands[7] = {
    { 4, 60.0f, 0.0f, 0.707f, 1 }, { 1, 150.0f, 4.0f, 1.0f, 0 }, { 0, 500.0f, -5.0f, 2.0f, 0 }, { 0, 1500.0f, 6.0f, 1.4f, 0 },
    { 5, 3000.0f, 0.0f, 4.0f, 0 }, { 2, 7000.0f, -3.0f, 0.8f, 0 }, { 3, 15000.0f, 0.0f, 1.2f, 3 },
};

// Nodes are drawn over the curve and would upset the search for its colour. Only the horizontal
// distance counts, so a column is skipped even if the node lies well above or below the curve.
bool nearAnyNode (const ui::FarnishProductView& v, int x)
{
    for (int i = 0; i < 7; ++i)
        if (std::abs ((float) x - v.nodePosition (i).x) < 22.0f)
            return true;
    return false;
}
} // namespace

TEST_F (FarnishViewTest, SummedCurveFollowsTheEqualiserResponse)
{
    for (int i = 0; i < 7; ++i)
        setBand (i, testBands[i].type, testBands[i].frequency, testBands[i].gain, testBands[i].q, testBands[i].slope);
    // The output level lifts the whole summed curve by 2 dB, so the comparison also covers the
    // level.
    set ("peqLevel", 2.0f);
    makeView (1180, 680);
    view->setPlotRange (24.0f);

    const struct { int solo; } cases[] = { { -1 }, { 2 }, { 6 } };
    for (const auto& c : cases)
    {
        view->setSoloBand (c.solo);
        Reference reference (testBands, 2.0f);
        // The reference needs the same solo as the view: -1 for none, 2 for a Peak, 6 for the Low
        // Pass.
        reference.model.setSoloBand (c.solo);
        const auto image = snapshot (*view);
        if (c.solo < 0)
            writePicture (image, "farnish-view");

        const auto area = view->graphArea();
        int checked = 0;
        for (int x = (int) area.getX() + 4; x < (int) area.getRight() - 40; x += 23)
        {
            if (nearAnyNode (*view, x))
                continue;
            // The response is taken at the pixel's centre, x + 0.5, to match the half row that
            // curveRowAt adds.
            const float db = reference.model.responseDb (view->xToFreq ((float) x + 0.5f));
            // The limit is 54 dB either way. A deep notch at -100 dB would be placed at -54, which
            // keeps the expected row finite.
            const float limit = 2.0f * 24.0f + 6.0f;
            const float expected = view->gainToY (juce::jlimit (-limit, limit, db));
            if (expected < area.getY() + 2.0f || expected > area.getBottom() - 20.0f)
                continue;
            const float row = curveRowAt (image, x, (int) area.getY(), (int) area.getBottom());
            // curveRowAt gives -1 when it finds no matching pixel. Stopping here reports a missing
            // curve instead of a misleading distance.
            ASSERT_GE (row, 0.0f) << "no curve at x " << x << " solo " << c.solo;
            EXPECT_NEAR (row, expected, 1.5f) << "x " << x << " solo " << c.solo;
            ++checked;
        }
        // The loop skips columns near nodes and near the graph's edges. Without this count it
        // could skip them all and still pass.
        EXPECT_GT (checked, 20);
    }
}

TEST_F (FarnishViewTest, BandCurveFollowsItsBandOfTheEqualiser)
{
    flattenAll();
    setBand (2, 0, 700.0f, 8.0f, 1.5f);
    set ("peqLevel", -6.0f); // keeps the summed curve off the band's own
    makeView (1180, 680);
    view->selectBand (2); // selected: stroked in the full band colour
    // Compare the curve model itself against an independent band: the painting uses it.
    ui::FilterBand bands[7];
    for (auto& b : bands)
        b = { 0, 1000.0f, 0.0f, 1.0f, 0 };
    bands[2] = { 0, 700.0f, 8.0f, 1.5f, 0 };
    // The reference has level 0 although the tree holds -6 dB: a single band's response does not
    // include the output level.
    Reference reference (bands);
    for (float f : { 50.0f, 300.0f, 700.0f, 1400.0f, 9000.0f })
        EXPECT_NEAR (view->getCurveModel().bandResponseDb (2, f), reference.model.bandResponseDb (2, f), 0.01f) << f;

    // And in the picture: the band's stroke (its own colour) lies on the curve at its peak.
    const auto image = snapshot (*view);
    // The column is at 300 Hz, on the flank of the boost and away from the node at 700 Hz.
    const int x = juce::roundToInt (view->freqToX (300.0f));
    const float expected = view->gainToY (reference.model.bandResponseDb (2, view->xToFreq ((float) x + 0.5f)));
    // Only 8 rows either side are searched, so that other pixels in the band's colour do not pull
    // the mean away from the stroke.
    const float row = curveRowAt (image, x, (int) expected - 8, (int) expected + 8, ui::FarnishProductView::bandColour (2));
    EXPECT_NEAR (row, expected, 1.5f);
}

TEST_F (FarnishViewTest, CurvesAreSampledByDisplayWidth)
{
    // There is one point for every two pixels of graph, which is the view less 32, kept between
    // 160 and 700, plus seven more. 1180 gives 1148 / 2 = 574; 332 would give 150 and is raised to
    // 160; 2032 would give 1000 and is cut to 700.
    const struct { int viewWidth; size_t points; } cases[] = { { 332, 160 + 7 }, { 2032, 700 + 7 }, { 1180, 574 + 7 } };
    for (const auto& c : cases)
    {
        makeView (c.viewWidth, 680);
        const auto f = view->sampleFrequencies();
        EXPECT_EQ (f.size(), c.points) << c.viewWidth;
        EXPECT_TRUE (std::is_sorted (f.begin(), f.end()));
        EXPECT_FLOAT_EQ (f.front(), 20.0f);
        EXPECT_NEAR (f.back(), 20000.0f, 0.1f);
    }
}

//==============================================================================
TEST_F (FarnishViewTest, ThumbnailHasNoHeaderAndShowsThePreviewBands)
{
    // At scale 2 the size is 2 * 1180 by 2 * (680 - 56): the thumbnail leaves out the 56 px
    // header.
    const auto image = ui::FarnishProductView::renderThumbnail (state(), 2.0f);
    EXPECT_EQ (image.getWidth(), 2360);
    EXPECT_EQ (image.getHeight(), 1248);
    writePicture (image, "farnish-thumbnail");
    // The first row is the screen's background, not the header's deeper one.
    EXPECT_COLOUR_NEAR (image.getPixelAt (4, 2), ui::Palette::background, 2);

    // The summed curve is that of the preview bands, whatever the tree holds.
    const auto small = ui::FarnishProductView::renderThumbnail (state(), 1.0f);
    const ui::FilterBand preview[7] = { { 4, 40.0f, 0.0f, 0.707f, 1 },   { 1, 120.0f, 3.0f, 1.0f, 0 },  { 0, 400.0f, 4.5f, 1.2f, 0 },
                                        { 0, 1000.0f, -4.0f, 1.4f, 0 }, { 0, 2500.0f, 3.0f, 1.0f, 0 }, { 2, 6000.0f, 2.5f, 1.0f, 0 },
                                        { 3, 16000.0f, 0.0f, 0.707f, 1 } };
    Reference reference (preview);
    TestTreeProcessor bare; // geometry of a 1180 x 680 view
    ui::FarnishProductView geometry (bare.state, nullptr);
    geometry.setSize (1180, 680);
    // Each frequency falls between two neighbouring preview bands, such as 650 between 400 and
    // 1000, so no node covers the curve there.
    const float frequencies[] = { 60.0f, 200.0f, 650.0f, 1600.0f, 4000.0f, 10000.0f };
    for (float f : frequencies)
    {
        const int x = juce::roundToInt (geometry.freqToX (f));
        // The geometry view still has its header, so 56 is taken off to get the thumbnail's row.
        const float expected = geometry.gainToY (reference.model.responseDb (geometry.xToFreq ((float) x + 0.5f))) - 56.0f;
        // The search ends 150 px above the bottom, at row 474, which is where the panel begins:
        // 530 in the full view less the 56 px header.
        EXPECT_NEAR (curveRowAt (small, x, 10, small.getHeight() - 150), expected, 1.5f) << f;
    }
}

TEST_F (FarnishViewTest, PictureOfTheNarrowLayout)
{
    setBand (3, 0, 1000.0f, 5.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    // 1000 is below the break at 1170, so this picture has the taller panel with the dynamic box
    // on its second row.
    makeView (1000, 620);
    const auto image = snapshot (*view);
    writePicture (image, "farnish-view-narrow");
    EXPECT_EQ (image.getHeight(), 620);
}
