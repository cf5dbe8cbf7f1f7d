#pragma once

#include <cmath>

namespace zarnel
{

/** A one-pole parameter smoother.

    The first target after construction (or after the owner re-arms it by clearing
    `initialised`) is taken at once; later targets are approached by one pole step per
    sample and snapped once the remaining gap is negligible (or once a step no longer moves
    the value, which with small coefficients happens before the gap gets that small).

    `coefficient` is 1 - exp (-1 / (time in seconds * sample rate)); the owner sets it when
    it prepares. Plain value type, allocation-free, safe on the audio thread.
*/
struct OnePoleSmoother
{
    float coefficient = 1.0f;
    float target = 0.0f;
    float current = 0.0f;
    bool initialised = false;

    void setTarget (float value) noexcept
    {
        if (! initialised)
        {
            current = value;
            initialised = true;
        }

        target = value;
    }

    /** Advances one sample and returns the new value. */
    float next() noexcept
    {
        if (current == target)
            return current;

        const auto stepped = current + (target - current) * coefficient;

        // A step too small to change a float would stall short of the target; snap then too.
        if (stepped == current || std::abs (target - stepped) <= 1.0e-6f * (std::abs (stepped) + 1.0f))
            current = target;
        else
            current = stepped;

        return current;
    }

    /** Advances up to count samples, stopping early once the target is reached. */
    float skip (int count) noexcept
    {
        for (int i = 0; i < count && current != target; ++i)
            next();

        return current;
    }

    /** Writes the next count values, as count calls of next() would return them. */
    void fill (float* out, int count) noexcept
    {
        int i = 0;

        for (; i < count && current != target; ++i)
            out[i] = next();

        for (; i < count; ++i)
            out[i] = current;
    }
};

} // namespace zarnel
