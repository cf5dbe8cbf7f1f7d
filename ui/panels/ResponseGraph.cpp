/*
 * Holds a curve and a caption, and paints them over a frequency and level grid. plotArea and
 * levelY carry the geometry, so the grid and the curve share one scale. Points are placed by index
 * alone, so the supplier must space them evenly in log frequency for the curve to line up with the
 * frequency marks.
 */
#include "ui/panels/ResponseGraph.h"

#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

ResponseGraph::ResponseGraph() = default;

// The sizes are compared first because std::equal is given no end for the second range and would
// read past a shorter curve. Two empty curves count as the same, so then the caption alone
// decides.
void ResponseGraph::setResponse (std::vector<float> newCurve, juce::String newCaption)
{
    // Exact comparison on purpose: a NaN never equals, so a curve holding one always repaints.
    const bool sameCurve = newCurve.size() == curve.size()
                        && std::equal (newCurve.begin(), newCurve.end(), curve.begin(),
                                       [] (float a, float b) { return a == b; });
    if (sameCurve && newCaption == caption)
        return;

    curve = std::move (newCurve);
    caption = std::move (newCaption);
    repaint();
}

// Two insets are nested: the frame, then a margin inside it, with 12 more pixels taken off the
// bottom for the frequency labels. Bounds of 300 by 200 at the origin give a frame of 288 by 184
// at (6, 8) and a plot of 272 by 160 at (14, 14). Each size stops at 0, so tiny bounds never give
// a negative one.
juce::Rectangle<float> ResponseGraph::plotArea (juce::Rectangle<float> b)
{
    const juce::Rectangle<float> f (b.getX() + 6.0f, b.getY() + 8.0f, juce::jmax (b.getWidth() - 12.0f, 0.0f),
                                    juce::jmax (b.getHeight() - 16.0f, 0.0f));
    return { f.getX() + 8.0f, f.getY() + 6.0f, juce::jmax (f.getWidth() - 16.0f, 0.0f),
             juce::jmax (juce::jmax (f.getHeight() - 12.0f, 0.0f) - 12.0f, 0.0f) };
}

float ResponseGraph::levelY (juce::Rectangle<float> p, float dB)
{
    // A user response with NaN samples yields NaN levels; they would slip through the clamp and
    // spoil the whole path, so they lie on the floor of the scale instead.
    const float level = std::isnan (dB) ? -36.0f : juce::jlimit (-36.0f, 12.0f, dB);
    // The scale spans 48 dB from the top down. With the plot above, 0 dB lies at 14 + 160 * 12 /
    // 48 = 54 and -12 dB at 94.
    return p.getY() + p.getHeight() * (12.0f - level) / 48.0f;
}

void ResponseGraph::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // These are the same insets as the first step in plotArea; change both together or the plot
    // drifts off its frame.
    const juce::Rectangle<float> frame (bounds.getX() + 6.0f, bounds.getY() + 8.0f,
                                        juce::jmax (bounds.getWidth() - 12.0f, 0.0f), juce::jmax (bounds.getHeight() - 16.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (frame, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (frame, 6.0f, 1.0f);

    const auto p = plotArea (bounds);

    g.setFont (makeFont (9.5f, true));
    const struct { float freq; const char* label; } marks[] = { { 100.0f, "100" }, { 1000.0f, "1k" }, { 10000.0f, "10k" } };
    for (const auto& mark : marks)
    {
        // The divisor is the log of 20000 / 20, the whole axis. 1 kHz gives log(50) / log(1000),
        // about 0.57 of the width. Rounding puts the one-pixel line on a whole pixel.
        const float x = (float) juce::roundToInt (p.getX() + p.getWidth() * std::log (mark.freq / 20.0f) / std::log (1000.0f));
        g.setColour (Palette::outline.withAlpha (0.7f));
        g.fillRect (juce::Rectangle<float> (x, p.getY(), 1.0f, p.getHeight()));
        g.setColour (Palette::textDim.withAlpha (0.8f));
        g.drawText (mark.label, juce::Rectangle<float> (x - 20.0f, p.getBottom() + 1.0f, 40.0f, 12.0f),
                    juce::Justification::centred, false);
    }

    const struct { float dB; float alpha; } lines[] = { { 0.0f, 0.9f }, { -12.0f, 0.5f }, { -24.0f, 0.5f } };
    for (const auto& line : lines)
    {
        g.setColour (Palette::outline.withAlpha (line.alpha));
        g.fillRect (juce::Rectangle<float> (p.getX(), levelY (p, line.dB), p.getWidth(), 1.0f));
    }

    const auto n = curve.size();
    // A line needs two points, and a single one would make the divisor n - 1 below zero-valued.
    // The grid is already drawn, so the caption appears on top of it.
    if (n < 2)
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (12.0f, false));
        g.drawText (caption, p, juce::Justification::centred, true);
        return;
    }

    juce::Path path;
    for (size_t j = 0; j < n; ++j)
    {
        // The first point falls on the left edge and the last on the right; five points over 272
        // pixels are 68 apart.
        const juce::Point<float> point (p.getX() + (float) j * p.getWidth() / (float) (n - 1), levelY (p, curve[j]));
        if (j == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    // The outline is closed on a copy, so that the stroke below follows the curve only and not the
    // sides and floor of the filled area.
    auto fill = path;
    fill.lineTo (p.getRight(), p.getBottom());
    fill.lineTo (p.getX(), p.getBottom());
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Palette::accent.withAlpha (0.28f), 0.0f, p.getY(),
                                             Palette::accent.withAlpha (0.0f), 0.0f, p.getBottom(), false));
    g.fillPath (fill);

    g.setColour (Palette::accent);
    g.strokePath (path, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

} // namespace zarnel::ui
