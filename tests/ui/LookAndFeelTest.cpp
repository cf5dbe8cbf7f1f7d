// The house look-and-feel: colour ids, fonts and the drawing variants chosen by component
// properties, checked on pixels against palette colours composited here.

#include "ui/look/LookAndFeel.h"

#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// Alpha 0, the value expected where the look-and-feel switches off a slider text box's own outline
// and fill.
const juce::Colour transparent { 0x00000000 };
const juce::Colour black { 0xff000000 };

// Radians clockwise from the top, as JUCE counts rotary angles. A position p sits at -2.4 + 4.8 *
// p, so 0.5 points straight up.
constexpr float startAngle = -2.4f, endAngle = 2.4f;
} // namespace

TEST (LookAndFeel, SetsTheTwentyThreeColourIds)
{
    const LookAndFeel lf;
    // Pairs each JUCE colour id with the palette entry it must resolve to. findColour on the
    // look-and-feel is asked directly, so no component's own override can get in between.
    const struct { int id; juce::Colour colour; } table[] = {
        { juce::ResizableWindow::backgroundColourId, Palette::background },
        { juce::Slider::textBoxTextColourId, Palette::text },
        { juce::Slider::textBoxOutlineColourId, transparent },
        { juce::Slider::textBoxBackgroundColourId, transparent },
        { juce::Slider::textBoxHighlightColourId, Palette::accentDim },
        { juce::TextEditor::backgroundColourId, Palette::control },
        { juce::TextEditor::textColourId, Palette::text },
        { juce::TextEditor::highlightColourId, Palette::accentDim },
        { juce::TextEditor::outlineColourId, Palette::outline },
        { juce::TextEditor::focusedOutlineColourId, Palette::accent },
        { juce::CaretComponent::caretColourId, Palette::accent },
        { juce::ComboBox::textColourId, Palette::text },
        { juce::PopupMenu::backgroundColourId, Palette::panel },
        { juce::PopupMenu::textColourId, Palette::text },
        { juce::PopupMenu::headerTextColourId, Palette::accent },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::accentDim },
        { juce::PopupMenu::highlightedTextColourId, Palette::text },
        { juce::Label::textColourId, Palette::textDim },
        { juce::TextButton::textColourOffId, Palette::text },
        { juce::TextButton::textColourOnId, Palette::text },
        { juce::TooltipWindow::backgroundColourId, Palette::panel },
        { juce::TooltipWindow::textColourId, Palette::text },
        { juce::TooltipWindow::outlineColourId, Palette::outline },
    };
    // Keeps the table itself complete: a row dropped by accident would otherwise go unnoticed, as
    // the loop checks whatever is there.
    EXPECT_EQ (std::size (table), 23u);
    for (const auto& row : table)
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.colour.getARGB()) << std::hex << row.id;
}

TEST (LookAndFeel, FontsForEachKindOfText)
{
    LookAndFeel lf;
    juce::ComboBox box;
    juce::Label label;
    // Large, bold and italic on purpose: each of the three would show if the label's own font got
    // through.
    label.setFont (juce::Font (30.0f, juce::Font::bold | juce::Font::italic));
    juce::TextButton button ("Save"), tab ("AMP");
    // The "tab" property is what makes the look-and-feel treat a plain TextButton as a page tab.
    tab.getProperties().set ("tab", true);

    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FALSE (lf.getPopupMenuFont().isBold());
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 13.0f);

    const auto labelFont = lf.getLabelFont (label);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 12.0f) << "a label's own font never shows";
    EXPECT_FALSE (labelFont.isBold());
    EXPECT_FALSE (labelFont.isItalic());

    // The heights passed here and for the tab, 80 and 3, are far apart, while the results are 12.5
    // and 12: the font does not scale with the button.
    const auto buttonFont = lf.getTextButtonFont (button, 80);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 12.5f);
    EXPECT_TRUE (buttonFont.isBold());
    EXPECT_FLOAT_EQ (buttonFont.getExtraKerningFactor(), 0.02f);

    const auto tabFont = lf.getTextButtonFont (tab, 3);
    EXPECT_FLOAT_EQ (tabFont.getHeight(), 12.0f);
    EXPECT_TRUE (tabFont.isBold());
    // Tabs are spaced much wider than ordinary buttons, 0.12 against 0.02.
    EXPECT_FLOAT_EQ (tabFont.getExtraKerningFactor(), 0.12f);

    // A fractional height has to come through unrounded.
    EXPECT_FLOAT_EQ (makeFont (9.5f, true).getHeight(), 9.5f);
    EXPECT_TRUE (makeFont (9.5f, true).isBold());
    EXPECT_FALSE (makeFont (9.5f, false).isBold());
}

namespace
{
/** A rotary slider drawn by the look-and-feel into a 100 x 100 picture on the background. */
juce::Image rotaryPicture (LookAndFeel& lf, juce::Slider& slider, float position)
{
    // The drawing method is called directly, without a window or a parent, so the slider gets its
    // size here to match the picture.
    slider.setBounds (0, 0, 100, 100);
    return paintImage (100, 100, [&] (juce::Graphics& g)
                       { lf.drawRotarySlider (g, 0, 0, 100, 100, position, startAngle, endAngle, slider); },
                       Palette::background);
}

/** A pixel on the value arc's radius at this rotary angle. */
juce::Colour arcPixel (const juce::Image& image, float angle)
{
    // r = 48, lw = 4.8, arc radius 45.6 about (50, 50).
    const float radius = 45.6f;
    // Angle 0 is at the top, so x takes the sine and y the negative cosine. For angle 0 this gives
    // (50, 4); for 1.2 it gives a point on the upper right. The radius is 48 less half the line
    // width of 4.8, the middle of the stroke, away from its soft edges.
    return image.getPixelAt (juce::roundToInt (50.0f + radius * std::sin (angle)),
                             juce::roundToInt (50.0f - radius * std::cos (angle)));
}
} // namespace

TEST (LookAndFeel, RotaryArcTrackAndVariants)
{
    LookAndFeel lf;

    // Each case samples one angle. A normal arc runs from -2.4 to the value; a bipolar one runs
    // from 0 to the value. At position 0.1 the value angle is -2.4 + 0.48 = -1.92, so -1.0 lies on
    // the bipolar arc and 1.0 on bare track. When disabled, track and arc are each drawn at 40 %,
    // so the expected colour is composited in the same order: track over background, then arc over
    // that.
    const struct { bool bipolar; bool enabled; float position; float angle; juce::Colour expected; const char* what; } cases[] = {
        { false, true, 1.0f, 0.0f, Palette::accent, "value arc at the top of a full knob" },
        { false, true, 0.0f, 0.0f, Palette::controlRaised, "track only at position 0" },
        { true, true, 0.5f, -1.2f, Palette::controlRaised, "bipolar at the middle: track only" },
        { true, true, 0.5f, 1.2f, Palette::controlRaised, "bipolar at the middle: track only, right side" },
        { true, true, 0.1f, -1.0f, Palette::accent, "bipolar arc grows left from the middle" },
        { true, true, 0.1f, 1.0f, Palette::controlRaised, "bipolar below the middle leaves the right side" },
        { false, false, 1.0f, 0.0f, composite (Palette::accent.withMultipliedAlpha (0.4f),
                                               composite (Palette::controlRaised.withMultipliedAlpha (0.4f), Palette::background)),
          "disabled arc at 40 % over the disabled track" },
        { false, false, 0.0f, 0.0f, composite (Palette::controlRaised.withMultipliedAlpha (0.4f), Palette::background), "disabled track at 40 %" },
    };

    for (const auto& c : cases)
    {
        // A new slider for each case, so no property or state carries over from the one before.
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.getProperties().set ("bipolar", c.bipolar);
        slider.setEnabled (c.enabled);
        const auto image = rotaryPicture (lf, slider, c.position);
        EXPECT_COLOUR_NEAR (arcPixel (image, c.angle), c.expected, 6) << c.what;
    }
}

TEST (LookAndFeel, ArcColourPropertyAndBodyUnchangedWhenDisabled)
{
    LookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // Stored as int because juce::var has no unsigned 32-bit type; the cast keeps the bits, and
    // the expected colour shows that they are read back as ARGB.
    slider.getProperties().set ("arcColour", (int) 0xff3399ccu);
    EXPECT_COLOUR_NEAR (arcPixel (rotaryPicture (lf, slider, 1.0f), 0.0f), juce::Colour (0xff3399cc), 6);

    // The body's gradient does not fade with the slider: compare a point left of the pointer.
    juce::Slider enabled (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // The two sliders differ in their enabled state and nothing else, so any difference between
    // the pictures comes from that.
    juce::Slider disabled (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    disabled.setEnabled (false);
    const auto a = rotaryPicture (lf, enabled, 0.5f), b = rotaryPicture (lf, disabled, 0.5f);
    // At position 0.5 the pointer stands straight up from the centre. (30, 55) is on the body well
    // away from it, and (50, 25) lies on it.
    EXPECT_EQ (a.getPixelAt (30, 55), b.getPixelAt (30, 55));
    EXPECT_NE (a.getPixelAt (50, 25), b.getPixelAt (50, 25)) << "the pointer fades";
}

TEST (LookAndFeel, PedalKnobPropertyDrawsAKnobFaceWithoutArc)
{
    LookAndFeel lf;
    // The list includes values far below and above the small ones, so an unexpected style number
    // must still give a knob face and no arc.
    for (int style : { -5, 0, 2, 3, 1000 })
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.getProperties().set ("pedalKnob", style);
        // Position 1 would carry a value arc across the whole sweep, so the sampled angle of 0.24,
        // just right of the top, would certainly lie on it.
        const auto image = rotaryPicture (lf, slider, 1.0f);
        // Just inside the arc radius, between two ticks, where a value arc would be amber.
        const auto c = image.getPixelAt (juce::roundToInt (50.0f + 45.6f * std::sin (0.24f)),
                                         juce::roundToInt (50.0f - 45.6f * std::cos (0.24f)));
        EXPECT_FALSE (coloursClose (c, Palette::accent, 40)) << "style " << style;
        EXPECT_GT (countPaintedPixels (image), 0);
    }
}

TEST (LookAndFeel, DisabledKnobFaceFadesToFortyPercent)
{
    LookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.getProperties().set ("pedalKnob", 1);
    slider.setBounds (0, 0, 100, 100);
    // No background is passed, so the picture keeps the alpha of what was drawn. The lambda holds
    // the slider by reference and therefore draws whatever state it is in when called.
    const auto paint = [&] { return paintImage (100, 100, [&] (juce::Graphics& g)
                                                { lf.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, startAngle, endAngle, slider); }); };
    // The warm face's opaque cap just above the centre screw.
    EXPECT_EQ (paint().getPixelAt (50, 44).getAlpha(), 255);
    slider.setEnabled (false);
    // 40 % of 255 is 102; the margin of 3 allows for rounding while blending.
    EXPECT_NEAR ((int) paint().getPixelAt (50, 44).getAlpha(), 102, 3);
}

TEST (LookAndFeel, VerticalSliderThumbHeldInsideTheTrack)
{
    LookAndFeel lf;
    // The position is a pixel row, not a proportion. In a slider 200 high the thumb's centre may
    // run from 0 + 4 + 5 = 9 to 200 - 4 - 5 = 191, so that no part of it leaves the track.
    const struct { float position; bool bipolar; int thumbCentre; } cases[] = {
        { 0.0f, false, 9 },     // above the top end: held at y + 4 + 5
        { 200.0f, false, 191 }, // below the bottom end: held at y + h - 4 - 5
        { 100.0f, false, 100 },
        { 100.0f, true, 100 },
    };
    for (const auto& c : cases)
    {
        // The thumb is probed at x 12, which is on the thumb but left of the track, so the fill
        // cannot be mistaken for it.
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        slider.getProperties().set ("bipolar", c.bipolar);
        const auto image = paintImage (40, 200, [&] (juce::Graphics& g)
                                       { lf.drawLinearSlider (g, 0, 0, 40, 200, c.position, 0, 200,
                                                              juce::Slider::LinearVertical, slider); },
                                       Palette::background);
        // The thumb spans x 11..29; the track 16..24.
        EXPECT_COLOUR_NEAR (image.getPixelAt (12, c.thumbCentre), Palette::accent, 4) << c.position;
        // Eight rows above the centre is past the thumb's half height of 5, which shows that it
        // sits at the expected row and not merely somewhere near.
        EXPECT_COLOUR_NEAR (image.getPixelAt (12, c.thumbCentre - 8), Palette::background, 4);
        // The limit of 186 keeps the sample inside the picture: for the thumb at 191, 20 rows
        // further down would be row 211 of 200.
        const auto below = image.getPixelAt (20, juce::jmin (c.thumbCentre + 20, 186));
        // With the thumb at the bottom end there is no stretch of track left under it to judge, so
        // that case is left out.
        if (c.thumbCentre < 180)
        {
            // A bipolar slider shows the bare groove below the thumb, where the normal one is
            // filled with the accent colour.
            if (c.bipolar)
                EXPECT_COLOUR_NEAR (below, juce::Colour (0xff0e1013), 4) << "bipolar: no value fill";
            else
                EXPECT_COLOUR_NEAR (below, Palette::accent, 4) << "filled from the thumb down";
        }
    }
}

TEST (LookAndFeel, ToggleButtonPillAndLamp)
{
    LookAndFeel lf;
    // The pill is probed near its left end and the lamp at its centre. The lit pill is a tint of
    // 18 % accent, so its expected colour depends on the background; the lamp's colours are solid.
    const struct { bool led; bool on; juce::Point<int> probe; juce::Colour expected; } cases[] = {
        { false, true, { 10, 20 }, composite (Palette::accent.withAlpha (0.18f), Palette::background) },
        { false, false, { 10, 20 }, Palette::control },
        { true, true, { 20, 20 }, Palette::accent },
        { true, false, { 20, 20 }, Palette::controlRaised },
    };
    for (const auto& c : cases)
    {
        juce::ToggleButton button;
        button.setBounds (0, 0, 72, 40);
        if (c.led)
        {
            // The lamp gets a square button, which puts its centre at (20, 20).
            button.setBounds (0, 0, 40, 40);
            button.getProperties().set ("led", true);
        }
        // The state is set silently because the drawing is all that is looked at here.
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintImage (button.getWidth(), 40, [&] (juce::Graphics& g)
                                       { lf.drawToggleButton (g, button, false, false); }, Palette::background);
        EXPECT_COLOUR_NEAR (image.getPixelAt (c.probe.x, c.probe.y), c.expected, 4) << c.led << c.on;
    }
}

TEST (LookAndFeel, TabButtonOffAndNotHoveredDrawsNoBackground)
{
    LookAndFeel lf;
    juce::TextButton tab ("AMP");
    tab.getProperties().set ("tab", true);
    tab.setBounds (0, 0, 116, 36);

    // The danger colour is passed as the button's background colour so that it would show if the
    // tab used it. The picture starts out transparent, so any drawing at all is counted.
    const auto off = paintImage (116, 36, [&] (juce::Graphics& g)
                                 { lf.drawButtonBackground (g, tab, Palette::danger, false, false); });
    EXPECT_EQ (countPaintedPixels (off), 0);

    tab.setToggleState (true, juce::dontSendNotification);
    const auto on = paintImage (116, 36, [&] (juce::Graphics& g)
                                { lf.drawButtonBackground (g, tab, Palette::danger, false, false); });
    // A lit tab draws an underline and nothing else: 116 less 10 at each side is 96 wide, and it
    // takes the last 2 of 36 rows.
    EXPECT_EQ (paintedBounds (on), juce::Rectangle<int> (10, 34, 96, 2));
    EXPECT_EQ (on.getPixelAt (50, 35), Palette::accent);
}

TEST (LookAndFeel, ButtonBackgroundVariants)
{
    LookAndFeel lf;
    // Shows which state wins. Down beats highlighted on a plain button, and on a lit record button
    // down gives 0.55 instead of the lit 0.88. The two special properties use see-through fills,
    // the plain button solid ones.
    const struct { const char* property; bool on; bool highlighted; bool down; juce::Colour fill; } cases[] = {
        { nullptr, false, false, false, Palette::control },
        { nullptr, false, true, false, Palette::controlRaised },
        { nullptr, false, true, true, Palette::accentDim },
        { "record", false, false, false, Palette::danger.withAlpha (0.16f) },
        { "record", true, false, false, Palette::danger.withAlpha (0.88f) },
        { "record", true, true, true, Palette::danger.withAlpha (0.55f) },
        { "accent", false, true, false, Palette::accent.withAlpha (0.25f) },
        { "accent", false, false, false, Palette::accent.withAlpha (0.15f) },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button ("Go");
        button.setBounds (0, 0, 60, 30);
        // A null property means a plain button; setting a property with no name is avoided.
        if (c.property != nullptr)
            button.getProperties().set (c.property, true);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintImage (60, 30, [&] (juce::Graphics& g)
                                       { lf.drawButtonBackground (g, button, Palette::danger, c.highlighted, c.down); },
                                       Palette::background);
        // The centre is clear of the rounded corners and the outline. The fill is composited over
        // the background first, because several fills let it show through.
        EXPECT_COLOUR_NEAR (image.getPixelAt (30, 15), composite (c.fill, Palette::background), 3)
            << (c.property ? c.property : "plain") << c.on << c.highlighted << c.down;
    }
}

TEST (LookAndFeel, LitRecordButtonTextIsDeepEvenWhenDisabled)
{
    LookAndFeel lf;
    // Broad letters, so that some pixels are fully covered by the text and show its true colour.
    juce::TextButton button ("MMMM");
    button.getProperties().set ("record", true);
    button.setToggleState (true, juce::dontSendNotification);
    // Disabled on purpose: text faded against the white ground would come out lighter than the
    // expected colour and miss the tolerance.
    button.setEnabled (false);
    button.setBounds (0, 0, 120, 40);
    const auto image = paintImage (120, 40, [&] (juce::Graphics& g) { lf.drawButtonText (g, button, false, false); },
                                   juce::Colours::white);

    // Blended edge pixels are lighter than the text on white, so the darkest pixel is the closest
    // to the colour it was drawn with.
    juce::Colour darkest = juce::Colours::white;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() < darkest.getBrightness())
                darkest = image.getPixelAt (x, y);
    EXPECT_COLOUR_NEAR (darkest, Palette::backgroundDeep, 8);
}

TEST (LookAndFeel, LabelOutlineOnlyWithAlpha)
{
    LookAndFeel lf;
    // Same colour at alpha 0, 1 and 255. The middle value pins the rule to "any alpha at all" and
    // not to some visible amount.
    for (juce::uint32 outline : { 0x00ff0000u, 0x01ff0000u, 0xffff0000u })
    {
        // The label has no text, so an outline is the one thing that could leave a painted pixel.
        juce::Label label ({}, {});
        label.setBounds (0, 0, 50, 20);
        label.setColour (juce::Label::outlineColourId, juce::Colour (outline));
        const auto image = paintImage (50, 20, [&] (juce::Graphics& g) { lf.drawLabel (g, label); });
        // The top byte of an ARGB value is its alpha; painted pixels are expected exactly when it
        // is not 0.
        EXPECT_EQ (countPaintedPixels (image) > 0, (outline >> 24) != 0) << std::hex << outline;
    }
}

TEST (LookAndFeel, ComboBoxBodyAndArrow)
{
    LookAndFeel lf;
    juce::ComboBox box;
    box.setBounds (0, 0, 96, 28);
    // The four zeros are the button rectangle JUCE passes in. The arrow is still expected at the
    // right, so its place comes from the size of the box.
    const auto image = paintImage (96, 28, [&] (juce::Graphics& g) { lf.drawComboBox (g, 96, 28, false, 0, 0, 0, 0, box); },
                                   Palette::background);
    EXPECT_COLOUR_NEAR (image.getPixelAt (20, 14), Palette::control, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (83, 13), Palette::accent, 6) << "the arrow";

    juce::Label text;
    lf.positionComboBoxText (box, text);
    // The text starts 8 in and is 26 narrower than the box, 96 - 26 = 70. It ends at x 78, short
    // of the arrow probed at x 83 above.
    EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (8, 1, 70, 26));
}
