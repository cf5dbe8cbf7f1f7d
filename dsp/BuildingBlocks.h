#pragma once

#include "dsp/FastTanh.h"
#include "dsp/LogFrequency.h"

namespace zarnel
{

/** The coefficient pair of an attack/release envelope follower.

    The owner keeps the envelope itself and follows a level x with
    env += (x - env) * c, using `attack` when x > env and `release` otherwise.
*/
struct AttackRelease
{
    float attack = 1.0f;   // one-pole coefficient used while the level rises
    float release = 1.0f;  // one-pole coefficient used while the level falls

    /** Sets both coefficients; times below 0.01 ms are taken as 0.01 ms. The sample rate
        must already be positive (owners replace 0 or less by 44100 themselves).
    */
    void prepare (double sampleRate, float attackMs, float releaseMs) noexcept;
};

/** The sweep position of a swept filter.

    mode 1 follows the envelope, mode 2 the LFO (a sine value -1..1), any other mode returns
    the manual position. In both swept modes the manual position is the bottom of the sweep
    and the sweep always reaches 1 at its top.
*/
float autoSweepPosition (int mode, float manual, float sensitivity, float envelope, float lfo) noexcept;

/** One channel of an asymmetric tanh soft clipper with first-order antiderivative
    anti-aliasing.

    The curve is tanh (u) for u >= 0 and tanh (k u) / k for u < 0, with k = negativeSlope:
    slope 1 at zero, saturating at +1 above and at -1 / k below. All arithmetic is done in
    double precision. The owner sets negativeSlope and calls clear() when it prepares or resets.
*/
struct AsymmetricTanhAdaa
{
    double negativeSlope = 1.0;
    double previousInput = 0.0;
    double previousAntiderivative = 0.0;

    float process (float x) noexcept;

    /** Clears the input history (F (0) = 0, so the two values stay consistent). */
    void clear() noexcept
    {
        previousInput = 0.0;
        previousAntiderivative = 0.0;
    }
};

/** One biquad section in transposed direct form II, coefficients normalised so that a0 = 1.
    A new section is the identity.
*/
struct BiquadSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    float process (float x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** The same over n samples, in place. */
    void process (float* samples, int n) noexcept
    {
        float s1 = z1, s2 = z2;

        for (int i = 0; i < n; ++i)
        {
            const auto x = samples[i];
            const auto y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            samples[i] = y;
        }

        z1 = s1;
        z2 = s2;
    }

    /** Clears the state and keeps the coefficients. */
    void clear() noexcept
    {
        z1 = 0.0f;
        z2 = 0.0f;
    }
};

/** tanh of a single-precision value by a rational approximation, within 4e-7 of the exact
    value everywhere and a few times cheaper than std::tanh; for the per-sample waveshapers. */
inline float fastTanh (float x) noexcept
{
    return tanhApproximation::evaluate (x);
}

} // namespace zarnel
