#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel::ui
{

/** A straight line with rounded ends, as the house drawing strokes its lines. */
inline void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** The point at a rotary angle (clockwise from twelve o'clock) and a distance from a centre. */
inline juce::Point<float> rotaryPoint (juce::Point<float> centre, float angle, float distance)
{
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

/** A circle of this radius about a centre, as a rectangle for the ellipse calls. */
inline juce::Rectangle<float> circleAround (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

} // namespace zarnel::ui
