/*
 * Gives the interface its look by loading the palette into JUCE's colour ids and painting the
 * controls itself. JUCE calls the overrides with a component, and they choose shape and colour
 * from its state and from named properties read through hasFlag or directly. Nothing is remembered
 * between calls, so a changed property shows at the component's next repaint. The button, combo
 * box and custom slider painting takes its colours from Palette, not from the colour ids; labels
 * and the stock JUCE drawing go through the ids. makeFont and hasFlag are free functions that
 * other drawing code can share.
 */
#include "ui/look/LookAndFeel.h"

#include "ui/look/KnobFace.h"
#include "ui/look/Strokes.h"

namespace zarnel::ui
{

juce::Font makeFont (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

// A property stored as false or 0 reads the same as one that was never set.
bool hasFlag (const juce::Component& component, const juce::Identifier& name)
{
    const auto* value = component.getProperties().getVarPointer (name);
    return value != nullptr && (bool) *value;
}

namespace
{
const juce::Colour transparent { 0x00000000 };
const juce::Colour black { 0xff000000 };

// A component also counts as disabled when one of its parents is, so disabling a panel fades the
// controls inside it.
float enabledAlpha (const juce::Component& c, float disabled = 0.4f)
{
    return c.isEnabled() ? 1.0f : disabled;
}

// Angles are radians clockwise from twelve o'clock. The radius is that of the stroke's middle
// line, so ink reaches width / 2 to either side, and the round caps run slightly past both angles.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float width)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// These are defaults: a colour set on a single component still wins wherever the drawing asks
// findColour.
LookAndFeel::LookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    // A transparent outline and background let a slider's value text sit directly on whatever lies
    // behind it.
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, Palette::accentDim);
    setColour (juce::TextEditor::backgroundColourId, Palette::control);
    setColour (juce::TextEditor::textColourId, Palette::text);
    setColour (juce::TextEditor::highlightColourId, Palette::accentDim);
    setColour (juce::TextEditor::outlineColourId, Palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    setColour (juce::CaretComponent::caretColourId, Palette::accent);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::headerTextColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accentDim);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::text);
    setColour (juce::Label::textColourId, Palette::textDim);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::text);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::panel);
    setColour (juce::TooltipWindow::textColourId, Palette::text);
    setColour (juce::TooltipWindow::outlineColourId, Palette::outline);
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();

    // The variants are tested in a fixed order, tab, record, accent, so a button carrying several
    // flags takes the first. A tab has no box at all, just an underline when it is on or hovered.
    if (hasFlag (button, "tab"))
    {
        if (! on && ! highlighted)
            return;
        const float lineH = juce::jmin (h, 2.0f);
        g.setColour (on ? Palette::accent : Palette::controlRaised);
        // The underline stops 10 short of each side: a tab 100 wide gets a line of 80, and one
        // under 20 wide gets none.
        g.fillRect (juce::Rectangle<float> (10.0f, h - lineH, juce::jmax (w - 20.0f, 0.0f), lineH));
        return;
    }

    // The half-pixel inset centres the 1-pixel outline on pixel middles, so it fills whole pixels
    // and stays inside the button. A 100 x 24 button gives a 99 x 23 rectangle whose stroke covers
    // 0 to 100 and 0 to 24.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    juce::Colour fill, outline;

    if (hasFlag (button, "record"))
    {
        // Pressed beats on, and on beats hovered. The nearly solid 0.88 goes with the dark text
        // that drawButtonText picks for a record button that is on.
        const float alpha = down ? 0.55f : on ? 0.88f : highlighted ? 0.28f : 0.16f;
        fill = Palette::danger.withAlpha (alpha);
        outline = Palette::danger;
    }
    else if (hasFlag (button, "accent"))
    {
        // The toggle state plays no part here or in the plain variant below; an accent button that
        // is on looks as it does when off.
        const float alpha = down ? 0.35f : highlighted ? 0.25f : 0.15f;
        fill = Palette::accent.withAlpha (alpha);
        outline = Palette::accent;
    }
    else
    {
        fill = down ? Palette::accentDim : highlighted ? Palette::controlRaised : Palette::control;
        outline = Palette::outline;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
}

// The button height is ignored, so text keeps its size on tall and low buttons alike.
// drawButtonText asks this method as well, which keeps measured and painted text in step.
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    if (hasFlag (button, "tab"))
        return makeFont (12.0f, true).withExtraKerningFactor (0.12f);
    return makeFont (12.5f, true).withExtraKerningFactor (0.02f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const bool on = button.getToggleState();
    juce::Colour colour;

    // The order matters: tabs and lit record buttons are settled before the enabled test, so the
    // disabled colour applies to the remaining cases.
    if (hasFlag (button, "tab"))
        colour = on ? Palette::text : highlighted ? Palette::text.withAlpha (0.8f) : Palette::textDim;
    else if (hasFlag (button, "record") && on)
        colour = Palette::backgroundDeep;
    else if (button.isEnabled())
        colour = hasFlag (button, "record") ? Palette::danger : Palette::text;
    else
        colour = Palette::textDim.withAlpha (0.5f);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    // One line with a margin of 4 on each side; a caption that is too long is squeezed and then
    // shortened instead of wrapping.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (4, 0, juce::jmax (button.getWidth() - 8, 0), button.getHeight()),
                      juce::Justification::centred, 1);
}

// Paints either a round lamp or a pill reading ON or OFF. The button's own text is not drawn in
// either form, so a caption has to come from another component.
void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();

    if (hasFlag (button, "led"))
    {
        const float d = juce::jmin (w, h) - 2.0f;
        const float x0 = (w - d) * 0.5f, y0 = (h - d) * 0.5f;
        // The lamp is 4 smaller than d and its glow 4 larger. In a 20 x 20 button d is 18, the
        // lamp 14 across and the glow 22, all on the same centre.
        const juce::Rectangle<float> lamp (x0 + 2.0f, y0 + 2.0f, juce::jmax (d - 4.0f, 0.0f), juce::jmax (d - 4.0f, 0.0f));

        if (on)
        {
            const float glow = juce::jmax (d + 4.0f, 0.0f);
            g.setColour (Palette::accent.withAlpha (0.25f));
            // The glow goes down before the lamp, which then covers its middle and leaves a soft
            // rim.
            g.fillEllipse (x0 - 2.0f, y0 - 2.0f, glow, glow);
            g.setColour (Palette::accent);
        }
        else
        {
            g.setColour (Palette::controlRaised);
        }
        // Fills with the colour that either branch above set last, so each branch must end with
        // its setColour for the lamp.
        g.fillEllipse (lamp);
        g.setColour (highlighted ? Palette::text.withAlpha (0.6f) : black.withAlpha (0.5f));
        g.drawEllipse (lamp, 1.0f);
        return;
    }

    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    // A corner of half the height turns the short sides into half circles.
    const float corner = r.getHeight() * 0.5f;

    g.setColour (on ? Palette::accent.withAlpha (0.18f) : Palette::control);
    g.fillRoundedRectangle (r, corner);
    g.setColour (on ? Palette::accent : highlighted ? Palette::controlRaised.brighter (0.2f) : Palette::outline);
    g.drawRoundedRectangle (r, corner, 1.0f);

    g.setColour (on ? Palette::accent : Palette::textDim);
    // The text grows with the pill between two limits: a height of 18 gives 9.36, while 24 would
    // give 12.48 and is held at 11.
    g.setFont (makeFont (juce::jlimit (8.0f, 11.0f, 0.52f * r.getHeight()), true).withExtraKerningFactor (0.06f));
    g.drawText (on ? "ON" : "OFF", r, juce::Justification::centred, false);
}

//==============================================================================
juce::Font LookAndFeel::getPopupMenuFont()
{
    return makeFont (14.0f, false);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float w = (float) width, h = (float) height;
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    g.setColour (Palette::control);
    g.fillRoundedRectangle (r, 5.0f);
    // Passing true counts focus held by a child, so the box stays highlighted while something
    // inside it has the keyboard.
    g.setColour (box.hasKeyboardFocus (true) ? Palette::controlRaised.brighter (0.2f) : Palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    juce::Path arrow;
    // The arrow spans 17 to 9 from the right edge, clear of the text area that
    // positionComboBoxText sets; change the two together.
    arrow.addTriangle (w - 17.0f, h * 0.5f - 2.0f, w - 9.0f, h * 0.5f - 2.0f, w - 13.0f, h * 0.5f + 3.0f);
    g.setColour (Palette::accent);
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (13.0f, false);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 18 before the right edge. In a box 120 wide it covers 8 to 102 and the arrow
    // starts at 103.
    label.setBounds (8, 1, box.getWidth() - 26, box.getHeight() - 2);
    label.setFont (makeFont (13.0f, false));
    label.setJustificationType (juce::Justification::centredLeft);
}

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label&)
{
    return makeFont (12.0f, false);
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // Multiplied into the label's own colours, so one that is already translucent fades in
    // proportion when disabled.
    const float m = enabledAlpha (label, 0.5f);

    // While the user edits, the label's text editor shows the text; drawing it here too would put
    // a second copy behind it.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (m));
        g.setFont (font);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // As many whole lines as the area holds, and at least one: with a font height of 12, an
        // area 30 high allows 2 lines, and one 10 high still gets 1.
        const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), lines,
                          label.getMinimumHorizontalScale());
    }

    const auto outline = label.findColour (juce::Label::outlineColourId);
    if (outline.getAlpha() != 0)
    {
        g.setColour (outline.withMultipliedAlpha (m));
        g.drawRect (label.getLocalBounds());
    }
}

//==============================================================================
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float sliderPos, float minSliderPos, float maxSliderPos,
                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Just the vertical fader has its own drawing; the remaining linear styles keep the stock JUCE
    // look with the palette colours set in the constructor.
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const float m = enabledAlpha (slider);
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const juce::Rectangle<float> track (fx + (fw - 8.0f) * 0.5f, fy + 4.0f, 8.0f, fh - 8.0f);

    g.setColour (juce::Colour (0xff0e1013).withMultipliedAlpha (m));
    g.fillRoundedRectangle (track, 4.0f);

    // Keeps the thumb inside the track: 4 is the track's inset and 5 half the thumb's height. For
    // y = 0 and a height of 100 the track runs from 4 to 96 and the thumb's centre from 9 to 91.
    const float top = fy + 4.0f + 5.0f;
    // Below a height of 18 the two limits cross, a case that juce::jlimit asserts against; this
    // form needs no order between them.
    const float ty = sliderPos < top ? top : juce::jmin (sliderPos, fy + fh - 4.0f - 5.0f);

    // The fill rises from the track's bottom to the thumb's centre. A bipolar slider has none, so
    // the thumb alone marks its value.
    if (! hasFlag (slider, "bipolar"))
    {
        g.setColour (Palette::accent.withMultipliedAlpha (m));
        g.fillRoundedRectangle (juce::Rectangle<float> (track.getX(), ty, 8.0f, juce::jmax (track.getBottom() - ty, 0.0f)), 4.0f);
    }

    const juce::Rectangle<float> thumb (fx + fw * 0.5f - 9.0f, ty - 5.0f, 18.0f, 10.0f);
    g.setColour (black.withAlpha (0.35f * m));
    // A shadow one pixel lower, painted before the thumb so that just its lower edge shows.
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 2.0f);
    g.setColour (Palette::accent.withMultipliedAlpha (m));
    g.fillRoundedRectangle (thumb, 2.0f);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);

    // The property's presence selects the knob face, so a style of 0 counts too, and its value is
    // handed on as the style number. This path returns early, so "bipolar" and "arcColour" have no
    // effect on such a knob.
    if (const auto* style = slider.getProperties().getVarPointer ("pedalKnob"))
    {
        drawKnobFace (g, bounds, sliderPos, startAngle, endAngle, (int) *style, slider.isEnabled() ? 1.0f : 0.4f);
        return;
    }

    const float m = enabledAlpha (slider);
    const float r = juce::jmin ((float) width, (float) height) * 0.5f - 2.0f;
    const float lw = juce::jmax (0.1f * r, 2.5f);
    const float cx = bounds.getCentreX(), cy = bounds.getCentreY();
    // Linear between the two angles. With a range of 1.2 pi to 2.8 pi, a position of 0.5 gives 2
    // pi, which is straight up.
    const float a = startAngle + sliderPos * (endAngle - startAngle);
    const float ra = r - lw * 0.5f;

    g.setColour (Palette::controlRaised.withMultipliedAlpha (m));
    strokeArc (g, cx, cy, ra, startAngle, endAngle, lw);

    // A bipolar arc grows from the middle of the range to either side, a normal one from the
    // start.
    const float origin = hasFlag (slider, "bipolar") ? (startAngle + endAngle) * 0.5f : startAngle;
    // At the origin the arc has no length, yet its round caps would still leave a coloured dot.
    if (std::abs (a - origin) > 0.001f)
    {
        const auto* arcColour = slider.getProperties().getVarPointer ("arcColour");
        // The property holds an ARGB value as a signed int, so opaque colours are negative; the
        // cast to uint32 restores the bits. For example, -1 becomes 0xffffffff, opaque white.
        const auto colour = arcColour != nullptr ? juce::Colour ((juce::uint32) (int) *arcColour) : Palette::accent;
        g.setColour (colour.withMultipliedAlpha (m));
        // Sorted because a bipolar value below the middle puts a before the origin.
        strokeArc (g, cx, cy, ra, juce::jmin (a, origin), juce::jmax (a, origin), lw);
    }

    const float rb = r - lw - 3.0f;
    // The body keeps its full strength on a disabled slider; the ring, the arc and the pointer
    // carry the fade.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff30353d), cx, cy - rb,
                                             juce::Colour (0xff1c1f24), cx, cy + rb, false));
    g.fillEllipse (circleAround ({ cx, cy }, rb));
    g.setColour (black.withAlpha (0.5f));
    g.drawEllipse (circleAround ({ cx, cy }, rb), 1.0f);

    const juce::Point<float> centre (cx, cy);
    g.setColour (Palette::text.withMultipliedAlpha (m));
    strokeLine (g, rotaryPoint (centre, a, 0.35f * rb), rotaryPoint (centre, a, 0.85f * rb), 2.0f);
}

} // namespace zarnel::ui
