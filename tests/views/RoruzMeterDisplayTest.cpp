// The gate screen's live half: line hit test, drags, double-click and wheel with their change
// gestures, the meters' fall and holds, the status words, Learn in a processor fed between
// ticks, and the home screen's picture against an independent run of the gate.

#include "views/roruz/RoruzProductView.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "tests/views/RoruzViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
/** The display's level at a height, from its geometry: 0 dB 8 px under the top of a display at
    y 68, -84 dB 8 px over its bottom (372 px high at the editor's size). */
float levelAtY (float y)
{
    return -(y - 76.0f) / 356.0f * 84.0f;
}

float yAtLevel (float dB)
{
    return 76.0f + juce::jlimit (-84.0f, 0.0f, dB) / -84.0f * 356.0f;
}

constexpr float lineX = 400.0f;
} // namespace

TEST (RoruzMeterDisplay, HitTestFindsTheLinesAndTheThresholdWinsATie)
{
    RoruzRig rig;
    auto& v = rig.view();

    struct Case
    {
        float thresh, hyst, dy; // dy: offset from the threshold line
        int expected;
    };
    const Case cases[] {
        { -45.0f, 6.0f, 0.0f, 1 },
        { -45.0f, 6.0f, 6.0f, 1 },
        { -45.0f, 6.0f, -6.5f, 0 },
        { -45.0f, 6.0f, yAtLevel (-51.0f) - yAtLevel (-45.0f), 2 },
        { -45.0f, 6.0f, yAtLevel (-51.0f) - yAtLevel (-45.0f) + 5.5f, 2 },
        { -45.0f, 6.0f, 14.0f, 0 },
        // Lines 4.24 px apart: midway the threshold wins, nearer the close line that one.
        { -30.0f, 1.0f, 0.5f * (yAtLevel (-31.0f) - yAtLevel (-30.0f)), 1 },
        { -30.0f, 1.0f, 3.5f, 2 },
        // Below 0.5 dB there is no close line: only the threshold can be grabbed.
        { -30.0f, 0.4f, 5.5f, 1 },
        { -30.0f, 0.5f, 5.5f, 2 },
        { -30.0f, 0.0f, 1.0f, 1 },
    };
    for (const auto& c : cases)
    {
        setParameter (rig.processor(), "roruzThresh", c.thresh);
        setParameter (rig.processor(), "roruzHyst", c.hyst);
        EXPECT_EQ (v.hitTestLines ({ lineX, yAtLevel (c.thresh) + c.dy }), c.expected)
            << c.thresh << " " << c.hyst << " " << c.dy;
    }

    // Outside the display nothing is hit, even at a line's height.
    setParameter (rig.processor(), "roruzThresh", -45.0f);
    setParameter (rig.processor(), "roruzHyst", 6.0f);
    EXPECT_EQ (v.hitTestLines ({ 10.0f, yAtLevel (-45.0f) }), 0);
    EXPECT_EQ (v.hitTestLines ({ 1045.0f, yAtLevel (-45.0f) }), 0);

    EXPECT_EQ (v.getTooltipAt ({ lineX, yAtLevel (-45.0f) }),
               "Drag to set the threshold. Double-click to reset. Wheel over the display: fine adjust");
    EXPECT_EQ (v.getTooltipAt ({ lineX, yAtLevel (-51.0f) }), "Drag to set where it closes (hysteresis). Double-click to reset");
    EXPECT_TRUE (v.getTooltipAt ({ lineX, 150.0f }).isEmpty());
}

TEST (RoruzMeterDisplay, DraggingTheThresholdKeepsTheGrabOffset)
{
    RoruzRig rig;
    auto& v = rig.view();
    GestureCounter gestures (rig.parameter ("roruzThresh"));
    MouseDriver mouse (v);

    const float y0 = yAtLevel (-45.0f);
    mouse.down ({ lineX, y0 + 3.0f });
    EXPECT_EQ (v.getDragLine(), 1);
    EXPECT_TRUE (gestures.open());

    for (float y : { 250.0f, 200.0f, 330.0f })
    {
        mouse.drag ({ lineX, y });
        EXPECT_NEAR (rig.value ("roruzThresh"), levelAtY (y - 3.0f), 0.06f) << y;
        EXPECT_NEAR (v.levelToY (rig.value ("roruzThresh")), y - 3.0f, 0.3f);
    }

    // Above the display's top the threshold stops at 0 dB; below its bottom at -80 dB.
    mouse.drag ({ lineX, 20.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), 0.0f);
    mouse.drag ({ lineX, 600.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -80.0f);

    mouse.up ({ lineX, 600.0f });
    EXPECT_EQ (v.getDragLine(), 0);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST (RoruzMeterDisplay, DraggingTheCloseLineSetsTheHysteresis)
{
    RoruzRig rig;
    auto& v = rig.view();
    GestureCounter gestures (rig.parameter ("roruzHyst"));
    GestureCounter thresholdGestures (rig.parameter ("roruzThresh"));
    MouseDriver mouse (v);

    const float yClose = yAtLevel (-51.0f);
    mouse.down ({ lineX, yClose });
    EXPECT_EQ (v.getDragLine(), 2);

    mouse.drag ({ lineX, yAtLevel (-57.0f) });
    EXPECT_NEAR (rig.value ("roruzHyst"), 12.0f, 0.06f);
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -45.0f);

    // Above the threshold line the hysteresis stops at 0; far below at 24 dB.
    mouse.drag ({ lineX, yAtLevel (-45.0f) - 30.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzHyst"), 0.0f);
    mouse.drag ({ lineX, 430.0f });
    EXPECT_FLOAT_EQ (rig.value ("roruzHyst"), 24.0f);

    mouse.up ({ lineX, 430.0f });
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (thresholdGestures.begins, 0);
}

TEST (RoruzMeterDisplay, DoubleClickReturnsALineToItsDefault)
{
    RoruzRig rig;
    auto& v = rig.view();
    MouseDriver mouse (v);

    setParameter (rig.processor(), "roruzThresh", -20.0f);
    mouse.doubleClick ({ lineX, yAtLevel (-20.0f) });
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -45.0f);

    setParameter (rig.processor(), "roruzHyst", 12.0f);
    mouse.doubleClick ({ lineX, yAtLevel (-57.0f) });
    EXPECT_FLOAT_EQ (rig.value ("roruzHyst"), 6.0f);

    setParameter (rig.processor(), "roruzThresh", -20.0f);
    mouse.doubleClick ({ lineX, 150.0f }); // on no line
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -20.0f);
}

TEST (RoruzMeterDisplay, WheelMovesTheThresholdInSteps)
{
    RoruzRig rig;
    auto& v = rig.view();
    GestureCounter gestures (rig.parameter ("roruzThresh"));
    MouseDriver mouse (v);

    auto wheel = [&] (juce::Point<float> at, float deltaY, bool shift)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        v.mouseWheelMove (mouse.event (at, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys()), details);
    };

    struct Case
    {
        juce::Point<float> at;
        float deltaY;
        bool shift;
        float expected;
    };
    const Case cases[] {
        { { lineX, 150.0f }, 0.2f, false, -44.5f },
        { { lineX, 150.0f }, -0.2f, false, -45.0f },
        { { lineX, 150.0f }, -0.1f, true, -45.1f },
        { { lineX, 150.0f }, 0.3f, true, -45.0f },
        { { lineX, 30.0f }, 1.0f, false, -45.0f },    // over the header
        { { lineX, 500.0f }, 1.0f, false, -45.0f },   // over the knobs
        { { 1100.0f, 150.0f }, 1.0f, false, -45.0f }, // over the meters
    };
    for (const auto& c : cases)
    {
        wheel (c.at, c.deltaY, c.shift);
        EXPECT_NEAR (rig.value ("roruzThresh"), c.expected, 0.001f) << c.at.toString() << " " << c.deltaY;
    }
    EXPECT_EQ (gestures.begins, 4);
    EXPECT_EQ (gestures.ends, 4);

    // The ends of the range hold.
    setParameter (rig.processor(), "roruzThresh", -0.2f);
    wheel ({ lineX, 150.0f }, 1.0f, false);
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), 0.0f);
    setParameter (rig.processor(), "roruzThresh", -79.95f);
    wheel ({ lineX, 150.0f }, -1.0f, true);
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -80.0f);
}

TEST (RoruzMeterDisplay, EveryBegunGestureEndsEvenWhenTheViewGoesMidDrag)
{
    for (int line : { 1, 2 })
    {
        RoruzRig rig;
        GestureCounter threshold (rig.parameter ("roruzThresh"));
        GestureCounter hysteresis (rig.parameter ("roruzHyst"));
        MouseDriver mouse (rig.view());

        const float y = line == 1 ? yAtLevel (-45.0f) : yAtLevel (-51.0f);
        mouse.down ({ lineX, y });
        mouse.drag ({ lineX, y + 20.0f });
        EXPECT_EQ (rig.view().getDragLine(), line);
        EXPECT_TRUE ((line == 1 ? threshold : hysteresis).open());

        rig.viewHolder().reset(); // the host closes the editor with the mouse still held
        EXPECT_EQ (threshold.begins, threshold.ends) << line;
        EXPECT_EQ (hysteresis.begins, hysteresis.ends) << line;
        EXPECT_EQ ((line == 1 ? threshold : hysteresis).begins, 1);
    }
}

TEST (RoruzMeterDisplay, ALowDisplayAllowsNoLineDrag)
{
    RoruzRig rig (1180, 264); // the display is 16 px high
    auto& v = rig.view();
    ASSERT_FLOAT_EQ (v.getDisplayArea().getHeight(), 16.0f);
    GestureCounter gestures (rig.parameter ("roruzThresh"));
    MouseDriver mouse (v);
    const float y = v.levelToY (-45.0f);
    EXPECT_EQ (v.hitTestLines ({ lineX, y }), 0);
    mouse.down ({ lineX, y });
    mouse.drag ({ lineX, y - 4.0f });
    mouse.up ({ lineX, y - 4.0f });
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -45.0f);
    snapshot (v);
}

TEST (RoruzMeterDisplay, HoverHighlightsTheLineUnderTheMouse)
{
    RoruzRig rig;
    auto& v = rig.view();
    MouseDriver mouse (v);
    mouse.move ({ lineX, yAtLevel (-51.0f) });
    EXPECT_EQ (v.getHoverLine(), 2);
    mouse.move ({ lineX, yAtLevel (-45.0f) });
    EXPECT_EQ (v.getHoverLine(), 1);
    mouse.move ({ lineX, 150.0f });
    EXPECT_EQ (v.getHoverLine(), 0);
}

TEST (RoruzMeterDisplay, MetersFallAndHoldsRenew)
{
    RoruzRig rig;
    rig.onAndTick();
    rig.makeView(); // fresh meter state after the first read
    rig.view().timerCallback();
    auto& v = rig.view();
    ASSERT_FLOAT_EQ (v.getInDisplay(), -100.0f - 0.8f) << "an empty history still falls";

    rig.feedAndTick (-6.0f, 10); // tick 2
    const float peak = v.getInDisplay();
    EXPECT_NEAR (peak, -6.02f, 0.05f);
    EXPECT_NEAR (v.getInHold(), peak, 1.0e-4f);
    EXPECT_TRUE (v.isGateOpen());
    EXPECT_NEAR (v.getOutDisplay(), -6.02f, 0.3f);
    const float outPeak = v.getOutDisplay();

    for (int k = 1; k <= 20; ++k)
    {
        rig.feedAndTick (RoruzRig::silence, 10);
        EXPECT_NEAR (v.getInDisplay(), peak - 0.8f * (float) k, 1.0e-3f) << k;
        EXPECT_NEAR (v.getOutDisplay(), outPeak - 0.8f * (float) k, 1.0e-3f) << k;
    }
    EXPECT_FALSE (v.isGateOpen());
    EXPECT_NEAR (v.getInHold(), peak, 1.0e-4f);

    // Ticks 23 to 90 keep the hold; tick 91 takes a fresh one from the quiet frames.
    for (int tick = 23; tick <= 90; ++tick)
        rig.feedAndTick (RoruzRig::silence, 1);
    EXPECT_NEAR (v.getInHold(), peak, 1.0e-4f);
    rig.feedAndTick (RoruzRig::silence, 1);
    EXPECT_FLOAT_EQ (v.getInHold(), -100.0f);
    EXPECT_FLOAT_EQ (v.getOutHold(), -100.0f);
}

TEST (RoruzMeterDisplay, StatusWordsLampAndReductionColour)
{
    struct Case
    {
        int mode;
        bool loud, on;
        const char* word;
        bool lamp, reductionInDanger;
    };
    const Case cases[] {
        { 0, true, true, "OPEN", true, false },      { 0, false, true, "CLOSED", false, false },
        { 1, true, true, "DUCKING", true, true },    { 1, false, true, "IDLE", false, false },
        { 2, true, true, "IDLE", false, false },     { 2, false, true, "EXPANDING", true, true },
        { 0, true, false, "BYPASSED", false, false },
    };

    for (const auto& c : cases)
    {
        RoruzRig rig;
        setParameter (rig.processor(), "roruzMode", (float) c.mode);
        setParameter (rig.processor(), "roruzOn", c.on ? 1.0f : 0.0f);
        rig.feedAndTick (c.loud ? -6.0f : RoruzRig::silence, 100);
        auto& v = rig.view();

        const auto text = v.getStatusText (1000.0f);
        EXPECT_TRUE (text.startsWith (c.word)) << c.mode << " " << c.loud << ": " << text;
        EXPECT_EQ (text.contains (" dB"), c.on) << text;
        EXPECT_EQ (v.isStatusLampLit(), c.lamp) << c.word;
        if (c.mode == 0 && ! c.loud)
            EXPECT_EQ (text, "CLOSED   -inf dB"); // closed all the way down to silence

        const auto picture = snapshot (v);
        // The reduction meter's colour, in the middle of its track, while it reduces by a lot.
        if (v.getGainReduction() < -30.0f)
        {
            const auto pixel = picture.getPixelAt (1108, 250);
            EXPECT_EQ (coloursClose (pixel, Palette::danger, 4), c.reductionInDanger) << c.word << " " << describe (pixel);
        }
        if (c.mode == 2 && ! c.loud)
            writePicture (picture, "roruz-view-expanding");
        if (c.mode == 0 && c.loud && c.on)
            writePicture (picture, "roruz-view-open");
    }
}

TEST (RoruzMeterDisplay, MissingSidechainIsNamedAndShortened)
{
    RoruzRig rig;
    setParameter (rig.processor(), "roruzKey", 1.0f); // External, with nothing routed
    rig.onAndTick();
    auto& v = rig.view();
    ASSERT_FALSE (rig.processor().isSidechainConnected());

    const auto font = makeFont (13.0f, true);
    auto width = [&] (const juce::String& s) { return (float) juce::roundToInt (font.getStringWidthFloat (s)); };
    const auto reduction = v.getGainReduction() <= -99.0f ? juce::String ("-inf") : juce::String (v.getGainReduction(), 1);
    const juce::String full = "NO SIDECHAIN  -  CLOSED   " + reduction + " dB";
    const juce::String noValue = "NO SIDECHAIN  -  CLOSED";
    const juce::String shortWarning = "NO SC  -  CLOSED";

    EXPECT_EQ (v.getStatusText (1000.0f), full);
    EXPECT_EQ (v.getStatusText (width (full)), full);
    EXPECT_EQ (v.getStatusText (width (full) - 1.0f), noValue);
    EXPECT_EQ (v.getStatusText (width (noValue) - 1.0f), shortWarning);
    EXPECT_EQ (v.getStatusText (width (shortWarning) - 1.0f), "CLOSED");
    EXPECT_EQ (v.getStatusText (0.0f), "CLOSED");

    // The editor's width has room for all of it: the header shows the warning.
    const auto picture = snapshot (v);
    EXPECT_GT (countNear (picture, Palette::text, { 674, 16, 388, 24 }, 30), 100);

    // A routed sidechain clears the warning.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (rig.processor().setBusesLayout (layout));
    v.timerCallback();
    EXPECT_TRUE (v.getStatusText (1000.0f).startsWith ("CLOSED"));
}

TEST (RoruzMeterDisplay, LearnSetsTheThresholdAboveTheNoiseFloor)
{
    struct Case
    {
        float floorDb;
        bool changes;
        float expected;
    };
    const Case cases[] {
        { -58.0f, true, -52.0f },
        { -90.0f, true, -80.0f },
        { -20.0f, true, -14.0f },
        { RoruzRig::silence, false, -33.0f },
    };

    for (const auto& c : cases)
    {
        RoruzRig rig;
        setParameter (rig.processor(), "roruzThresh", -33.0f);
        // Loud playing, then the player stops; the detector's tail has gone before the click.
        rig.feedAndTick (-3.0f, 20);
        rig.feedAndTick (c.floorDb, 40);
        auto& v = rig.view();
        GestureCounter gestures (rig.parameter ("roruzThresh"));

        clickButton (v.learnButton);
        ASSERT_TRUE (v.isLearning());
        EXPECT_EQ (v.learnButton.getButtonText(), "Listening...");
        EXPECT_FALSE (v.learnButton.isEnabled());

        // 400 frames arrive, ten per tick: 39 ticks leave it listening, the 40th ends it.
        for (int tick = 1; tick < 40; ++tick)
            rig.feedAndTick (c.floorDb, 10);
        EXPECT_TRUE (v.isLearning());
        EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -33.0f);
        rig.feedAndTick (c.floorDb, 10);

        EXPECT_FALSE (v.isLearning()) << c.floorDb;
        EXPECT_EQ (v.learnButton.getButtonText(), "Learn");
        EXPECT_TRUE (v.learnButton.isEnabled());
        EXPECT_NEAR (rig.value ("roruzThresh"), c.expected, 0.06f) << c.floorDb;
        EXPECT_EQ (gestures.begins, c.changes ? 1 : 0);
        EXPECT_EQ (gestures.ends, gestures.begins);
    }
}

TEST (RoruzMeterDisplay, LearnWithoutAudioGivesUpAfter240Ticks)
{
    RoruzRig rig;
    setParameter (rig.processor(), "roruzThresh", -33.0f);
    auto& v = rig.view();
    v.timerCallback();
    clickButton (v.learnButton);

    for (int tick = 1; tick < 240; ++tick)
        v.timerCallback();
    EXPECT_TRUE (v.isLearning());
    v.timerCallback();
    EXPECT_FALSE (v.isLearning());
    EXPECT_TRUE (v.learnButton.isEnabled());
    EXPECT_FLOAT_EQ (rig.value ("roruzThresh"), -33.0f);
}

TEST (RoruzMeterDisplay, ACounterGoingBackwardsCountsAsAReset)
{
    RoruzRig rig;
    setParameter (rig.processor(), "roruzThresh", -33.0f);
    rig.feedAndTick (RoruzRig::silence, 1000);
    auto& v = rig.view();
    clickButton (v.learnButton);

    // The gate restarts its history: 200 frames after it are 200 new ones, not 1024 and not 0.
    rig.processor().prepareToPlay (RoruzRig::sampleRate, RoruzRig::blockSize);
    rig.feedAndTick (-58.0f, 200);
    EXPECT_TRUE (v.isLearning());
    rig.feedAndTick (-58.0f, 200);
    EXPECT_FALSE (v.isLearning());
    EXPECT_NEAR (rig.value ("roruzThresh"), -52.0f, 0.06f);
}

//==============================================================================
namespace
{
/** The picture's test signal, written out again from its description: two struck 110 Hz notes a
    second, a loud one and a soft one, over a faint noise floor. */
std::vector<zarnel::Roruz::MeterFrame> independentPictureRun (float threshold)
{
    zarnel::Roruz gate;
    gate.prepare (48000.0);
    zarnel::Roruz::Params params; // the tree's defaults: -45, 6, -80, 0.5, 30, 120
    params.threshold = threshold;
    params.hysteresis = 6.0f;
    params.range = -80.0f;
    params.attack = 0.5f;
    params.hold = 30.0f;
    params.release = 120.0f;
    params.lookahead = 0.0f;
    gate.setParams (params);
    gate.reset();

    juce::Random random (11);
    std::vector<float> block (512), copy (512);
    for (int n0 = 0; n0 < 245760; n0 += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            const double t = (n0 + i) / 48000.0;
            const double phase = std::fmod (t, 0.5);
            const double level = std::fmod (t, 1.0) < 0.5 ? 0.9 : 0.55;
            const double noise = (2.0 * random.nextFloat() - 1.0) * 0.0012;
            block[(size_t) i] = (float) (std::exp (-14.0 * phase) * level * std::sin (691.150383 * phase) + noise);
        }
        copy = block;
        gate.process (block.data(), copy.data(), 512);
    }

    std::vector<zarnel::Roruz::MeterFrame> frames (1024);
    gate.meterHistory.read (frames.data(), 1024);
    return frames;
}
} // namespace

TEST (RoruzMeterDisplay, ThumbnailShowsAnIndependentRunOfTheGate)
{
    ProductProcessor product ("roruz");
    const auto frames = RoruzProductView::renderThumbnailFrames (product.state());
    const auto expected = independentPictureRun (-45.0f);
    ASSERT_EQ (frames.size(), expected.size());
    int open = 0;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ (frames[i].inputDb, expected[i].inputDb) << i;
        EXPECT_EQ (frames[i].detectorDb, expected[i].detectorDb) << i;
        EXPECT_EQ (frames[i].outputDb, expected[i].outputDb) << i;
        EXPECT_EQ (frames[i].gainDb, expected[i].gainDb) << i;
        EXPECT_EQ (frames[i].open, expected[i].open) << i;
        open += frames[i].open > 0.5f ? 1 : 0;
    }
    EXPECT_GT (open, 200);  // the notes open it
    EXPECT_LT (open, 1000); // and it closes between them

    // A threshold above -20 dB: the picture's gate stays at -20.
    setParameter (*product.processor, "roruzThresh", -10.0f);
    const auto high = RoruzProductView::renderThumbnailFrames (product.state());
    const auto atMinus20 = independentPictureRun (-20.0f);
    for (size_t i = 0; i < high.size(); i += 7)
        EXPECT_EQ (high[i].gainDb, atMinus20[i].gainDb) << i;
    setParameter (*product.processor, "roruzThresh", -45.0f);

    const auto image = RoruzProductView::renderThumbnail (product.state(), 2.0f);
    ASSERT_EQ (image.getWidth(), 2160);
    ASSERT_EQ (image.getHeight(), 1168);
    writePicture (image, "roruz-thumbnail");

    // In the picture's view (1080 x 640, display (16, 68, 924, 392)) level and frame positions,
    // then at scale 2 with the 112 px header cut off.
    const float displayX = 16.0f, displayW = 924.0f;
    auto yOf = [] (float dB) { return 68.0f + 8.0f + juce::jlimit (-84.0f, 0.0f, dB) / -84.0f * 376.0f; };
    auto imageY = [] (float y) { return juce::roundToInt (2.0f * y - 112.0f); };
    auto imageX = [&] (int frame) { return juce::roundToInt (2.0f * (displayX + (float) frame * displayW / 1023.0f)); };

    // The threshold line in accent at y(-45).
    const int yLine = juce::roundToInt (2.0f * yOf (-45.0f) - 112.0f - 0.5f);
    int accentPixels = 0;
    for (int x = 100; x < 1700; x += 50)
        accentPixels += coloursClose (image.getPixelAt (x, yLine), Palette::accent, 36) ? 1 : 0;
    EXPECT_GE (accentPixels, 30);

    // A closed frame is darker than an open one, in the strip above the 0 dB line where no
    // trace reaches (right of the legend).
    int closedFrame = -1, openFrame = -1;
    for (int i = 400; i < 1000 && (closedFrame < 0 || openFrame < 0); ++i)
    {
        bool runClosed = true, runOpen = true;
        for (int k = i - 2; k <= i + 2; ++k)
        {
            runClosed = runClosed && expected[(size_t) k].open <= 0.5f;
            runOpen = runOpen && expected[(size_t) k].open > 0.5f;
        }
        if (runClosed && closedFrame < 0)
            closedFrame = i;
        if (runOpen && openFrame < 0)
            openFrame = i;
    }
    ASSERT_GE (closedFrame, 0);
    ASSERT_GE (openFrame, 0);
    const int y = imageY (71.5f);
    const auto closedPixel = image.getPixelAt (imageX (closedFrame), y);
    const auto openPixel = image.getPixelAt (imageX (openFrame), y);
    EXPECT_COLOUR_NEAR (closedPixel, composite (juce::Colours::black.withAlpha (0.28f), openPixel), 2);
    EXPECT_LT (closedPixel.getBrightness(), openPixel.getBrightness());
}

TEST (RoruzMeterDisplay, LiveViewPicture)
{
    RoruzRig rig;
    setParameter (rig.processor(), "roruzThresh", -30.0f);
    setParameter (rig.processor(), "roruzHyst", 2.0f);
    rig.onAndTick();
    for (int tick = 0; tick < 120; ++tick)
        rig.feedAndTick (tick % 40 < 15 ? -8.0f - (float) (tick % 40) : -62.0f, 8);
    // Lines 8.5 px apart: the close tag moves 20 px under the threshold line.
    EXPECT_NEAR (rig.view().levelToY (-32.0f) - rig.view().levelToY (-30.0f), 8.48f, 0.01f);
    MouseDriver mouse (rig.view());
    mouse.move ({ lineX, yAtLevel (-30.0f) });
    writePicture (snapshot (rig.view()), "roruz-view-live");
}
