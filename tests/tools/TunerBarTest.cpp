// The tuner bar on a real processor: opening and closing, the mute, the reading's note, cents,
// smoothing, hold and rest, the needle meter, the reference field, and the engine fed sines.

#include "tools/tuner/TunerBar.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "tests/tools/PracticeBarsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// Drives a tuner bar on a real processor and checks its getters, its description text and its
// painted pixels. In the tests with injected readings, a frequency goes straight into the tuner
// and the bar picks it up on its next update, so one update stands for one tick of the editor. The
// bar has to be open before a reading counts, because a closed bar ignores updates. The bar and
// the processor share the analysis flag, the mute flag and the reference pitch. The last tests
// replace the injected readings with sines run through the engine, and the bare bar with one
// inside the real editor.
constexpr int openWidth = 248, closedWidth = 72, barHeight = 28; // what the editor gives it

class TunerBarTest : public ::testing::Test
{
protected:
    // The bar starts at the closed width. Its open callback plays the editor's part, so opening or
    // closing it also resizes it and switches the analysis.
    TunerBarTest() : processor ("hub"), bar (closedWidth, barHeight, *processor)
    {
        bar->onOpenChanged = [this]
        {
            // Counted so that a test can tell a real change of state from a repeated call.
            ++openChanges;
            // What the editor does: give the bar its width and switch the analysis.
            bar->setSize (bar->isOpen() ? openWidth : closedWidth, barHeight);
            processor->tunerOn.store (bar->isOpen());
        };
    }

    // One tick: the reading is published first, then the bar updates once and takes it. With valid
    // set to false the tick counts as a miss.
    void publish (float frequency, bool valid = true)
    {
        TunerInternals::publish (processor->tuner, valid, frequency);
        bar->update();
    }

    // On a bar that is already open the first call does nothing, so the earlier reading stays and
    // the new one may be smoothed against it. Close the bar first where a fresh start matters.
    void openWithReading (float frequency)
    {
        bar->setOpen (true);
        publish (frequency);
    }

    /** How warm the warmest pixel of an area is (red minus blue): well above 0 where something
        is drawn in accent, even thin anti-aliased glyphs; below 10 for the greys. */
    static int warmest (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The lowest value red minus blue can take, so the first pixel replaces it; an empty area
        // returns it unchanged.
        int best = -255;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed() - (int) image.getPixelAt (x, y).getBlue());
        return best;
    }

    /** The centre of the needle meter's track. */
    juce::Point<float> meterCentre() { return TunerBar::meterTrack (bar->getMeterArea()).getCentre(); }

    // Must stay declared before the bar: the bar is built on this processor, and an open bar still
    // clears the processor's flags in its destructor, so the processor has to be destroyed last.
    PracticeProcessor processor;
    Styled<TunerBar> bar;
    int openChanges = 0;
};
} // namespace

//==============================================================================
TEST_F (TunerBarTest, StartsClosed)
{
    EXPECT_EQ (bar->getName(), "Tuner");
    EXPECT_FALSE (bar->isOpen());
    EXPECT_EQ (bar->getDescription(), "Tuner closed");
    EXPECT_TRUE (bar->getToggle().isVisible());
    EXPECT_EQ (bar->getToggle().getName(), "Tuner");
    // While closed, the toggle covers the whole bar, so a click anywhere on it opens the tuner.
    EXPECT_EQ (bar->getToggle().getBounds(), bar->getLocalBounds());
    EXPECT_EQ (bar->getToggle().getTooltip(), "Tuner. Off while you play - open it when you want to tune.");
    EXPECT_FALSE (bar->getReferenceField().isVisible());
    EXPECT_FALSE (bar->getMuteButton().isVisible());
    EXPECT_EQ (bar->getReferenceField().getName(), "Reference pitch");
    EXPECT_EQ (bar->getReferenceField().getTooltip(), "Concert A, 430 to 450 Hz. Drag or scroll. 440 is standard.");
    EXPECT_EQ (bar->getMuteButton().getButtonText(), "MUTE");
    EXPECT_EQ (bar->getMuteButton().getTooltip(), "Mute the amp while you tune. Off when you close the tuner.");
    EXPECT_TRUE (bar->getMeterArea().isEmpty());

    TunerInternals::publish (processor->tuner, true, 440.0f);
    bar->update();
    EXPECT_FALSE (bar->hasReading()) << "closed: update does nothing";
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "tuner-bar-closed"));
}

TEST_F (TunerBarTest, OpensFromItsToggleAndLaysOut)
{
    // The click runs the fixture's callback, which widens the bar to 248, so the bounds below
    // belong to the open layout.
    MouseDriver (bar->getToggle()).click ({ 10.0f, 10.0f });
    ASSERT_TRUE (bar->isOpen());
    EXPECT_EQ (openChanges, 1);
    EXPECT_TRUE (bar->getToggle().getToggleState());
    EXPECT_EQ (bar->getDescription(), "Tuner resting");
    EXPECT_TRUE (processor->tunerOn.load());

    // 248 x 28: content 240 wide from x 4.
    EXPECT_EQ (bar->getToggle().getBounds(), juce::Rectangle<int> (4, 3, 52, 22));
    // The parts fill the 240 px exactly: toggle 52, gap 4, note 34, cents 24, meter 42, gap 4,
    // reference 40, gap 4, mute 36.
    EXPECT_EQ (bar->getMuteButton().getBounds(), juce::Rectangle<int> (208, 3, 36, 22));
    EXPECT_EQ (bar->getReferenceField().getBounds(), juce::Rectangle<int> (164, 3, 40, 22));
    EXPECT_EQ (bar->getNoteArea(), juce::Rectangle<int> (60, 3, 34, 22));
    EXPECT_EQ (bar->getCentsArea(), juce::Rectangle<int> (94, 3, 24, 22));
    EXPECT_EQ (bar->getMeterArea(), juce::Rectangle<int> (118, 3, 42, 22));
    EXPECT_TRUE (bar->getReferenceField().isVisible());
    EXPECT_TRUE (bar->getMuteButton().isVisible());

    // A wide bar: the shares reach their upper limits.
    bar->setSize (600, barHeight);
    EXPECT_EQ (bar->getToggle().getWidth(), 64);
    EXPECT_EQ (bar->getMuteButton().getWidth(), 52);
    EXPECT_EQ (bar->getReferenceField().getWidth(), 52);
    EXPECT_EQ (bar->getNoteArea().getWidth() + bar->getCentsArea().getWidth(), 84);
    // A bar too narrow for it all: nothing gets a negative size.
    bar->setSize (60, barHeight);
    for (auto* child : bar->getChildren())
        EXPECT_GE (child->getWidth(), 0);
    // The meter is an area painted by the bar, not a child component, so the loop over the
    // children does not cover it.
    EXPECT_GE (bar->getMeterArea().getWidth(), 0);

    // The bar is still open here, so the callback must not run again; it would also set the width
    // back to 248.
    bar->setOpen (true);
    EXPECT_EQ (openChanges, 1) << "the same state again changes nothing";
}

TEST_F (TunerBarTest, InTuneAtConcertPitch)
{
    openWithReading (440.0f);
    EXPECT_TRUE (bar->hasReading());
    // Notes are MIDI numbers: 69 is A4, the note the reference pitch tunes.
    EXPECT_EQ (bar->getNote(), 69);
    EXPECT_NEAR (bar->getCents(), 0.0f, 1e-3f);
    EXPECT_TRUE (bar->isInTune());
    EXPECT_EQ (bar->getDescription(), "Tuner A4 0 in tune");

    const auto image = snapshot (*bar);
    EXPECT_GT (countNear (image, Palette::accent, bar->getNoteArea(), 20), 15) << "the note in accent";
    EXPECT_GT (countNear (image, Palette::accent, bar->getCentsArea(), 20), 5) << "the cents in accent";
    const auto c = meterCentre();
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) c.x, (int) c.y), Palette::accent, 10) << "the in-tune bar on the centre";
    // The track runs from y 10 to 18 around its centre at 14, and the in-tune bar reaches 4 px
    // further each way, from 6 to 22. Row 7 is therefore covered by that bar but not by the track.
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) c.x, (int) c.y - 7), Palette::accent, 10) << "8 px taller than the track";
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "tuner-bar-in-tune"));
}

TEST_F (TunerBarTest, SharpAgainstALowReference)
{
    // Set before the reading arrives, because the note and the cents are worked out against the
    // reference in force at the update.
    processor->tuner.setReferencePitch (432.0f);
    openWithReading (440.0f);
    // 1200 log2 (440 / 432) = 31.77 cents.
    EXPECT_EQ (bar->getNote(), 69);
    EXPECT_NEAR (bar->getCents(), 1200.0f * std::log2 (440.0f / 432.0f), 0.01f);
    EXPECT_FALSE (bar->isInTune());
    EXPECT_EQ (bar->getDescription(), "Tuner A4 +32 sharp");

    const auto image = snapshot (*bar);
    const auto track = TunerBar::meterTrack (bar->getMeterArea());
    const float P = track.getCentreX();
    const float Q = TunerBar::needlePosition (track, bar->getCents());
    // The track is 20 px wide and the needle stops 1 px inside each end, so 50 cents are 9 px.
    // Here 31.77 cents give about 5.7 px, from 139 to 144.7.
    EXPECT_NEAR (Q - P, 31.77f / 50.0f * 9.0f, 0.01f);

    // The triangle: base on Q, tip on the centre line at P, so it points left, towards the centre.
    const int cy = (int) track.getCentreY();
    // With the track on rows 10 to 17, rows 9 and 18 lie just outside it, so a colour found there
    // comes from the triangle and not from the track.
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) Q - 1, cy - 5), Palette::text, 40) << "near the base, above the track";
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) Q - 1, cy + 4), Palette::text, 40) << "near the base, below the track";
    EXPECT_FALSE (coloursClose (image.getPixelAt ((int) P + 1, cy - 6), Palette::text, 40)) << "narrow at the tip";
    // Covers columns 129 to 137. Column 138 is left out, as the tip's soft edge may touch it.
    EXPECT_EQ (countNear (image, Palette::text, { (int) P - 10, 0, 9, barHeight }, 40), 0) << "nothing left of centre";

    // The sharp sign lights, the flat sign stays dim.
    const auto meter = bar->getMeterArea();
    // The signs stand in the outer 12 px of the meter, flat on the left and sharp on the right.
    // Warmth is measured instead of an exact colour because thin glyphs blend with the background.
    EXPECT_GT (warmest (image, meter.withLeft (meter.getRight() - 12)), 60);
    EXPECT_LT (warmest (image, meter.withWidth (12)), 10);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "tuner-bar-sharp"));
}

TEST_F (TunerBarTest, FlatPointsRight)
{
    openWithReading (436.0f); // 1200 log2 (436 / 440) = -15.8 cents
    EXPECT_EQ (bar->getNote(), 69);
    EXPECT_NEAR (bar->getCents(), 1200.0f * std::log2 (436.0f / 440.0f), 0.01f);
    EXPECT_EQ (bar->getDescription(), "Tuner A4 -16 flat");

    const auto image = snapshot (*bar);
    const auto track = TunerBar::meterTrack (bar->getMeterArea());
    const float P = track.getCentreX();
    // Starts 2 px right of the centre to leave room for the soft edge of the tip.
    EXPECT_EQ (countNear (image, Palette::text, { (int) P + 2, 0, 10, barHeight }, 40), 0) << "nothing right of centre";
    const auto meter = bar->getMeterArea();
    EXPECT_GT (warmest (image, meter.withWidth (12)), 60) << "the flat sign lights";
    EXPECT_LT (warmest (image, meter.withLeft (meter.getRight() - 12)), 10);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "tuner-bar-flat"));
}

TEST_F (TunerBarTest, NotesNamesAndCents)
{
    const struct { float hz; int note; const char* description; } cases[] = {
        { 110.0f, 45, "Tuner A2 0 in tune" },
        { 82.41f, 40, "Tuner E2 0 in tune" },
        { 261.63f, 60, "Tuner C4 0 in tune" },
        { 277.18f, 61, "Tuner C#4 0 in tune" },
        { 1567.98f, 91, "Tuner G6 0 in tune" },
        { 445.0f, 69, "Tuner A4 +20 sharp" },
        { 453.0f, 70, "Tuner A#4 -50 flat" }, // 50.4 cents above A4: A# and -49.6 cents
    };
    for (const auto& c : cases)
    {
        // A new bar for each case, so that no earlier reading is smoothed in. On a shared bar, C4
        // to C#4 is a ratio of only 1.06: 277.18 Hz would become 261.63 + 15.55 x 0.45 = 268.63 Hz
        // and show as C4, about 46 cents sharp.
        Styled<TunerBar> fresh (openWidth, barHeight, *processor);
        fresh->setOpen (true);
        TunerInternals::publish (processor->tuner, true, c.hz);
        fresh->update();
        EXPECT_EQ (fresh->getNote(), c.note) << c.hz;
        EXPECT_EQ (fresh->getDescription(), c.description) << c.hz;
    }
    // The octave is the note divided by 12, minus 1: 69 is 5 x 12 + 9, so A in octave 4. Note 0
    // falls in octave -1, and 127 is 10 x 12 + 7, so G in octave 9.
    EXPECT_EQ (TunerBar::noteName (69), "A4");
    EXPECT_EQ (TunerBar::noteName (0), "C-1");
    EXPECT_EQ (TunerBar::noteName (127), "G9");
}

// A new reading within 0.89 to 1.12 times the smoothed one moves it by 0.45 of the difference; a
// reading outside replaces it at once, so a change of string does not glide through the notes
// between.
TEST_F (TunerBarTest, SmoothingOnlyCloseToTheLastReading)
{
    openWithReading (110.0f);
    publish (220.0f);
    EXPECT_FLOAT_EQ (bar->getSmoothedFrequency(), 220.0f) << "an octave jump is taken as it is";

    // Still open, with 220 Hz held: half of that lies outside the window, so 110 Hz is taken whole
    // without closing the bar.
    openWithReading (110.0f);
    EXPECT_FLOAT_EQ (bar->getSmoothedFrequency(), 110.0f);
    publish (110.0f);
    publish (112.0f);
    EXPECT_NEAR (bar->getSmoothedFrequency(), 110.9f, 1e-4f) << "110 + 2 x 0.45";

    // Just inside and just outside the window of 0.89 to 1.12 times.
    bar->setOpen (false);
    // Closing has dropped the old reading, so 100 Hz is taken whole. Without that, 100 against
    // 110.9 is a ratio of 0.902, inside the window, and the result would be about 106 Hz.
    openWithReading (100.0f);
    publish (111.9f);
    EXPECT_NEAR (bar->getSmoothedFrequency(), 100.0f + 11.9f * 0.45f, 1e-3f);
    bar->setOpen (false);
    openWithReading (100.0f);
    publish (112.5f);
    EXPECT_FLOAT_EQ (bar->getSmoothedFrequency(), 112.5f);
    bar->setOpen (false);
    openWithReading (100.0f);
    publish (88.0f);
    EXPECT_FLOAT_EQ (bar->getSmoothedFrequency(), 88.0f);
}

TEST_F (TunerBarTest, AReadingHoldsThreeTicksAndRestsOnTheFourth)
{
    // The first reading sets the count of misses to zero; the loop then uses up the three ticks
    // that are allowed.
    openWithReading (440.0f);
    for (int tick = 1; tick <= 3; ++tick)
    {
        publish (0.0f, false);
        EXPECT_TRUE (bar->hasReading()) << tick;
        EXPECT_EQ (bar->getDescription(), "Tuner A4 0 in tune");
    }
    // The fourth miss in a row clears the note to -1 and the frequency to 0, so a later reading is
    // not smoothed against a stale one.
    publish (0.0f, false);
    EXPECT_FALSE (bar->hasReading());
    EXPECT_EQ (bar->getNote(), -1);
    EXPECT_EQ (bar->getSmoothedFrequency(), 0.0f);
    EXPECT_EQ (bar->getDescription(), "Tuner resting");

    const auto image = snapshot (*bar);
    const auto c = meterCentre();
    EXPECT_COLOUR_NEAR (image.getPixelAt ((int) c.x, (int) c.y), composite (Palette::textDim.withAlpha (0.7f), Palette::control), 12)
        << "the resting dash";
    EXPECT_GT (countNear (image, Palette::textDim, bar->getNoteArea(), 20), 0) << "the note shows a dim dash";
    EXPECT_EQ (countNear (image, Palette::text, bar->getNoteArea(), 40), 0);
    EXPECT_TRUE (writePicture (snapshot (*bar, 2.0f), "tuner-bar-resting"));

    // A valid reading between misses starts the count again.
    openWithReading (440.0f);
    publish (0.0f, false);
    publish (0.0f, false);
    // Five misses in all, but at most three in a row, so the reading must survive. A count that
    // ran on across the valid reading would have cleared it.
    publish (440.0f);
    publish (0.0f, false);
    publish (0.0f, false);
    publish (0.0f, false);
    EXPECT_TRUE (bar->hasReading());
}

// Each of these is published as valid, so the flag alone does not make a reading: the frequency
// must also be finite and above 1 Hz, with 1 Hz itself refused.
TEST_F (TunerBarTest, ReadingsThatAreNoReadings)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 0.5f, 1.0f, -440.0f, 0.0f };
    for (const float hz : bad)
    {
        // On a shared bar a held reading could hide the refusal, since it outlasts three misses.
        Styled<TunerBar> fresh (openWidth, barHeight, *processor);
        fresh->setOpen (true);
        TunerInternals::publish (processor->tuner, true, hz);
        fresh->update();
        EXPECT_FALSE (fresh->hasReading()) << hz;
        EXPECT_EQ (fresh->getDescription(), "Tuner resting") << hz;
    }

    // The largest float still names a note, without overflow.
    openWithReading (std::numeric_limits<float>::max());
    EXPECT_TRUE (bar->hasReading());
    // The note is not limited to the MIDI range: 69 + 12 log2 (3.4e38 / 440) comes to about 1500.
    EXPECT_GT (bar->getNote(), 127);
}

TEST_F (TunerBarTest, SmallMovesAreHeldBack)
{
    openWithReading (440.0f);
    const auto description = bar->getDescription();
    publish (440.1f); // 0.39 cents after smoothing: stored without a new description
    // The cents follow even the smallest move: 440 + 0.1 x 0.45 = 440.045 Hz, about 0.18 cents.
    // Only the description is held back.
    EXPECT_NEAR (bar->getCents(), 1200.0f * std::log2 ((440.0f + 0.1f * 0.45f) / 440.0f), 0.01f);
    EXPECT_EQ (bar->getDescription(), description);

    // Smoothing gives 440.045 + 5.955 x 0.45 = 442.72 Hz, about 10.7 cents sharp, so the text has
    // to change.
    publish (446.0f); // well past 0.4 cents
    EXPECT_NE (bar->getDescription(), description);
}

TEST (TunerMeter, NeedlePositions)
{
    // The same meter area as in the open 248 px layout. The track leaves 11 px at each side for
    // the signs and is centred in height: 42 - 22 = 20 wide, 8 high from y 10.
    const juce::Rectangle<int> meter (118, 3, 42, 22);
    const auto track = TunerBar::meterTrack (meter);
    EXPECT_EQ (track, juce::Rectangle<float> (129.0f, 10.0f, 20.0f, 8.0f));

    // Cents are limited to 50 either way before they are scaled, so -60 lands where -50 does, at
    // 139 - 9 = 130.
    EXPECT_FLOAT_EQ (TunerBar::needlePosition (track, -60.0f), track.getX() + 1.0f) << "1 px inside the left end";
    EXPECT_FLOAT_EQ (TunerBar::needlePosition (track, 60.0f), track.getRight() - 1.0f);
    EXPECT_FLOAT_EQ (TunerBar::needlePosition (track, 30.0f), track.getCentreX() + 0.6f * 9.0f);
    EXPECT_FLOAT_EQ (TunerBar::needlePosition (track, 0.0f), track.getCentreX());

    // A tiny meter still swings 4 px each way.
    const auto tiny = TunerBar::meterTrack ({ 0, 0, 26, 4 });
    // The track is no higher than its meter, so 4 px instead of 8.
    EXPECT_EQ (tiny.getHeight(), 4.0f);
    // This track is 26 - 22 = 4 px wide, and 1 px inside its end would allow a swing of just 1 px;
    // the lower limit of 4 px takes over.
    EXPECT_FLOAT_EQ (TunerBar::needlePosition (tiny, -50.0f), tiny.getCentreX() - 4.0f);
    // 10 - 22 would be negative, so the width stops at 0.
    EXPECT_EQ (TunerBar::meterTrack ({ 0, 0, 10, 20 }).getWidth(), 0.0f);
}

//==============================================================================
TEST_F (TunerBarTest, ReferenceFieldDragAndWheel)
{
    bar->setOpen (true);
    auto& field = bar->getReferenceField();
    EXPECT_EQ (field.getValue(), 440.0f);
    EXPECT_EQ (field.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    MouseDriver mouse (field);
    mouse.down ({ 20.0f, 10.0f });
    // Moving up raises the pitch by 0.35 Hz for each pixel. The pointer may leave the field during
    // a drag.
    mouse.drag ({ 20.0f, -90.0f });
    mouse.up ({ 20.0f, -90.0f });
    EXPECT_EQ (field.getValue(), 450.0f) << "100 px up: +35, limited to 450";
    EXPECT_EQ (processor->tuner.getReferencePitch(), 450.0f);

    // A new press starts from the value now shown, 450, and not from the 475 that the last drag
    // would have reached without the limit.
    mouse.down ({ 20.0f, 10.0f });
    mouse.drag ({ 20.0f, 30.0f });
    EXPECT_EQ (field.getValue(), 443.0f) << "20 px down: 450 - 7";
    mouse.drag ({ 20.0f, 10.0f + 1000.0f });
    EXPECT_EQ (field.getValue(), 430.0f);
    mouse.up ({ 20.0f, 10.0f });

    field.setValue (440.0f);
    // A wheel movement of 1.0 is four steps of 1 Hz, so 0.2 is 0.8 of a step. The part is kept:
    // the second turn makes 1.6, which gives one whole step.
    mouse.wheel ({ 20.0f, 10.0f }, 0.2f);
    EXPECT_EQ (field.getValue(), 440.0f) << "0.8 of a step";
    mouse.wheel ({ 20.0f, 10.0f }, 0.2f);
    EXPECT_EQ (field.getValue(), 441.0f);
    EXPECT_EQ (processor->tuner.getReferencePitch(), 441.0f);
    // A huge movement must end at the lower limit and not overflow on its way to a number of
    // steps.
    mouse.wheel ({ 20.0f, 10.0f }, -1e9f);
    EXPECT_EQ (field.getValue(), 430.0f);
    // A wheel movement that is not a number is ignored and the value stays, unlike such a value
    // given to setValue, which falls back to 440.
    mouse.wheel ({ 20.0f, 10.0f }, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (field.getValue(), 430.0f);

    field.setValue (430.3f);
    EXPECT_EQ (field.getValue(), 430.0f) << "less than half a hertz away: unchanged";
    field.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (field.getValue(), 440.0f) << "not a number: concert pitch";
}

TEST_F (TunerBarTest, ARestoredReferenceShowsClamped)
{
    for (const double a4 : { 500.0, 400.0, 441.0 })
    {
        // The tuner's reference is kept as the a4 attribute of a TUNER child of the state.
        // copyXmlToBinary packs it in the form a JUCE host would hand back.
        juce::XmlElement state ("PARAMS");
        state.createNewChildElement ("TUNER")->setAttribute ("a4", a4);
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (state, data);
        processor->setStateInformation (data.getData(), (int) data.getSize());

        bar->setOpen (true);
        // From the second pass on the bar is already open and setOpen does nothing, so it is the
        // update that brings the restored pitch into the field.
        bar->update();
        // 500 shows as 450, 400 as 430, and 441 is within the range and stays.
        EXPECT_EQ (bar->getReferenceField().getValue(), (float) juce::jlimit (430.0, 450.0, a4)) << a4;
    }
}

//==============================================================================
TEST_F (TunerBarTest, MuteFollowsTheProcessorAndClosingReleasesIt)
{
    bar->setOpen (true);
    MouseDriver (bar->getMuteButton()).click ({ 10.0f, 10.0f });
    EXPECT_TRUE (processor->tunerMute.load());
    EXPECT_TRUE (bar->getMuteButton().getToggleState());

    processor->tunerMute.store (false); // someone else switched it off
    // The processor's flag decides and the button only shows it, so each update copies the flag to
    // the button, in both directions.
    bar->update();
    EXPECT_FALSE (bar->getMuteButton().getToggleState());
    processor->tunerMute.store (true);
    bar->update();
    EXPECT_TRUE (bar->getMuteButton().getToggleState());

    // Gives the bar a reading, so that the checks below can show that closing drops it at once
    // instead of holding it for three ticks.
    publish (440.0f);
    bar->setOpen (false);
    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_FALSE (bar->getMuteButton().getToggleState());
    EXPECT_FALSE (bar->hasReading());
    EXPECT_EQ (bar->getNote(), -1);
    EXPECT_EQ (bar->getDescription(), "Tuner closed");
    EXPECT_FALSE (processor->tunerOn.load());
    EXPECT_FALSE (bar->getMuteButton().isVisible());
}

TEST_F (TunerBarTest, DestroyedWhileOpenReleasesMuteAndAnalysis)
{
    int calls = 0;
    {
        // A second bar on the same processor; the fixture's own bar stays closed and does not
        // touch the flags.
        Styled<TunerBar> other (closedWidth, barHeight, *processor);
        other->onOpenChanged = [&] { ++calls; processor->tunerOn.store (other->isOpen()); };
        other->setOpen (true);
        MouseDriver (other->getMuteButton()).click ({ 5.0f, 5.0f });
        ASSERT_TRUE (processor->tunerMute.load());
        ASSERT_TRUE (processor->tunerOn.load());
        // Opening has already called back once, so the count restarts to catch only calls made by
        // the destructor.
        calls = 0;
    }
    EXPECT_FALSE (processor->tunerMute.load());
    // The callback is not run, so the destructor itself has to clear this flag. A callback at that
    // moment would ask a half-destroyed bar whether it is open.
    EXPECT_FALSE (processor->tunerOn.load());
    EXPECT_EQ (calls, 0) << "no open-state callback from a bar being destroyed";

    // A closed bar leaves the flags alone when destroyed (another bar may own them).
    processor->tunerMute.store (true);
    {
        // Never opened, so it never took the flags and must not release them.
        Styled<TunerBar> closed (closedWidth, barHeight, *processor);
    }
    EXPECT_TRUE (processor->tunerMute.load());
    processor->tunerMute.store (false);
}

//==============================================================================
TEST_F (TunerBarTest, TheEngineFedSines)
{
    bar->setOpen (true);
    ASSERT_TRUE (processor->tunerOn.load());

    // Returns a function from sample number to value, the form in which run takes its input.
    const auto sine = [] (double hz, float amplitude)
    {
        return [hz, amplitude] (int n) { return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / practiceRate); };
    };

    // 0.2 s of the tone, the bar updating every block (faster than the editor, as harmless).
    int done = 0;
    while (done < 9600)
    {
        // run numbers its samples from 0 on each call, so the samples done so far are added.
        // Without the offset the phase would jump at each block where the tone has not completed
        // whole cycles.
        done += processor.run (practiceBlock, {}, [&, done] (int n) { return sine (440.0, 0.2f) (done + n); });
        bar->update();
    }
    EXPECT_EQ (bar->getNote(), 69);
    EXPECT_TRUE (bar->isInTune()) << bar->getCents();
    EXPECT_TRUE (bar->getDescription().startsWith ("Tuner A4 ") && bar->getDescription().endsWith (" in tune"))
        << bar->getDescription();

    done = 0;
    while (done < 9600)
    {
        // 20 cents below E2 is about 81.46 Hz. That is far outside the smoothing window around 440
        // Hz, so the old reading does not drag on the new one.
        done += processor.run (practiceBlock, {}, [&, done] (int n) { return sine (82.41 * std::pow (2.0, -20.0 / 1200.0), 0.3f) (done + n); });
        bar->update();
    }
    EXPECT_EQ (bar->getNote(), 40);
    EXPECT_NEAR (bar->getCents(), -20.0f, 1.5f);
    EXPECT_TRUE (bar->getDescription().endsWith (" flat")) << bar->getDescription();

    // Silence: the reading holds three of the editor's ticks, then rests.
    processor.run (9600);
    // The silence was run without updating the bar, so it has counted no misses yet, and these are
    // the first three.
    for (int tick = 0; tick < 3; ++tick)
        bar->update();
    EXPECT_TRUE (bar->hasReading());
    bar->update();
    EXPECT_FALSE (bar->hasReading());
}

TEST (TunerBarInTheEditor, AClosedPluginWindowLeavesTheAmpAudible)
{
    // A full build in a VST3 wrapper, with the real editor in place of the fixture's callback.
    PracticeProcessor processor ("strovane", juce::AudioProcessor::wrapperType_VST3);
    {
        EditorHolder holder (*processor);
        auto* editor = dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get());
        ASSERT_NE (editor, nullptr);
        auto* tuner = editor->getTunerBar();
        ASSERT_NE (tuner, nullptr);
        tuner->setOpen (true);
        // No callback is set here, so the flag shows that the editor has connected its own.
        EXPECT_TRUE (processor->tunerOn.load()) << "the editor switches the analysis on";
        MouseDriver (tuner->getMuteButton()).click ({ 5.0f, 5.0f });
        ASSERT_TRUE (processor->tunerMute.load());
    } // the host closes the plug-in window while tuning

    EXPECT_FALSE (processor->tunerMute.load());
    EXPECT_FALSE (processor->tunerOn.load());

    // Reopened: the tuner starts closed and nothing keeps the amp silent.
    EditorHolder again (*processor);
    auto* editor = dynamic_cast<StrovaneAudioProcessorEditor*> (again.editor.get());
    ASSERT_NE (editor, nullptr);
    // Whether the tuner is open belongs to the editor's bar and does not outlive the window.
    EXPECT_FALSE (editor->getTunerBar()->isOpen());
    juce::AudioBuffer<float> buffer (2, practiceBlock);
    // A tone at a quarter of full scale, so that silence at the output could not simply come from
    // a silent input.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < practiceBlock; ++i)
            buffer.setSample (channel, i, 0.25f * (float) std::sin (0.05 * i));
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    // A mute left on would give zeros. The test asks only for some signal, as the level depends on
    // the amp's settings.
    EXPECT_GT (buffer.getMagnitude (0, 0, practiceBlock), 0.0f) << "the amp is heard";
}
