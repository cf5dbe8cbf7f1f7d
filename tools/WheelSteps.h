#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace zarnel::ui
{

/** The whole steps gathered in a mouse-wheel accumulator, taken out of it (what is left stays
    for the next turn). A non-finite accumulator is emptied, and the steps are limited far beyond
    any field's range, so that no delta, however huge, can overflow. */
inline int takeWheelSteps (float& accumulator)
{
    if (! std::isfinite (accumulator))
    {
        accumulator = 0.0f;
        return 0;
    }

    const float whole = std::trunc (accumulator);
    accumulator -= whole;
    return (int) juce::jlimit (-1000.0f, 1000.0f, whole);
}

} // namespace zarnel::ui
