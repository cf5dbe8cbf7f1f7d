#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel::ui
{

/** Draws the maker's full logo, scaled to fit the area and centred in it. An empty area draws
    nothing visible. */
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area);

/** Draws the logo at its natural size (letters 31 points high, text baseline at y = 30),
    moved by the offset, as the editor's header shows it. */
void drawLogoUnfitted (juce::Graphics& g, juce::Point<float> offset);

/** The logo's smile: a crescent through p1 and p2 sagging by depth, of the given thickness, with
    a small tongue at p2, drawn in the text colour at this opacity. Nothing when p1 and p2 meet. */
void drawLogoSmile (juce::Graphics& g, juce::Point<float> p1, juce::Point<float> p2,
                    float depth, float thickness, float opacity);

} // namespace zarnel::ui
