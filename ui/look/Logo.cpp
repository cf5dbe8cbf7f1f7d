/*
 * Builds the logo once as vector shapes and paints it at whatever place and scale the caller asks
 * for. The first drawing call measures the text outlines and stores every derived length and path
 * in one shared LogoShape, which later calls read unchanged. Painting works in that design space
 * under a transform: colour fills and eyes first, then rings and letters, then the smile. The
 * smile depends on its arguments alone, apart from the palette's text colour, so it can also be
 * drawn without the rest.
 */
#include "ui/look/Logo.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

namespace
{
using Point = juce::Point<float>;

constexpr float baseline = 30.0f;

/** The logo in its design space: everything the painter needs, measured once. */
struct LogoShape
{
    // Design-space lengths, set by buildLogo: H is the letters' height above the baseline, D the
    // disc's diameter, T its top edge, s the stroke thickness, W the full width from x = 0, Y the
    // height of the smile's two ends, and V the distance from T down to the smile's lowest point.
    float H = 0, D = 0, T = 0, s = 0, W = 0, Y = 0, V = 0;
    juce::Rectangle<float> hollow[2];   // outer rectangles of the two half-round letters
    juce::Path hollowPath[2];           // outer and inner shape, even-odd
    juce::Path hollowInner[2];
    juce::Rectangle<float> inner[2];
    juce::Path otherGlyphs;
};

// Square corners on the left, and right corners curved over half the width and half the height, so
// they meet in the middle of the right side. An empty rectangle gives an empty path.
juce::Path halfRound (juce::Rectangle<float> r)
{
    juce::Path p;
    if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                               r.getWidth() * 0.5f, r.getHeight() * 0.5f, false, true, false, true);
    return p;
}

// Every proportion follows from H, the measured ink height. With H = 22: D = 23.32, T = 30 - 11 -
// 11.66 = 7.34, s = 3.96, Y = 32.64 and V = 7.04 + 32.64 - 7.34 = 32.34.
LogoShape buildLogo()
{
    LogoShape logo;
    const auto font = makeFont (31.0f, true).withExtraKerningFactor (0.14f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "ARNEL", 0.0f, baseline);

    juce::Path whole;
    glyphs.createPath (whole);
    const auto textBounds = whole.getBounds();

    logo.H = baseline - textBounds.getY();
    logo.D = 1.06f * logo.H;
    // Puts the disc's centre at half the letters' height; being 6% taller than they are, it
    // overshoots them equally above and below.
    logo.T = baseline - logo.H * 0.5f - logo.D * 0.5f;
    logo.s = 0.18f * logo.H;
    // Moves the ink's left edge to D plus a fifth of the font height, which leaves room for the
    // disc at x = 0 to D.
    const float shift = 0.2f * font.getHeight() + logo.D - textBounds.getX();
    const float top = baseline - logo.H;

    float right = 0.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        juce::Path glyph;
        glyphs.getGlyph (i).createPath (glyph);
        glyph.applyTransform (juce::AffineTransform::translation (shift, 0.0f));

        // The first two glyphs lend just their horizontal extent; their outlines are replaced by
        // half-round shapes of the common height. This goes by glyph index, so a change of the
        // text changes which letters are replaced.
        if (i < 2)
        {
            const auto gb = glyph.getBounds();
            logo.hollow[i] = { gb.getX(), top, gb.getWidth(), logo.H };
            logo.inner[i] = { gb.getX() + logo.s, top + logo.s,
                              juce::jmax (gb.getWidth() - 2.0f * logo.s, 0.0f), juce::jmax (logo.H - 2.0f * logo.s, 0.0f) };
            logo.hollowInner[i] = halfRound (logo.inner[i]);
            logo.hollowPath[i] = halfRound (logo.hollow[i]);
            logo.hollowPath[i].addPath (logo.hollowInner[i]);
            // With even-odd filling the inner shape becomes a hole whichever way the two outlines
            // run.
            logo.hollowPath[i].setUsingNonZeroWinding (false);
        }
        else
        {
            logo.otherGlyphs.addPath (glyph);
            right = juce::jmax (right, glyph.getBounds().getRight());
        }
    }

    logo.W = juce::jmax (logo.hollow[1].getRight(), right);
    logo.Y = baseline + 0.12f * logo.H;
    logo.V = 0.32f * logo.H + logo.Y - logo.T;
    return logo;
}

// The function-local static is built on first use and then shared, so text layout is not repeated
// on each repaint.
const LogoShape& logoShape()
{
    static const LogoShape shape = buildLogo();
    return shape;
}

void drawEye (juce::Graphics& g, Point centre, float e)
{
    g.setColour (Palette::backgroundDeep);
    g.fillEllipse (centre.x - e * 0.5f, centre.y - e * 0.5f, e, e);
    // The light spot reaches about 0.66 e from the eye's centre, past the dark disc's radius of
    // 0.5 e, so it has to be drawn second.
    const float pupil = 0.44f * e;
    const Point pc (centre.x + 0.26f * e, centre.y - 0.35f * e);
    g.setColour (Palette::text);
    g.fillEllipse (pc.x - pupil * 0.5f, pc.y - pupil * 0.5f, pupil, pupil);
}

void paintLogo (juce::Graphics& g, const juce::AffineTransform& transform)
{
    const auto& L = logoShape();
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (transform);

    const float D = L.D, T = L.T, s = L.s, H = L.H;
    // The coloured disc ends where the ring's inner edge begins: the ring below is stroked s wide
    // on a line s / 2 inside D, and so covers the outermost s.
    const float disc = juce::jmax (D - 2.0f * s, 0.0f);
    g.setColour (Palette::accent);
    g.fillEllipse (s, T + s, disc, disc);
    g.fillPath (L.hollowInner[1]);

    const float e = 0.3f * D;
    drawEye (g, { 0.56f * D, T + 0.46f * D }, e);
    drawEye (g, L.inner[1].getCentre().translated (0.06f * D - 0.25f * s, -0.04f * D), e);

    const float ring = juce::jmax (D - s, 0.0f);
    g.setColour (Palette::text);
    g.drawEllipse (s * 0.5f, T + s * 0.5f, ring, ring, s);
    g.fillPath (L.hollowPath[0]);
    g.fillPath (L.hollowPath[1]);
    g.fillPath (L.otherGlyphs);

    drawLogoSmile (g, { 0.45f * D, L.Y }, { L.hollow[1].getX() + 0.25f * L.hollow[1].getWidth(), L.Y },
                   0.32f * H, 0.1f * H, 0.8f);
}
} // namespace

void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& L = logoShape();
    // The smaller ratio makes both dimensions fit; the floors of 1 keep a shape without ink from
    // dividing by zero.
    const float k = juce::jmin (area.getHeight() / juce::jmax (L.V, 1.0f), area.getWidth() / juce::jmax (L.W, 1.0f));
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (! (k > 0.0f))
        return;

    // Lift the logo's top to y = 0, scale it, then place it centred in the area.
    const auto fit = juce::AffineTransform::translation (0.0f, -L.T)
                         .scaled (k)
                         .translated (area.getX() + (area.getWidth() - k * L.W) * 0.5f,
                                      area.getY() + (area.getHeight() - k * L.V) * 0.5f);
    paintLogo (g, fit);
}

void drawLogoUnfitted (juce::Graphics& g, Point offset)
{
    // T is not taken off here, so the disc's top lies T below the offset, not on it.
    paintLogo (g, juce::AffineTransform::translation (offset));
}

void drawLogoSmile (juce::Graphics& g, Point p1, Point p2, float d, float t, float o)
{
    const float L = p1.getDistanceFrom (p2);
    // Guards the divisions by L and by 2 d below; the negated tests reject NaN too.
    if (! (L >= 0.001f) || ! (d > 0.0f))
        return;

    const Point M ((p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f);
    // Unit normal to the chord. For a level chord running left to right it points up, so the arcs'
    // centres move up and the curve sags down.
    const Point n ((p2.y - p1.y) / L, -(p2.x - p1.x) / L);

    // Radius of the circle through both ends with sagitta d. For a chord of 8 and a depth of 2 it
    // is (4 + 16) / 4 = 5, with the centre 3 above the chord.
    const float R1 = (d * d + L * L * 0.25f) / (2.0f * d);
    const Point C1 = M + n * (R1 - d);
    const float a1 = std::atan2 (p1.y - C1.y, p1.x - C1.x), a2 = std::atan2 (p2.y - C1.y, p2.x - C1.x);

    // The upper edge is a shallower arc through the same two ends, so the crescent is t thick in
    // the middle and tapers to points. The floor keeps the depth above zero when t reaches d.
    const float d2 = juce::jmax (d - t, 0.2f * d);
    const float R2 = (d2 * d2 + L * L * 0.25f) / (2.0f * d2);
    const Point C2 = M + n * (R2 - d2);
    const float b1 = std::atan2 (p1.y - C2.y, p1.x - C2.x), b2 = std::atan2 (p2.y - C2.y, p2.x - C2.x);

    const auto onCircle = [] (Point c, float r, float angle) { return Point (c.x + r * std::cos (angle), c.y + r * std::sin (angle)); };

    juce::Path crescent;
    crescent.startNewSubPath (p1);
    for (int i = 1; i <= 48; ++i)
        crescent.lineTo (onCircle (C1, R1, a1 + (a2 - a1) * (float) i / 48.0f));
    // Runs back from p2 to p1, leaving out both ends, which the first arc and the closing line
    // already supply.
    for (int i = 47; i >= 1; --i)
        crescent.lineTo (onCircle (C2, R2, b1 + (b2 - b1) * (float) i / 48.0f));
    crescent.closeSubPath();

    // Local axes for the tongue at p2: rh points outwards from the arc's centre, tau along the arc
    // back towards p1. Measured along tau from p2, the tip lies at -0.55 gs, the notch N at 0.28
    // gs and the two rear corners at 0.75 gs.
    const Point rh (std::cos (a2), std::sin (a2));
    const Point tau (-std::sin (a2), std::cos (a2));
    const float gs = 1.6f * t;
    const Point B = p2 + tau * (0.5f * gs);
    const Point tip = B - tau * (1.05f * gs);
    const Point Q = B + tau * (0.25f * gs);
    const Point K1 = Q + rh * (0.62f * gs), K2 = Q - rh * (0.62f * gs);
    const Point N = B - tau * (0.22f * gs);

    juce::Path tongue;
    tongue.startNewSubPath (tip);
    tongue.quadraticTo ((tip + K1) * 0.5f - rh * (0.14f * gs), K1);
    tongue.lineTo (N);
    tongue.lineTo (K2);
    tongue.quadraticTo ((K2 + tip) * 0.5f + rh * (0.14f * gs), tip);
    tongue.closeSubPath();

    // The layer is as large as the clip: keep it to the smile, or a large repaint pays for a
    // layer over all of it.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (crescent.getBounds().getUnion (tongue.getBounds()).expanded (0.1f * gs + 2.0f).getSmallestIntegerContainer());
    // The shapes overlap; painting them opaque in a layer and blending that once keeps the overlap
    // from showing denser than the rest.
    g.beginTransparencyLayer (o);
    g.setColour (Palette::text);
    g.fillPath (crescent);
    g.fillPath (tongue);
    g.strokePath (tongue, juce::PathStrokeType (0.1f * gs, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.endTransparencyLayer();
}

} // namespace zarnel::ui
