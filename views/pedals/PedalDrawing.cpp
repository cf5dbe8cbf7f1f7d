// The stomp-box drawing: proportions of the pedal and the painters of enclosure, screws,
// footswitch and LED. No state; message thread.

#include "views/pedals/PedalFace.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };
const juce::Colour nameColour { 0xfff6f0e4 };

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

// Works inwards from the edges: screws and name hang from the top, the footswitch stands on the
// bottom rim, the LED sits above it, and the controls get what is left. A 200 x 320 pedal at y = 1
// and scale 1 has its name at 47.2, controls from 89.2 to 187, LED at 195 and footswitch at 226.
PedalFace::Geometry PedalFace::computeGeometry (juce::Rectangle<float> bounds, float scale)
{
    // A NaN or infinite scale counts as 1, and a scale of 0.2 is raised to 0.35.
    const float a = std::isfinite (scale) ? juce::jlimit (0.35f, 1.0f, scale) : 1.0f;
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    Geometry geo;
    geo.bounds = bounds;
    geo.cornerRadius = 20.0f * a;
    // The lower limits keep small pedals legible: the rim stays at 2 px below scale 0.4, and the
    // screws stop shrinking a little above that.
    geo.rim = juce::jmax (5.0f * a, 2.0f);
    geo.screwRadius = juce::jmax (4.6f * a, 2.2f);

    // At scale 1 the fixed 34.6 px decides until the pedal is about 385 px wide; beyond that the 9
    // percent share takes over.
    const float inset = juce::jmax (0.09f * w, geo.screwRadius + 30.0f * a);
    geo.screws = { juce::Point<float> { x + inset, y + inset }, { x + w - inset, y + inset },
                   { x + inset, y + h - inset }, { x + w - inset, y + h - inset } };

    // The name's top is measured from 0: faces always pass bounds with y = 1.
    geo.nameArea = { x + inset, inset + geo.screwRadius + 8.0f * a, juce::jmax (w - 2.0f * inset, 0.0f), 34.0f * a };

    // Amounts to 19 percent of the width held between 68 and 80 scaled pixels: at scale 1, a width
    // of 200 gives 68 and a width of 400 gives 76.
    const float d = 68.0f * a > 0.19f * w ? 68.0f * a : juce::jmin (80.0f * a, 0.19f * w);
    geo.footswitch = { x + w / 2.0f - d / 2.0f, y + h - geo.rim - 22.0f * a - d, d, d };
    geo.led = { x + w / 2.0f - 6.5f * a, geo.footswitch.getY() - 31.0f * a, 13.0f * a, 13.0f * a };

    const float side = juce::jmax (inset - 4.0f * a, 8.0f * a);
    const float top = geo.nameArea.getY() + 42.0f * a;
    // On a very short pedal the controls keep a height of 36 scaled pixels, even where that
    // reaches past the LED.
    geo.controlArea = { x + side, top, juce::jmax (w - 2.0f * side, 0.0f),
                        juce::jmax (geo.led.getY() - 8.0f * a - top, 36.0f * a) };
    return geo;
}

juce::Colour PedalFace::categoryColour (int category)
{
    static const juce::uint32 colours[] = { 0xff3e6f8f, 0xffc45a2a, 0xffb8932c, 0xff6f5696, 0xff6a8754,
                                            0xff2f8578, 0xff3a6aa8, 0xff5a649c, 0xffa84d64, 0xff4a7c74 };
    // Categories index the table directly, so its order must follow their numbering. Numbers
    // outside 0..9 get the accent colour.
    return category >= 0 && category < (int) std::size (colours) ? juce::Colour (colours[category]) : Palette::accent;
}

// Paints from back to front: shadow, rim, plate, then the fittings and the name. Positions come
// from computeGeometry, so anything placed with the same bounds and scale lines up with the
// drawing.
void PedalFace::drawPedal (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool isOn,
                           const juce::String& name, float scale)
{
    const auto geo = computeGeometry (bounds, scale);
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float corner = geo.cornerRadius;

    g.setColour (black.withAlpha (0.42f));
    // The shadow falls 10 px below the bounds, so it shows in full only where the caller leaves
    // that room.
    g.fillRoundedRectangle (x, y + 10.0f, w, h, corner);

    g.setGradientFill (juce::ColourGradient (colour.darker (0.42f), x, y, colour.darker (0.58f), x + w, y + h, false));
    g.fillRoundedRectangle (bounds, corner);

    g.setColour (white.withAlpha (0.35f));
    g.drawLine (x + corner, y + 1.6f, x + w - corner, y + 1.6f, 1.6f);

    const juce::Rectangle<float> plate (x + geo.rim, y + geo.rim, juce::jmax (w - 2.0f * geo.rim, 0.0f),
                                        juce::jmax (h - 2.0f * geo.rim, 0.0f));
    // Subtracting the rim keeps both curves parallel: 20 - 5 = 15 at scale 1. At scale 0.5 the
    // result of 7.5 is raised to 8.
    const float plateCorner = juce::jmax (corner - geo.rim, 8.0f);
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.06f), plate.getX(), plate.getY(),
                                             colour.darker (0.08f), plate.getX(), plate.getBottom(), false));
    g.fillRoundedRectangle (plate, plateCorner);
    g.setColour (black.withAlpha (0.28f));
    g.drawRoundedRectangle (plate, plateCorner, 1.15f);

    // The dimming comes before the screws, footswitch and LED, so a switched-off pedal darkens its
    // plate but not its metal parts.
    if (! isOn)
    {
        g.setColour (black.withAlpha (0.35f));
        g.fillRoundedRectangle (plate, plateCorner);
    }

    for (const auto& screw : geo.screws)
        drawScrew (g, screw, geo.screwRadius);

    drawFootswitch (g, geo.footswitch, isOn);
    drawLed (g, geo.led, isOn);

    g.setColour (isOn ? nameColour : white.withAlpha (0.45f));
    // Names of up to 12 characters use size 22 and longer ones 16, regardless of scale. The text
    // stays on one line and may be squeezed to 80 percent of its width.
    g.setFont (makeFont (name.length() <= 12 ? 22.0f : 16.0f, true).withExtraKerningFactor (0.14f));
    g.drawFittedText (name, geo.nameArea.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}

void PedalFace::drawScrew (juce::Graphics& g, juce::Point<float> c, float r)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a7078), c.x - r, c.y - r,
                                             juce::Colour (0xff2c3036), c.x + r, c.y + r, false));
    fillCircle (g, c, r);

    g.setColour (black.withAlpha (0.45f));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 0.8f);

    g.setColour (juce::Colour (0xff9aa1aa).withAlpha (0.7f));
    g.drawLine (c.x - 0.55f * r, c.y, c.x + 0.55f * r, c.y, 1.1f);
}

// Stacks a dark surround, a metal ring and the lens. The surround extends 1.3 px beyond the given
// area on each side.
void PedalFace::drawLed (juce::Graphics& g, juce::Rectangle<float> area, bool isOn)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colour (0xff1a140e));
    g.fillEllipse (x - 1.3f, y - 1.3f, w + 2.6f, h + 2.6f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc8ced4), x, y, juce::Colour (0xff5c646c), x + w, y + h, false));
    g.fillEllipse (area);

    // The ring takes 22 percent from each side, so a 13 px LED has a lens of about 7.3 px.
    const float k = 0.22f * w;
    const juce::Rectangle<float> lens (x + k, y + k, juce::jmax (w - 2.0f * k, 0.0f), juce::jmax (h - 2.0f * k, 0.0f));
    g.setColour (juce::Colour (isOn ? 0xffe23a28 : 0xff3a221c));
    g.fillEllipse (lens);

    g.setColour (white.withAlpha (isOn ? 0.45f : 0.10f));
    // The glint is centred across the lens, as 0.28 + 0.44 + 0.28 makes 1. It stays faintly
    // visible when the LED is off.
    g.fillEllipse (lens.getX() + 0.28f * lens.getWidth(), lens.getY() + 0.28f * lens.getWidth() + 0.12f * lens.getHeight(),
                   0.44f * lens.getWidth(), 0.32f * lens.getHeight());
}

void PedalFace::drawFootswitch (juce::Graphics& g, juce::Rectangle<float> area, bool isOn)
{
    const auto centre = area.getCentre();
    const float cx = centre.x, cy = centre.y;
    const float r = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    // Angles run clockwise from the top: 0 points up and a quarter turn points right. The cosine
    // is subtracted because y grows downwards.
    const auto at = [cx, cy] (float angle, float distance)
    {
        return juce::Point<float> (cx + distance * std::sin (angle), cy - distance * std::cos (angle));
    };

    // Four overlapping ellipses imitate a soft shadow: each is 2.2 px wider per side and fainter
    // than the one before, so the darkness builds up towards the middle.
    for (int i = 0; i < 4; ++i)
    {
        const float m = 3.0f + 2.2f * (float) i;
        g.setColour (black.withAlpha (0.10f - 0.02f * (float) i));
        g.fillEllipse (cx - r - m, cy - 0.35f * r + 6.0f, 2.0f * (r + m), 1.15f * r);
    }

    const float pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < 6; ++i)
    {
        // Each facet spans 60 degrees, starting at 30. Its straight outer edge makes the nut a
        // hexagon with corners at distance r.
        const float t0 = (float) i * pi / 3.0f + pi / 6.0f, t1 = t0 + pi / 3.0f;
        juce::Path facet;
        facet.startNewSubPath (at (t0, 0.72f * r));
        facet.lineTo (at (t0, r));
        facet.lineTo (at (t1, r));
        facet.lineTo (at (t1, 0.72f * r));
        facet.closeSubPath();
        // The shade follows the facet's middle angle. The top one (i = 5) reaches 0.42 + 0.58 = 1
        // and is brightest; the bottom one (i = 2) gives -0.16, which JUCE treats as 0, the plain
        // dark colour.
        g.setColour (juce::Colour (0xff5a6168).interpolatedWith (juce::Colour (0xffe7ebef), 0.42f + 0.58f * std::cos (t0 + pi / 6.0f)));
        g.fillPath (facet);

        g.setColour (juce::Colour (0xff2e343a).withAlpha (0.35f));
        g.drawLine ({ at (t0, 0.72f * r), at (t0, r) }, 0.8f);
    }

    // Covers the facets' straight inner edges, which cut in to about 0.62 r. The next disc leaves
    // a dark groove 0.08 r wide.
    g.setColour (juce::Colour (0xff1c2126));
    fillCircle (g, centre, 0.72f * r);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd5dadf), cx, cy - 0.64f * r, juce::Colour (0xff3a4046), cx, cy + 0.64f * r, false));
    fillCircle (g, centre, 0.64f * r);

    const float c = 0.56f * r;
    {
        // Limits the clipping to this block. The outline drawn afterwards straddles the cap's edge
        // and would otherwise lose its outer half.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path cap;
        cap.addEllipse (cx - c, cy - c, 2.0f * c, 2.0f * c);
        g.reduceClipRegion (cap);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc5ccd2), cx, cy - c, juce::Colour (0xff8e979f), cx, cy + c, false));
        g.fillPath (cap);

        g.setColour (white.withAlpha (0.045f));
        // Rounding down to whole pixels keeps the brushed lines sharp. Steps of 1.4 from 0 land on
        // 0, 1, 2, 4, 5 and 7, so the spacing varies slightly, and no row is painted twice.
        for (float lineY = cy - c; lineY < cy + c; lineY += 1.4f)
            g.fillRect (cx - c, (float) (int) lineY, 2.0f * c, 1.0f);

        // A radial highlight, centred above and left of the middle, that fades out after about
        // 0.72 c. Its strength is the footswitch's only difference between on and off.
        g.setGradientFill (juce::ColourGradient (white.withAlpha (isOn ? 0.42f : 0.28f), cx - 0.15f * c, cy - 0.55f * c,
                                                 white.withAlpha (0.0f), cx, cy + 0.15f * c, true));
        g.fillPath (cap);
    }

    g.setColour (juce::Colour (0xff2a3036).withAlpha (0.65f));
    g.drawEllipse (cx - c, cy - c, 2.0f * c, 2.0f * c, 1.0f);
}

} // namespace zarnel::ui
