#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel::ui
{

/** Draws one knob whose value position (0..1, clamped) lies between the two rotary angles
    (radians, clockwise from twelve o'clock). Style 0 or below is the dark face, 1 the warm face,
    2 the metal face, 3 and above the fluted face; an alpha below 0.99 fades the whole knob.
    A knob whose smaller side is under 10 pixels draws nothing. */
void drawKnobFace (juce::Graphics& g, juce::Rectangle<float> bounds, float position,
                   float startAngle, float endAngle, int style, float alpha);

} // namespace zarnel::ui
