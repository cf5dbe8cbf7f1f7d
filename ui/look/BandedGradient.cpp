/*
 * The area is walked downwards one physical pixel row at a time, and neighbouring rows of equal
 * colour become one solid rectangle, trimmed to the path by the clip region. The rounded version
 * builds its path and goes through the same loop.
 */
#include "ui/look/BandedGradient.h"

namespace zarnel::ui
{

void fillPathWithVerticalGradient (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area,
                                   juce::Colour top, juce::Colour bottom)
{
    if (area.isEmpty() || path.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (path);
    if (g.isClipEmpty())
        return;

    const juce::ColourGradient gradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false);
    // At a physical scale of 2 a row is 0.5 units high; scales below 1 still step by one unit.
    const float rowHeight = 1.0f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    float bandTop = area.getY();
    auto bandColour = gradient.getColourAtPosition (0.0);

    for (float y = area.getY(); y < area.getBottom(); y += rowHeight)
    {
        // Sampling mid-row, clamped so that a partial last row stays inside the gradient.
        const float middle = juce::jmin (y + 0.5f * rowHeight, area.getBottom());
        const auto colour = gradient.getColourAtPosition ((middle - area.getY()) / area.getHeight());
        if (colour != bandColour)
        {
            g.setColour (bandColour);
            g.fillRect (juce::Rectangle<float> (area.getX(), bandTop, area.getWidth(), y - bandTop));
            bandTop = y;
            bandColour = colour;
        }
    }
    // A band is filled only when a new colour follows it, so the last one is still pending here.
    g.setColour (bandColour);
    g.fillRect (juce::Rectangle<float> (area.getX(), bandTop, area.getWidth(), area.getBottom() - bandTop));
}

void fillRoundedVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, float corner,
                                  juce::Colour top, juce::Colour bottom)
{
    juce::Path body;
    body.addRoundedRectangle (area, corner);
    fillPathWithVerticalGradient (g, body, area, top, bottom);
}

} // namespace zarnel::ui
