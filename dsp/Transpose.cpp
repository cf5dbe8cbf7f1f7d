/*
 * Sums the input to mono, shifts it, low-passes the shifted part and blends it with the unshifted
 * sum. prepare has to run before process and resets what setParams derives, so parameters are set
 * after it. New values apply from the next sample without a glide.
 */
#include "dsp/Transpose.h"

#include "dsp/EffectHelpers.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

void Transpose::prepare (double newSampleRate)
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    shifter.prepare (sampleRate, 60.0f);
    shifter.setWindowMs (42.0f);
    shifter.ratio = std::exp2 (-2.0f / 12.0f);

    dryGain = 0.0f;
    wetGain = 1.0f;
    outputGain = 1.0f;
    setTone (0.5f);

    reset();
}

void Transpose::reset() noexcept
{
    shifter.reset();
    toneState = 0.0f;
}

void Transpose::setTone (float tone) noexcept
{
    // Tone 0.5 gives 800 x 3.87, about 3098 Hz.
    const double fc = std::min (0.45 * sampleRate, 800.0 * std::pow (15.0, (double) tone));
    toneCoefficient = effect::lowPassCoefficient (std::max (fc, 1.0), sampleRate);
}

void Transpose::setParams (Params p) noexcept
{
    const Params defaults;
    // Halves round away from zero: -2.5 becomes -3.
    const float shift = std::round (effect::clampOrDefault (p.shift, -24.0f, 24.0f, defaults.shift));
    shifter.ratio = std::clamp (std::exp2 (shift / 12.0f), 0.25f, 4.0f);

    const float mix = effect::clampOrDefault (p.mix, 0.0f, 1.0f, defaults.mix);
    wetGain = mix;
    dryGain = 1.0f - mix;

    outputGain = std::pow (10.0f, effect::clampOrDefault (p.level, -12.0f, 12.0f, defaults.level) * 0.05f);
    setTone (effect::clampOrDefault (p.tone, 0.0f, 1.0f, defaults.tone));
}

void Transpose::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float m = (left[i] + right[i]) * 0.5f;
        const float y = shifter.process (m);
        toneState += toneCoefficient * (y - toneState);

        // Only the shifted part passes the tone filter; the dry part keeps its full band.
        const float out = (m * dryGain + toneState * wetGain) * outputGain;
        left[i] = out;
        right[i] = out;
    }
}

int Transpose::latencySamples (double sampleRate, float semitones) noexcept
{
    if (sampleRate <= 0.0)
        sampleRate = 44100.0;

    // An infinite shift counts as 0 here, not as the nearest limit.
    if (! std::isfinite (semitones))
        semitones = 0.0f;

    const double st = std::round (std::clamp ((double) semitones, -24.0, 24.0));
    const double ratio = std::pow (2.0, st / 12.0);
    // Has to match the 42 ms window set in prepare, or the reported latency drifts from the real
    // one. At 48000 Hz and -12 semitones the sum is 504 + 384 + 4 = 892 samples.
    const double window = 0.042 * sampleRate;
    return (int) std::round (std::abs (1.0 - ratio) * 0.5 * window + 0.016 * sampleRate * 0.5 + 4.0);
}

} // namespace zarnel
