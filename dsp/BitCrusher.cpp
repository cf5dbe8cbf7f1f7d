/*
 * Crushes stereo audio by sampling it at intervals, rounding what it catches and low-passing the
 * resulting steps. setParams turns the controls into a phase increment, a rounding scale and
 * filter coefficients; process then uses them for each sample pair. One phase counter decides when
 * both channels capture, so they stay in step. The filters run on every sample, including those
 * where the held value is unchanged.
 */
#include "dsp/BitCrusher.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    float clampField (float value, float low, float high, float fallback) noexcept
    {
        // Tested first because std::clamp would pass a NaN straight through.
        if (std::isnan (value))
            return fallback;

        return std::clamp (value, low, high);
    }

    /** Rounds half away from zero, then back to the quantisation grid. */
    float quantise (float x, float scale) noexcept
    {
        // With 3 bits the scale is 4, so 0.3 becomes 1.2, rounds to 1 and returns as 0.25.
        return std::round (scale * x) / scale;
    }
}

Pexlor::Pexlor() noexcept
{
    prepare (44100.0);
}

void Pexlor::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Uses the sample rate just stored, to limit the hold rate and cut-off.
    setParams (Params {});
    reset();
}

void Pexlor::reset() noexcept
{
    for (auto& f : filters)
    {
        f.ic1eq = 0.0f;
        f.ic2eq = 0.0f;
    }

    held[0] = 0.0f;
    held[1] = 0.0f;
    // A full phase makes the very next sample trigger a capture.
    phase = 1.0f;
}

void Pexlor::setParams (Params p) noexcept
{
    const Params defaults;

    const double rate = (double) clampField (p.rate, 50.0f, (float) sampleRate, defaults.rate);
    increment = (float) (std::clamp (rate, 50.0, sampleRate) / sampleRate);

    const float bits = clampField (p.bits, 1.0f, 16.0f, defaults.bits);
    scale = std::exp2 (bits - 1.0f);

    const float tone = clampField (p.tone, 0.0f, 1.0f, defaults.tone);
    // Exponential sweep: a tone of 0.7 gives about 6.5 kHz.
    const double cutoff = std::clamp (600.0 * std::pow (30.0, (double) tone), 10.0, 0.45 * sampleRate);
    const double g = std::tan (3.14159265358979323846 * cutoff / sampleRate);
    const double k = 1.0 / 1.1;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;

    for (auto& f : filters)
    {
        f.k = (float) k;
        f.a1 = (float) a1;
        f.a2 = (float) a2;
        f.a3 = (float) a3;
    }

    mix = clampField (p.mix, 0.0f, 1.0f, defaults.mix);
}

void Pexlor::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        phase += increment;

        if (phase >= 1.0f)
        {
            // Keeps the fraction, so hold lengths average out to the requested rate even when it
            // does not divide the sample rate.
            phase -= std::floor (phase);
            held[0] = quantise (inL, scale);
            held[1] = quantise (inR, scale);
        }

        const float lpL = filters[0].process (held[0]);
        const float lpR = filters[1].process (held[1]);

        left[i] = inL + mix * (lpL - inL);
        right[i] = inR + mix * (lpR - inR);
    }
}

} // namespace zarnel
