#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel::ui
{

/** Fills a path with a vertical gradient from `top` at y = area's top to `bottom` at its bottom
    (nothing outside the area). The gradient is drawn as solid bands, one per colour it takes on
    the physical pixel rows: the pixels of a gradient fill, within one step, at a fraction of its
    cost, which counts where gradients between close colours cover large areas on every repaint. */
void fillPathWithVerticalGradient (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area,
                                   juce::Colour top, juce::Colour bottom);

/** The same for a rounded rectangle. */
void fillRoundedVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, float corner,
                                  juce::Colour top, juce::Colour bottom);

} // namespace zarnel::ui
