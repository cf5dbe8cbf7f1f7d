/*
 * A dot-matrix text display with an up and a down key is laid out, drawn and hit-tested here. One
 * layout function turns an area into rectangles for panel, glass and keys; drawing takes that
 * layout, while hit-testing computes it again from the area. Both therefore agree only if they are
 * given the same area. The key numbers 1 for up, 2 for down and 0 for neither run through the hit
 * test, the press and hover state and the drawing.
 */
#include "ui/look/LcdDisplay.h"

#include "ui/look/Strokes.h"

#include <map>

namespace zarnel::ui
{

namespace
{
using Glyph = std::array<juce::uint8, 7>;

// Holds capitals, digits and a few signs, one byte per dot row from the top. The table is built on
// the first call and then shared, so references into it stay valid.
const std::map<juce::juce_wchar, Glyph>& glyphTable()
{
    static const std::map<juce::juce_wchar, Glyph> table {
        { 'A', { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } }, { 'B', { 0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E } },
        { 'C', { 0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E } }, { 'D', { 0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E } },
        { 'E', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F } }, { 'F', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10 } },
        { 'G', { 0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0E } }, { 'H', { 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
        { 'I', { 0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E } }, { 'J', { 0x01, 0x01, 0x01, 0x01, 0x11, 0x11, 0x0E } },
        { 'K', { 0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11 } }, { 'L', { 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F } },
        { 'M', { 0x11, 0x1B, 0x15, 0x11, 0x11, 0x11, 0x11 } }, { 'N', { 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11 } },
        { 'O', { 0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } }, { 'P', { 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10 } },
        { 'Q', { 0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D } }, { 'R', { 0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11 } },
        { 'S', { 0x0E, 0x11, 0x10, 0x0E, 0x01, 0x11, 0x0E } }, { 'T', { 0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04 } },
        { 'U', { 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } }, { 'V', { 0x11, 0x11, 0x11, 0x11, 0x0A, 0x0A, 0x04 } },
        { 'W', { 0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11 } }, { 'X', { 0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11 } },
        { 'Y', { 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04 } }, { 'Z', { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F } },
        { '0', { 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E } }, { '1', { 0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E } },
        { '2', { 0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F } }, { '3', { 0x0E, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0E } },
        { '4', { 0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02 } }, { '5', { 0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E } },
        { '6', { 0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E } }, { '7', { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08 } },
        { '8', { 0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E } }, { '9', { 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C } },
        { '-', { 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00 } }, { '.', { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04 } },
        { '/', { 0x01, 0x02, 0x04, 0x04, 0x08, 0x10, 0x10 } }, { '&', { 0x0C, 0x12, 0x0C, 0x15, 0x12, 0x15, 0x0D } },
    };
    return table;
}

void drawStepKey (juce::Graphics& g, juce::Rectangle<float> rect, bool up, bool hovered, bool pressed)
{
    // The corner radius follows the width up to 3.5 units: a key 20 wide gets 3.2.
    const float rc = juce::jmin (0.16f * rect.getWidth(), 3.5f);
    auto key = juce::Rectangle<float> (rect.getX() + 1.0f, rect.getY() + 0.6f,
                                       juce::jmax (rect.getWidth() - 2.0f, 0.0f), juce::jmax (rect.getHeight() - 1.2f, 0.0f));
    juce::Colour top, bottom;

    if (! pressed)
    {
        g.setColour (juce::Colour (0xff000000).withAlpha (0.7f));
        g.fillRoundedRectangle (key.translated (0.0f, 2.0f), rc);
        top = juce::Colour (hovered ? 0xff3c3c3c : 0xff2a2a2a);
        bottom = juce::Colour (0xff0c0c0c);
    }
    else
    {
        // A pressed key moves down 1.3 units and has no shadow, so it looks pushed in; the chevron
        // follows because it is placed from the moved `key`.
        key = key.translated (0.0f, 1.3f);
        top = juce::Colour (0xff141414);
        bottom = juce::Colour (0xff050505);
    }

    g.setGradientFill (juce::ColourGradient (top, key.getX(), key.getY(), bottom, key.getX(), key.getBottom(), false));
    g.fillRoundedRectangle (key, rc);

    g.setColour (juce::Colour (0xffffffff).withAlpha (pressed ? 0.05f : 0.18f));
    strokeLine (g, { key.getX() + rc, key.getY() + 1.1f }, { key.getRight() - rc, key.getY() + 1.1f }, 1.0f);

    g.setColour (juce::Colour (0xff000000));
    g.drawRoundedRectangle (key, rc, 1.0f);

    const float cx = key.getCentreX(), cy = key.getCentreY();
    const float hw = juce::jmax (0.26f * key.getWidth(), 3.0f), hh = juce::jmax (0.14f * key.getHeight(), 2.2f);
    // The chevron reaches further towards its tip than its base: with hh = 2.8 an up arrow runs
    // from 1.26 below the centre to 2.8 above it.
    const float base = up ? cy + 0.45f * hh : cy - 0.45f * hh;
    const float tip = up ? cy - hh : cy + hh;
    juce::Path chevron;
    chevron.startNewSubPath (cx - hw, base);
    chevron.lineTo (cx, tip);
    chevron.lineTo (cx + hw, base);
    g.setColour (LcdPalette::arrow.withAlpha (pressed ? 0.55f : 0.92f));
    g.strokePath (chevron, juce::PathStrokeType (juce::jmax (0.08f * key.getWidth(), 1.25f),
                                                 juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Characters without an entry, the space and lower-case letters among them, give a blank glyph. It
// is static because a reference to it is returned.
const Glyph& lcdGlyph (juce::juce_wchar character)
{
    static const Glyph blank {};
    const auto& table = glyphTable();
    const auto found = table.find (character);
    return found != table.end() ? found->second : blank;
}

LcdLayout computeLcdLayout (juce::Rectangle<float> area)
{
    // Too small an area, or a NaN size, gives an empty layout: `drawLcd` then draws nothing and
    // `lcdArrowAt` finds no key.
    if (! (area.getWidth() >= 20.0f && area.getHeight() >= 14.0f))
        return {};

    LcdLayout layout;
    const float dmax = juce::jlimit (16.0f, 26.0f, 0.42f * area.getHeight());
    // The panel is at most 54 units high and centred in a taller area: a height of 60 leaves 3
    // above and below.
    const float ph = juce::jmin (area.getHeight(), 54.0f);
    layout.panel = { area.getX(), area.getY() + area.getHeight() * 0.5f - ph * 0.5f, area.getWidth(), ph };

    const float b = juce::jlimit (2.0f, 3.2f, 0.07f * ph);
    layout.glass = { layout.panel.getX() + b, layout.panel.getY() + b,
                     juce::jmax (layout.panel.getWidth() - 2.0f * b, 0.0f), juce::jmax (ph - 2.0f * b, 0.0f) };
    const auto& glass = layout.glass;

    const float m = juce::jmax (0.08f * glass.getHeight(), 1.4f);
    const float hc = juce::jmax (glass.getHeight() - 2.0f * m, 0.0f);
    const float gp = juce::jmax (0.08f * hc, 2.0f);
    // Two keys and a gap share the height hc. With hc = 40 the gap is 3.2 and each key 18.4. The
    // cap at hc, and the gap's cap at what remains, keep the lower key's height from going
    // negative.
    const float kh = juce::jmin (juce::jmax ((hc - gp) * 0.5f, 8.0f), hc);

    const float a = juce::jmax (glass.getWidth() - 4.0f, 0.0f);
    // The keys take 34 % of the usable width, at least 14 units, but never more than `dmax` or the
    // width itself. For a glass 93.6 wide and dmax 25.2, 34 % would be 30.5, so 25.2 wins.
    const float kw = juce::jmin (juce::jmax (0.34f * a, 14.0f), dmax, a);
    // Puts the keys' right edge 2 units inside the glass, provided the glass is at least 4 wide.
    const float kx = glass.getX() + 2.0f + a - kw;

    layout.upArrow = { kx, glass.getY() + m, kw, kh };
    const float gap = juce::jmin (hc - kh, gp);
    layout.downArrow = { kx, glass.getY() + m + kh + gap, kw, hc - kh - gap };
    return layout;
}

void drawLcd (juce::Graphics& g, const LcdLayout& layout, const juce::String& text, int pressedArrow, int hoveredArrow)
{
    const auto& glass = layout.glass;
    if (glass.isEmpty())
        return;

    g.setColour (LcdPalette::panel);
    g.fillRoundedRectangle (layout.panel, 3.0f);
    const auto inner = layout.panel.reduced (juce::jmin (1.2f, layout.panel.getWidth() * 0.5f),
                                             juce::jmin (1.2f, layout.panel.getHeight() * 0.5f));
    g.setColour (LcdPalette::bezel);
    g.fillRoundedRectangle (inner, 2.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (glass);

    // Upper case is needed because the glyph table has no small letters.
    const auto shown = (text.isEmpty() ? juce::String ("---") : text).toUpperCase();

    auto box = glass;
    const bool hasKeys = ! layout.upArrow.isEmpty();
    // The text keeps 3 units clear of the keys, but its box is at least 12 wide.
    if (hasKeys)
        box = box.withRight (juce::jmax (layout.upArrow.getX() - 3.0f, glass.getX() + 12.0f));

    const int n = juce::jlimit (1, lcdMaxCharacters, shown.length());
    // p is the distance between dots. A character takes 6 columns, five of dots and one of space,
    // and the height is counted as 8 rows for 7 of dots. Five characters in a box 61 wide give 60
    // / 30 = 2, if the height allows as much; 0.95 is the minimum.
    const float p = juce::jmax (0.95f, juce::jmin (juce::jmax (box.getWidth() - 1.0f, 6.0f) / (6.0f * (float) n),
                                                   juce::jmax (glass.getHeight() - 2.0f, 6.0f) / 8.0f));
    const float dot = 0.7f * p;
    // Half the text's width is 3p per character and half its height 3.5p, which centres the block.
    const float x0 = box.getCentreX() - 3.0f * p * (float) n;
    const float y0 = glass.getCentreY() - 3.5f * p;

    // Dots are collected and filled in two calls, the unlit ones first. They are only 0.7p wide
    // and cannot overlap, so merging them would be wasted work.
    juce::RectangleList<float> unlit, lit;
    for (int k = 0; k < n; ++k)
    {
        const auto& glyph = lcdGlyph (k < shown.length() ? shown[k] : ' ');
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
            {
                const juce::Rectangle<float> cell (x0 + 6.0f * p * (float) k + (float) col * p, y0 + (float) row * p, dot, dot);
                unlit.addWithoutMerging (cell);
                // Bit 0x10 is the leftmost column and 0x01 the rightmost.
                if ((glyph[(size_t) row] & (0x10 >> col)) != 0)
                    lit.addWithoutMerging (cell);
            }
    }
    g.setColour (LcdPalette::unlitDot);
    g.fillRectList (unlit);
    g.setColour (LcdPalette::litDot);
    g.fillRectList (lit);

    if (hasKeys)
    {
        // Keeps the keys with their shadows within the glass, rounded out to whole units.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (glass.getSmallestIntegerContainer());
        drawStepKey (g, layout.upArrow, true, hoveredArrow == 1, pressedArrow == 1);
        drawStepKey (g, layout.downArrow, false, hoveredArrow == 2, pressedArrow == 2);
    }
}

int lcdArrowAt (juce::Rectangle<float> area, juce::Point<float> point)
{
    const auto layout = computeLcdLayout (area);
    if (layout.upArrow.contains (point))
        return 1;
    if (layout.downArrow.contains (point))
        return 2;
    return 0;
}

// The event may come from another component, so its position is converted to the display's
// coordinates first. Only a hit changes `pressed`; a miss, another button or a disabled display
// returns 0 and leaves it alone.
int LcdKeyState::press (juce::Rectangle<float> area, const juce::MouseEvent& event, juce::Component& display)
{
    const auto e = event.getEventRelativeTo (&display);
    if (! e.mods.isLeftButtonDown() || ! display.isEnabled())
        return 0;
    const int key = lcdArrowAt (area, e.position);
    if (key != 0)
        pressed = key;
    return key;
}

// Returns true only when the hovered key changes, so a caller can repaint just then. With
// `enabled` false the key counts as 0, which clears an earlier highlight and reports that change
// once.
bool LcdKeyState::hover (juce::Rectangle<float> area, const juce::MouseEvent& event, juce::Component& display, bool enabled)
{
    const int key = enabled ? lcdArrowAt (area, event.getEventRelativeTo (&display).position) : 0;
    if (key == hovered)
        return false;
    hovered = key;
    return true;
}

} // namespace zarnel::ui
