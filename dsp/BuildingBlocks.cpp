/*
 * Turns attack and release times into one-pole coefficients, maps an envelope or LFO value to a
 * sweep position, and clips samples with an anti-aliased tanh. Of these, only the clipper carries
 * signal history from call to call, so each channel needs its own instance, fed in sample order.
 */
#include "dsp/BuildingBlocks.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    float onePoleFromMilliseconds (float rate, float milliseconds) noexcept
    {
        // std::max with the bound first also turns a NaN time into the shortest one.
        const auto ms = std::max (0.01f, milliseconds);
        // The product is the time constant in samples: 10 ms at 44100 Hz gives 441, hence a
        // coefficient of about 0.00227.
        return 1.0f - std::exp (-1.0f / (ms * rate * 0.001f));
    }

    // Clamps to 0..1; a NaN lands at 0.
    float clampUnit (float v) noexcept
    {
        return v > 0.0f ? std::min (v, 1.0f) : 0.0f;
    }

    // ln cosh (v) for v >= 0, written so that it cannot overflow.
    double logCosh (double v) noexcept
    {
        constexpr double ln2 = 0.69314718055994530942;
        return v + std::log1p (std::exp (-2.0 * v)) - ln2;
    }
}

//==============================================================================
void AttackRelease::prepare (double sampleRate, float attackMs, float releaseMs) noexcept
{
    const auto rate = (float) sampleRate;
    attack = onePoleFromMilliseconds (rate, attackMs);
    release = onePoleFromMilliseconds (rate, releaseMs);
}

//==============================================================================
float autoSweepPosition (int mode, float manual, float sensitivity, float envelope, float lfo) noexcept
{
    if (mode == 1)
    {
        // The square root lifts quiet envelopes: sensitivity 0.5 gives a factor of 11, so an
        // envelope of 0.05 becomes 0.55, then 0.74 of the way from manual to 1.
        const auto a = clampUnit ((sensitivity * 40.0f * sensitivity + 1.0f) * envelope);
        return manual + std::sqrt (a) * (1.0f - manual);
    }

    if (mode == 2)
        return manual + (0.5f * lfo + 0.5f) * (1.0f - manual);

    return manual;
}

//==============================================================================
float AsymmetricTanhAdaa::process (float x) noexcept
{
    const auto k = negativeSlope;
    const auto in = (double) x;

    const auto antiderivative = in >= 0.0 ? logCosh (std::abs (in))
                                          : logCosh (std::abs (in * k)) / (k * k);

    const auto delta = in - previousInput;
    double out;

    // Nearly equal inputs would make the quotient 0 / 0 or mostly rounding error, so the curve
    // itself is evaluated at their midpoint instead.
    if (std::abs (delta) > 1.0e-5)
    {
        out = (antiderivative - previousAntiderivative) / delta;
    }
    else
    {
        const auto mid = (in + previousInput) * 0.5;
        out = mid >= 0.0 ? std::tanh (mid) : std::tanh (k * mid) / k;
    }

    previousInput = in;
    previousAntiderivative = antiderivative;
    return (float) out;
}

} // namespace zarnel
