/*
 * Knobs are painted from plain vector shapes, with no images and no state kept between calls. The
 * entry point turns the bounds into a centre and a radius R, and the position into an angle, then
 * picks one of four face painters and lays the scale over the result. Each face works from the
 * back to the front, from shadows through body and cap to its position mark, so the order of the
 * calls decides what stays visible. Sizes are mostly fractions of R, with minimum widths that keep
 * the marks readable on small knobs.
 */
#include "ui/look/KnobFace.h"

#include "ui/look/Strokes.h"

namespace zarnel::ui
{

namespace
{
using Point = juce::Point<float>;

const juce::Colour black { 0xff000000 };
const juce::Colour white { 0xffffffff };

void fillDisc (juce::Graphics& g, Point c, float radius)
{
    g.fillEllipse (circleAround (c, radius));
}

/** A disc filled with a vertical gradient from its top to its bottom. */
void fillDiscGradient (juce::Graphics& g, Point c, float radius, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, c.x, c.y - radius, bottom, c.x, c.y + radius, false));
    fillDisc (g, c, radius);
}

void outlineCircle (juce::Graphics& g, Point c, float radius, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.drawEllipse (circleAround (c, radius), width);
}

/** The shadow every face stands on, and the faint rim of light around it. */
void contactShadow (juce::Graphics& g, Point c, float radius)
{
    // The shadow sits 1.2 units low, so once the face covers its middle only a dark edge shows
    // beneath.
    g.setColour (black.withAlpha (0.42f));
    fillDisc (g, c.translated (0.0f, 1.2f), radius);
    outlineCircle (g, c, radius, white.withAlpha (0.06f), 1.0f);
}

void dropShadow (juce::Graphics& g, Point c, float radius, float alpha, float drop)
{
    g.setColour (black.withAlpha (alpha));
    fillDisc (g, c.translated (0.0f, drop), radius);
}

void sheen (juce::Graphics& g, float x, float y, float w, float h, float alpha)
{
    g.setColour (white.withAlpha (alpha));
    g.fillEllipse (x, y, w, h);
}

// `from` and `to` are distances from the centre along the angle `a`, so the line can start clear
// of the middle.
void pointerLine (juce::Graphics& g, Point c, float a, float from, float to, juce::Colour colour, float width)
{
    g.setColour (colour);
    strokeLine (g, rotaryPoint (c, a, from), rotaryPoint (c, a, to), width);
}

void drawDarkFace (juce::Graphics& g, Point c, float R, float a)
{
    // B is the radius of the body and P that of the cap on it: with R = 20 they are 12.4 and about
    // 10.4.
    const float B = 0.62f * R, P = 0.84f * B;
    contactShadow (g, c, B + 2.0f);
    dropShadow (g, c, B, 0.38f, 2.4f);
    fillDiscGradient (g, c, B, juce::Colour (0xff3a3e44), juce::Colour (0xff14161a));
    // This gradient is radial: it is centred near the cap's upper left edge, and the distance to
    // the second point is its radius.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c3036), c.x - 0.2f * P, c.y - P,
                                             juce::Colour (0xff121418), c.x + 0.3f * P, c.y + P, true));
    fillDisc (g, c, P);
    sheen (g, c.x - 0.42f * P, c.y - 0.72f * P, 0.62f * P, 0.28f * P, 0.14f);
    outlineCircle (g, c, B, black.withAlpha (0.55f), 1.1f);
    pointerLine (g, c, a, 0.18f * P, 0.92f * P, juce::Colour (0xfff4f1ea), juce::jmax (0.09f * P, 2.0f));
}

void drawWarmFace (juce::Graphics& g, Point c, float R, float a)
{
    // r4 is the radius of the cap's round part, S that of the base disc under it, and `tip` the
    // distance its point reaches out from the centre.
    const float r4 = 0.4f * R, S = 1.22f * r4, tip = 0.73f * R;
    contactShadow (g, c, 1.28f * r4);
    dropShadow (g, c, S, 0.35f, 2.2f);
    fillDiscGradient (g, c, S, juce::Colour (0xff4a463f), juce::Colour (0xff1c1916));

    juce::Path cap;
    // The outline is a teardrop. The arc starts 0.72 radians past the pointer and runs 4.843
    // radians in 18 steps, ending 0.72 radians before the pointer on the other side; the line to
    // `tip` and the closing line form the point.
    cap.startNewSubPath (rotaryPoint (c, a + 0.72f, r4));
    for (int i = 1; i <= 18; ++i)
        cap.lineTo (rotaryPoint (c, a + 0.72f + 4.8431854f * (float) i / 18.0f, r4));
    cap.lineTo (rotaryPoint (c, a, tip));
    cap.closeSubPath();

    // The shadow is the same path moved by a transform, so `cap` itself stays in place for the
    // fill and the outline below.
    g.setColour (black.withAlpha (0.3f));
    g.fillPath (cap, juce::AffineTransform::translation (0.6f, 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4ead8), c.x, c.y - R,
                                             juce::Colour (0xffcbb892), c.x, c.y + 0.6f * R, false));
    g.fillPath (cap);
    g.setColour (juce::Colour (0xff8c7b62));
    g.strokePath (cap, juce::PathStrokeType (1.15f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    pointerLine (g, c, a, 0.15f * r4, 0.86f * tip, juce::Colour (0xff2a241c), juce::jmax (0.045f * R, 1.8f));

    // The centre disc and its slot do not use the angle, so they stay level while the cap turns
    // around them.
    const float d = juce::jmax (0.055f * R, 1.6f);
    g.setColour (juce::Colour (0xff8a8178));
    fillDisc (g, c, d);
    g.setColour (juce::Colour (0xff3a342e));
    strokeLine (g, { c.x - 0.7f * d, c.y }, { c.x + 0.7f * d, c.y }, 1.0f);
}

void drawMetalFace (juce::Graphics& g, Point c, float R, float a)
{
    // M is the outer radius of the metal skirt and K that of the dark cap; the ring between them
    // carries the pointer.
    const float M = 0.7f * R, K = 0.4f * R;
    contactShadow (g, c, M + 1.5f);
    dropShadow (g, c, M, 0.35f, 2.4f);

    {
        // The rows below are full-width rectangles, so the circular clip has to be active to give
        // them a round edge. The scope ends it before the highlight and the cap are drawn.
        const juce::Graphics::ScopedSaveState clip (g);
        juce::Path skirt;
        skirt.addEllipse (circleAround (c, M));
        g.reduceClipRegion (skirt);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd5dbe2), c.x, c.y - M,
                                                 juce::Colour (0xff6e7782), c.x, c.y + M, false));
        g.fillRect (circleAround (c, M));

        // Brushed rows: light and dark lines on alternate pixel rows.
        for (int row = 0; c.y - M + (float) row < c.y + M; ++row)
        {
            g.setColour ((row % 2) == 0 ? white.withAlpha (0.16f) : black.withAlpha (0.1f));
            g.fillRect (juce::Rectangle<float> (c.x - M, c.y - M + (float) row, 2.0f * M, 1.0f));
        }
    }

    juce::Path highlight;
    // Angles run clockwise from twelve o'clock, so this arc leans to the upper left.
    highlight.addCentredArc (c.x, c.y, M - 1.4f, M - 1.4f, 0.0f, -0.95f, 0.55f, true);
    g.setColour (white.withAlpha (0.55f));
    g.strokePath (highlight, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    outlineCircle (g, c, M, juce::Colour (0xff2c3138), 1.15f);
    fillDiscGradient (g, c, K, juce::Colour (0xff2a2e34), juce::Colour (0xff101216));
    sheen (g, c.x - 0.38f * K, c.y - 0.62f * K, 0.5f * K, 0.24f * K, 0.12f);
    outlineCircle (g, c, K, black.withAlpha (0.65f), 1.2f);
    pointerLine (g, c, a, K + 1.5f, M - 2.0f, juce::Colour (0xff1a1c20), juce::jmax (0.055f * M, 2.2f));
}

void drawFlutedFace (juce::Graphics& g, Point c, float R, float a)
{
    const float F = 0.7f * R, K = 0.5f * R;
    contactShadow (g, c, F + 1.6f);
    dropShadow (g, c, F, 0.35f, 2.3f);
    g.setColour (juce::Colour (0xff121418));
    fillDisc (g, c, F);

    // Unit vector for an angle clockwise from twelve o'clock; y is negated because it grows
    // downwards on screen.
    const auto unit = [] (float phi) { return Point (std::sin (phi), -std::cos (phi)); };
    for (int i = 0; i < 26; ++i)
    {
        // The 26 flutes are 0.2417 radians apart and each is 0.1498 wide, about 62 % of that, so
        // the dark disc shows through as grooves between them.
        const float theta = (float) i * juce::MathConstants<float>::twoPi / 26.0f;
        juce::Path flute;
        flute.startNewSubPath (c + unit (theta) * K);
        flute.lineTo (c + unit (theta + 0.012f) * (F - 0.6f));
        flute.lineTo (c + unit (theta + 0.1498298f) * (F - 0.6f));
        flute.lineTo (c + unit (theta + 0.1498298f) * K);
        flute.closeSubPath();
        // Light falls from above: the top flute (theta 0) gets 1.0, those at the sides 0.675 and
        // the bottom one 0.35.
        const float light = (0.5f * std::cos (theta) + 0.5f) * 0.65f + 0.35f;
        g.setColour (juce::Colour (0xff5c656f).interpolatedWith (juce::Colour (0xffe2e7ee), light));
        g.fillPath (flute);
    }

    // Drawn after the flutes, the cap hides their inner ends at radius K.
    fillDiscGradient (g, c, K, juce::Colour (0xff2e333a), juce::Colour (0xff12151a));
    sheen (g, c.x - 0.36f * K, c.y - 0.58f * K, 0.46f * K, 0.2f * K, 0.1f);
    outlineCircle (g, c, K, juce::Colour (0xff9aa3ae).withAlpha (0.85f), 1.15f);
    g.setColour (juce::Colour (0xfff7f4ee));
    fillDisc (g, rotaryPoint (c, a, 0.68f * K), juce::jmax (0.1f * K, 1.7f));
}

void drawScale (juce::Graphics& g, Point c, float R, float startAngle, float endAngle)
{
    const juce::Colour tick (0xffe4dccb);
    for (int i = 0; i <= 10; ++i)
    {
        const bool major = (i % 5) == 0;
        // Eleven ticks span the same two angles as the pointer; 0, 5 and 10 are major, so they
        // mark the start, the middle and the end.
        const float angle = startAngle + (endAngle - startAngle) * (float) i / 10.0f;
        g.setColour (tick.withAlpha (major ? 0.9f : 0.5f));
        strokeLine (g, rotaryPoint (c, angle, (major ? 0.8f : 0.86f) * R), rotaryPoint (c, angle, 0.98f * R),
                    major ? 1.7f : 1.05f);
    }
}
} // namespace

void drawKnobFace (juce::Graphics& g, juce::Rectangle<float> bounds, float position,
                   float startAngle, float endAngle, int style, float alpha)
{
    const float R = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f - 1.0f;
    // R is half the smaller side less 1, so a side of 10 gives exactly 4 and still draws. The
    // negated test also rejects NaN.
    if (! (R >= 4.0f))
        return;

    const auto c = bounds.getCentre();
    // A NaN or infinite position falls back to the start angle, so it never reaches the path
    // coordinates.
    const float pos = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    const float a = startAngle + pos * (endAngle - startAngle);

    const bool faded = alpha < 0.99f;
    // Fading the finished knob as one layer keeps the shapes beneath from showing through those
    // above, as they would if each were drawn translucent.
    if (faded)
        g.beginTransparencyLayer (juce::jmax (alpha, 0.0f));

    if (style <= 0)
        drawDarkFace (g, c, R, a);
    else if (style == 1)
        drawWarmFace (g, c, R, a);
    else if (style == 2)
        drawMetalFace (g, c, R, a);
    else
        drawFlutedFace (g, c, R, a);

    drawScale (g, c, R, startAngle, endAngle);

    if (faded)
        g.endTransparencyLayer();
}

} // namespace zarnel::ui
