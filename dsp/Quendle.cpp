/*
 * Fades notes in by restarting a gain ramp whenever a fast envelope jumps ahead of a slow one.
 * prepare sets the rate before setParams, which derives the ramp step from it.
 */
#include "dsp/Quendle.h"

#include "dsp/EffectHelpers.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

using effect::clampOrDefault;

Quendle::Quendle() noexcept
{
    prepare (44100.0);
}

void Quendle::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    fastCoefficients.prepare (sampleRate, 0.3f, 25.0f);
    slowCoefficients.prepare (sampleRate, 40.0f, 400.0f);
    holdLength = (int) (sampleRate * 0.08);

    setParams (Params {});
    reset();
}

void Quendle::reset() noexcept
{
    ramp = 1.0f;
    fast = 0.0f;
    slow = 0.0f;
}

void Quendle::setParams (Params p) noexcept
{
    const Params defaults;

    // Decibels to amplitude: -42 dB gives about 0.0079.
    threshold = std::pow (10.0f, clampOrDefault (p.thresholdDb, -80.0f, 0.0f, defaults.thresholdDb) * 0.05f);
    // A 400 ms rise at 48 kHz takes 19200 steps.
    increment = 1.0f / ((float) sampleRate * clampOrDefault (p.riseMs, 10.0f, 5000.0f, defaults.riseMs) * 0.001f);
}

void Quendle::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = std::abs ((left[i] + right[i]) * 0.5f);

        // The followers read the input before the gain and keep running during the hold, so the
        // swell itself cannot trigger an onset.
        fast += (x - fast) * (x > fast ? fastCoefficients.attack : fastCoefficients.release);
        slow += (x - slow) * (x > slow ? slowCoefficients.attack : slowCoefficients.release);

        if (holdCountdown > 0)
        {
            --holdCountdown;
        }
        else if (fast > threshold && fast > 2.0f * slow + 0.5f * threshold)
        {
            ramp = 0.0f;
            holdCountdown = holdLength;
        }

        ramp = std::min (1.0f, ramp + increment);
        const auto g = ramp * ramp * (3.0f - 2.0f * ramp);

        left[i] *= g;
        right[i] *= g;
    }
}

} // namespace zarnel
