// Knob faces, the dot-matrix display and the logo: their sizes, clamps and colours.

#include "ui/look/KnobFace.h"
#include "ui/look/LcdDisplay.h"
#include "ui/look/Logo.h"
#include "ui/look/LookAndFeel.h"

#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// The knob turns 2.4 radians to either side of straight up, so position 0.5 points up. Nothing is
// painted behind it, so each painted pixel comes from the knob.
juce::Image knobPicture (float size, float position, int style, float alpha = 1.0f)
{
    return paintImage (64, 64, [&] (juce::Graphics& g)
                       { drawKnobFace (g, { 2.0f, 2.0f, size, size }, position, -2.4f, 2.4f, style, alpha); });
}
} // namespace

TEST (KnobFace, TooSmallDrawsNothing)
{
    // R is half the size less 1: 9.9 gives 3.95 and draws nothing, while 10 gives exactly 4 and is
    // drawn.
    EXPECT_EQ (countPaintedPixels (knobPicture (9.9f, 0.5f, 0)), 0) << "R below 4: not even the scale";
    EXPECT_GT (countPaintedPixels (knobPicture (10.0f, 0.5f, 0)), 0);
    // The shorter side decides: 60 x 9 gives R = 3.5, however wide the area is.
    EXPECT_EQ (countPaintedPixels (paintImage (20, 20, [] (juce::Graphics& g)
                                               { drawKnobFace (g, { 0, 0, 60, 9 }, 0.5f, -2.4f, 2.4f, 0, 1.0f); })), 0);
}

TEST (KnobFace, StylesClampToTheFourFaces)
{
    const auto dark = knobPicture (60, 0.3f, 0);
    EXPECT_TRUE (sameImage (knobPicture (60, 0.3f, -5), dark));
    EXPECT_TRUE (sameImage (knobPicture (60, 0.3f, 1000), knobPicture (60, 0.3f, 3)));
    // The four faces must differ pairwise; otherwise the clamping checks above would pass even
    // with the style ignored.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE (sameImage (knobPicture (60, 0.3f, a), knobPicture (60, 0.3f, b))) << a << " vs " << b;
}

TEST (KnobFace, PositionClampsToTheTravel)
{
    for (int style = 0; style < 4; ++style)
    {
        EXPECT_TRUE (sameImage (knobPicture (60, -3.0f, style), knobPicture (60, 0.0f, style))) << style;
        EXPECT_TRUE (sameImage (knobPicture (60, 7.0f, style), knobPicture (60, 1.0f, style))) << style;
        // The two ends must look different, or the clamping checks would prove nothing.
        EXPECT_FALSE (sameImage (knobPicture (60, 0.0f, style), knobPicture (60, 1.0f, style))) << style;
    }
    // A NaN position is drawn and does not crash.
    EXPECT_GT (countPaintedPixels (knobPicture (60, std::nanf (""), 2)), 0);
}

TEST (KnobFace, AlphaFadesOnlyBelowNinetyNineHundredths)
{
    const auto full = knobPicture (60, 0.5f, 1);
    // From 0.99 upwards the knob is drawn as if alpha were 1, so the pictures match exactly.
    EXPECT_TRUE (sameImage (knobPicture (60, 0.5f, 1, 0.995f), full));
    const auto faded = knobPicture (60, 0.5f, 1, 0.5f);
    EXPECT_FALSE (sameImage (faded, full));
    // The warm cap at the centre of the knob is opaque; faded it keeps about half its alpha.
    EXPECT_EQ (full.getPixelAt (32, 26).getAlpha(), 255);
    // Half of 255 is about 128; the tolerance leaves room for rounding while blending.
    EXPECT_NEAR ((int) faded.getPixelAt (32, 26).getAlpha(), 128, 4);
}

TEST (KnobFace, EachFaceShowsItsPointer)
{
    // An 80 x 80 knob centred on (40.5, 40.5), R = 39, pointing straight up: each pointer covers
    // pixel column 40 wholly at a distance it spans.
    const struct { int style; int y; juce::uint32 colour; const char* what; } cases[] = {
        { 0, 28, 0xfff4f1ea, "dark: light line from 0.18 to 0.92 of the cap" },
        { 1, 25, 0xff2a241c, "warm: dark line on the cream cap" },
        { 2, 19, 0xff1a1c20, "metal: dark line across the skirt" },
        { 3, 27, 0xfff7f4ee, "fluted: a light dot at 0.68 of the cap" },
    };
    // The centre at 40.5 is the middle of pixel column 40, so a pointer at least one pixel wide
    // fills that column without blending at its edges. Position 0.5 is the middle of the travel
    // and points straight up.
    for (const auto& c : cases)
    {
        const auto image = paintImage (82, 82, [&] (juce::Graphics& g)
                                       { drawKnobFace (g, { 0.5f, 0.5f, 80.0f, 80.0f }, 0.5f, -2.4f, 2.4f, c.style, 1.0f); });
        EXPECT_COLOUR_NEAR (image.getPixelAt (40, c.y), juce::Colour (c.colour), 3) << c.what;
    }
}

TEST (KnobFace, ScaleTicksInTheirColour)
{
    // The middle major tick points straight up: from 0.8 R to 0.98 R above the centre
    // (32.5, 32.5), R = 29, 1.7 wide, so pixel column 32 lies wholly inside it.
    const auto image = paintImage (64, 64, [] (juce::Graphics& g)
                                   { drawKnobFace (g, { 2.5f, 2.5f, 60, 60 }, 0.0f, -2.4f, 2.4f, 0, 1.0f); },
                                   juce::Colours::black);
    // The tick spans y = 32.5 - 28.42 = 4.08 to 32.5 - 23.2 = 9.3, so row 6 lies wholly inside it.
    // Position 0 turns the pointer away from the top. At 0.9 over black the colour comes to about
    // 205, 198, 183.
    EXPECT_COLOUR_NEAR (image.getPixelAt (32, 6), composite (juce::Colour (0xffe4dccb).withAlpha (0.9f), juce::Colours::black), 10);
}

//==============================================================================
TEST (LcdLayout, TooSmallAreasAreEmpty)
{
    // The first two areas miss the minimum of 20 x 14 by a tenth in one direction while the other
    // is ample. An empty area and a negative width must give the same empty layout.
    for (const auto area : { juce::Rectangle<float> (0, 0, 19.9f, 40), juce::Rectangle<float> (0, 0, 200, 13.9f),
                             juce::Rectangle<float> (0, 0, 0, 0), juce::Rectangle<float> (5, 5, -30, 40) })
    {
        const auto layout = computeLcdLayout (area);
        EXPECT_TRUE (layout.panel.isEmpty() && layout.glass.isEmpty() && layout.upArrow.isEmpty() && layout.downArrow.isEmpty());
        // Drawing an empty layout must paint nothing even when there is a text to show.
        const auto image = paintImage (40, 40, [&] (juce::Graphics& g) { drawLcd (g, layout, "ROCK", 1, 2); });
        EXPECT_EQ (countPaintedPixels (image), 0);
    }
    // Exactly 20 x 14 is accepted, so the limits are inclusive.
    EXPECT_FALSE (computeLcdLayout ({ 0, 0, 20, 14 }).glass.isEmpty());
}

TEST (LcdLayout, TallAreaGivesACentredFiftyFourPixelPanel)
{
    const auto layout = computeLcdLayout ({ 10, 20, 160, 200 });
    // The area's middle is at y = 120 and half the panel is 27, which puts its top at 93. Only the
    // height is limited; the width stays at 160.
    EXPECT_EQ (layout.panel, juce::Rectangle<float> (10, 20 + 100 - 27, 160, 54));
    // Bezel 0.07 * 54 = 3.78 clamped to 3.2.
    EXPECT_EQ (layout.glass, layout.panel.reduced (3.2f));
    // Keys: width cap clamp(0.42 * 200, 16, 26) = 26; a = 153.6 - 4; kw = min(max(50.86, 14), 26) = 26.
    EXPECT_FLOAT_EQ (layout.upArrow.getWidth(), 26.0f);
    // The keys end 2 px inside the glass: 13.2 + 2 + 153.6 - 4 = 164.8, and the glass ends at
    // 166.8.
    EXPECT_FLOAT_EQ (layout.upArrow.getRight(), layout.glass.getX() + 2.0f + layout.glass.getWidth() - 4.0f);
    // Column: m = max(0.08 * 47.6, 1.4) = 3.808; hc = 39.984; gap 3.19872; kh = 18.39264.
    EXPECT_NEAR (layout.upArrow.getY(), layout.glass.getY() + 3.808f, 1e-3);
    // The two keys share what the gap leaves: (39.984 - 3.19872) / 2 = 18.39264.
    EXPECT_NEAR (layout.upArrow.getHeight(), 18.39264f, 1e-3);
    EXPECT_NEAR (layout.downArrow.getY(), layout.upArrow.getBottom() + 3.19872f, 1e-3);
    // Margins, keys and gap fill the glass exactly: 2 * 3.808 + 2 * 18.39264 + 3.19872 = 47.6.
    EXPECT_NEAR (layout.downArrow.getBottom(), layout.glass.getBottom() - 3.808f, 1e-3);
}

TEST (LcdDisplay, GlyphTable)
{
    const std::array<juce::uint8, 7> a { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 };
    const std::array<juce::uint8, 7> amp { 0x0C, 0x12, 0x0C, 0x15, 0x12, 0x15, 0x0D };
    const std::array<juce::uint8, 7> none {};
    // The lookup takes the character as it is. One without an entry gives all zeros, the same as a
    // space, so callers need no separate check for unknown characters.
    EXPECT_EQ (lcdGlyph ('A'), a);
    EXPECT_EQ (lcdGlyph ('&'), amp);
    EXPECT_EQ (lcdGlyph (' '), none);
    EXPECT_EQ (lcdGlyph ('a'), none) << "lower case is upper-cased before drawing";
    EXPECT_EQ (lcdGlyph (0x203a), none);
}

namespace
{
// The last two arguments of drawLcd stay at 0, so two pictures of the same area can differ only
// through their text.
juce::Image lcdPicture (juce::Rectangle<float> area, const juce::String& text)
{
    return paintImage (240, 60, [&] (juce::Graphics& g) { drawLcd (g, computeLcdLayout (area), text, 0, 0); });
}
} // namespace

TEST (LcdDisplay, TextRules)
{
    const juce::Rectangle<float> area (0, 0, 240, 60);
    // An empty text is shown as three dashes, not as a blank display.
    EXPECT_TRUE (sameImage (lcdPicture (area, ""), lcdPicture (area, "---")));
    EXPECT_TRUE (sameImage (lcdPicture (area, "rock & roll"), lcdPicture (area, "ROCK & ROLL")));
    EXPECT_TRUE (sameImage (lcdPicture (area, "ABCDEFGHIJKLMNOPQRSTUVWXY"), lcdPicture (area, "ABCDEFGHIJKLMNOPQR")))
        << "a 25-character text shows its first 18";
    // The 18th character must still be visible; otherwise a lower limit would pass the check
    // above.
    EXPECT_FALSE (sameImage (lcdPicture (area, "ABCDEFGHIJKLMNOPQ"), lcdPicture (area, "ABCDEFGHIJKLMNOPQR")));
    // Non-ASCII characters are blank cells, never a crash.
    EXPECT_GT (countPaintedPixels (lcdPicture (area, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x80\xba"))), 0);
}

TEST (LcdDisplay, DotsLitAndUnlitWhereTheFormulaPutsThem)
{
    // One character "T" in a display 120 x 40 at the origin. Independent computation:
    const float ph = 40.0f, b = juce::jlimit (2.0f, 3.2f, 0.07f * ph);
    // The bezel is 0.07 * 40 = 2.8, within its limits, so the glass is 114.4 x 34.4 at (2.8, 2.8).
    const juce::Rectangle<float> glass (b, b, 120.0f - 2 * b, ph - 2 * b);
    const auto layout = computeLcdLayout ({ 0, 0, 120, 40 });
    // Asserted, because the dot positions below are worked out from this glass.
    ASSERT_EQ (layout.glass, glass);
    const float boxRight = juce::jmax (layout.upArrow.getX() - 3.0f, glass.getX() + 12.0f);
    const juce::Rectangle<float> box (glass.getX(), glass.getY(), boxRight - glass.getX(), glass.getHeight());
    // One character takes 6 columns, 5 of dots and a gap, and the height allows for 8 rows. Here
    // the height decides: (34.4 - 2) / 8 = 4.05 px from dot to dot.
    const float p = juce::jmax (0.95f, juce::jmin ((box.getWidth() - 1.0f) / 6.0f, (glass.getHeight() - 2.0f) / 8.0f));
    // The character is centred as a cell 6 columns wide and 7 rows high, so its top is at 20 - 3.5
    // * 4.05 = 5.825.
    const float x0 = box.getCentreX() - 3.0f * p, y0 = glass.getCentreY() - 3.5f * p;

    const auto image = paintImage (120, 40, [&] (juce::Graphics& g) { drawLcd (g, layout, "T", 0, 0); });
    // Adding 0.35 of the spacing goes from a dot's corner to its middle, and the cast picks the
    // pixel that holds that point. Sampling at the edge would give a blended colour.
    const auto dotCentre = [&] (int col, int row)
    { return juce::Point<int> ((int) (x0 + col * p + 0.35f * p), (int) (y0 + row * p + 0.35f * p)); };

    // In a T the top left dot belongs to the bar and column 2 to the stem, while column 0 is dark
    // in row 5.
    const auto topLeft = dotCentre (0, 0), stem = dotCentre (2, 5), side = dotCentre (0, 5);
    EXPECT_COLOUR_NEAR (image.getPixelAt (topLeft.x, topLeft.y), LcdPalette::litDot, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (stem.x, stem.y), LcdPalette::litDot, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (side.x, side.y), LcdPalette::unlitDot, 2);
    // The checks above compare the picture with the palette, so they would follow a changed
    // palette. These two pin the colours themselves.
    EXPECT_EQ (LcdPalette::litDot, juce::Colour (0xffc5d0bc));
    EXPECT_EQ (LcdPalette::unlitDot, juce::Colour (0xff121410));
}

TEST (LcdDisplay, TextCentredLeftOfTheKeys)
{
    const auto layout = computeLcdLayout ({ 0, 0, 200, 50 });
    const auto image = paintImage (200, 50, [&] (juce::Graphics& g) { drawLcd (g, layout, "I", 0, 0); });
    // Find the lit dots' horizontal extent.
    int left = 200, right = -1;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            if (coloursClose (image.getPixelAt (x, y), LcdPalette::litDot, 2))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    // If no lit dot is found, left stays 200 and right -1, and the middle worked out below would
    // mean nothing.
    ASSERT_GE (right, left);
    // The text has the glass from its left edge to 3 px before the keys; centring over the whole
    // glass would put it too far right.
    const float boxCentre = (layout.glass.getX() + layout.upArrow.getX() - 3.0f) * 0.5f;
    // The height decides again: (43.6 - 2) / 8 = 5.2 px. The letter's middle then lies 0.65 * 5.2
    // = 3.38 px left of the box's centre, because the gap in the sixth column counts as part of
    // the cell.
    const float p = juce::jmin ((layout.upArrow.getX() - 3.0f - layout.glass.getX() - 1.0f) / 6.0f,
                                (layout.glass.getHeight() - 2.0f) / 8.0f);
    // The cell (5 dot columns of a 6-column advance) is centred; "I" lights columns 1 to 3.
    EXPECT_NEAR ((left + right + 1) * 0.5f, boxCentre - 3.0f * p + 2.35f * p, 1.0f);
}

//==============================================================================
TEST (Logo, EmptyAreaDrawsNothing)
{
    const auto image = paintImage (100, 100, [] (juce::Graphics& g) { drawLogo (g, { 10, 10, 0, 0 }); });
    EXPECT_EQ (countPaintedPixels (image), 0);
}

TEST (Logo, WideAreaIsFilledInHeightAndCentred)
{
    const juce::Rectangle<float> area (0, 10, 600, 60);
    const auto image = paintImage (600, 80, [&] (juce::Graphics& g) { drawLogo (g, area); });
    const auto bounds = paintedBounds (image);
    ASSERT_FALSE (bounds.isEmpty());
    // The area runs from y = 10 to 70; one pixel beyond is allowed on either side for smoothed
    // edges.
    EXPECT_GE (bounds.getY(), 9);
    EXPECT_LE (bounds.getBottom(), 71);
    EXPECT_GT (bounds.getHeight(), 50) << "as tall as the area, less the smile's share";
    EXPECT_NEAR (bounds.getCentreX(), 300, 4);
    // The logo keeps its proportions: stretched to the area it would be 600 wide.
    EXPECT_LT (bounds.getWidth(), 400);
}

TEST (Logo, LettersAndDiscInTheirColours)
{
    // The picture has a background here because colours are compared; the bounds further down need
    // a second picture without one.
    const auto image = paintImage (300, 80, [] (juce::Graphics& g) { drawLogoUnfitted (g, { 23.0f, 0.0f }); },
                                   Palette::backgroundDeep);
    // Only pixels close to the pure colour count, so blended edges are left out and the minimum
    // has to come from solid areas.
    EXPECT_GT (countNear (image, Palette::accent, image.getBounds(), 2), 100);
    EXPECT_GT (countNear (image, Palette::text, image.getBounds(), 2), 300);
    // Natural size: the letters stand on the baseline at y = 30, 23 px from the left edge onwards.
    const auto bounds = paintedBounds (paintImage (300, 80, [] (juce::Graphics& g) { drawLogoUnfitted (g, { 23.0f, 0.0f }); }));
    EXPECT_NEAR (bounds.getX(), 23, 2);
    EXPECT_LE (bounds.getY(), 12);
    // The smile hangs below the letters' baseline, so the painted area has to go past y = 30.
    EXPECT_GT (bounds.getBottom(), 30);
    EXPECT_LT (bounds.getBottom(), 48);
}

TEST (Logo, SmileNeedsTwoPoints)
{
    // With both ends at the same point the chord has no length and so no direction to curve away
    // from.
    const auto none = paintImage (60, 60, [] (juce::Graphics& g) { drawLogoSmile (g, { 10, 10 }, { 10, 10 }, 5, 2, 1); });
    EXPECT_EQ (countPaintedPixels (none), 0);
    const auto smile = paintImage (60, 60, [] (juce::Graphics& g) { drawLogoSmile (g, { 10, 20 }, { 50, 20 }, 10, 3, 1); });
    const auto bounds = paintedBounds (smile);
    EXPECT_GE (bounds.getY(), 15) << "the smile sags below its chord";
    // The chord lies at y = 20 and the curve has to reach 29. Together with the bound of 15 for
    // the top, this rules out one that bends upwards.
    EXPECT_GE (bounds.getBottom(), 29);
}
