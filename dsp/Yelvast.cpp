/*
 * Shapes two channels in place with three parallel band-passes tuned to vowels, then mixes their
 * sum with the input. For each sample, process lets the shared control move the position and, when
 * it asks, calls retune, which interpolates the vowel table into coefficients and gains for both
 * channels. prepare sets the rate, then the parameters, then resets, since the later steps read
 * what the earlier ones stored.
 */
#include "dsp/Yelvast.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    // The vowels a, e, i, o, u at positions 0, 0.25, 0.5, 0.75 and 1: formant frequencies
    // and bandwidths in Hz, levels in dB.
    struct VowelRow
    {
        float frequency[3];
        float levelDb[3];
        float bandwidth[3];
    };

    // retune treats the five rows as four equal segments, so its factor 4 and index limit 3 depend
    // on the row count.
    constexpr VowelRow vowelTable[5] = {
        { { 600.0f, 1040.0f, 2250.0f }, { 0.0f,  -7.0f,  -9.0f }, { 60.0f, 70.0f, 110.0f } },
        { { 400.0f, 1620.0f, 2400.0f }, { 0.0f, -12.0f,  -9.0f }, { 40.0f, 80.0f, 100.0f } },
        { { 250.0f, 1750.0f, 2600.0f }, { 0.0f, -30.0f, -16.0f }, { 60.0f, 90.0f, 100.0f } },
        { { 400.0f,  750.0f, 2400.0f }, { 0.0f, -11.0f, -21.0f }, { 40.0f, 80.0f, 100.0f } },
        { { 350.0f,  600.0f, 2400.0f }, { 0.0f, -20.0f, -32.0f }, { 40.0f, 80.0f, 100.0f } },
    };
}

Yelvast::Yelvast() noexcept
{
    prepare (44100.0);
}

void Yelvast::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);
    control.prepare (sampleRate, 5.0f, 150.0f, 25.0f);
    setParams (Params {});
    reset();
}

void Yelvast::reset() noexcept
{
    for (auto& channel : formants)
        for (auto& f : channel)
            f.clear();

    control.reset (params.vowel);
    // Tuning here makes the coefficients and gains valid before the first sample.
    retune (params.vowel);
}

void Yelvast::setParams (Params newParams) noexcept
{
    const Params defaults;

    params = newParams;
    params.vowel = effect::clampOrDefault (newParams.vowel, 0.0f, 1.0f, defaults.vowel);
    params.mix = effect::clampOrDefault (newParams.mix, 0.0f, 1.0f, defaults.mix);
    params.rateHz = control.setRate (newParams.rateHz, defaults.rateHz, sampleRate);

    // The resonance is clamped where it is used; only a NaN is replaced here.
    if (std::isnan (params.resonance))
        params.resonance = defaults.resonance;
}

void Yelvast::retune (float position) noexcept
{
    const float v = std::clamp (position, 0.0f, 1.0f) * 4.0f;
    // The limit keeps i + 1 inside the table: position 1 gives v = 4, i = 3 and t = 1, which is
    // the last row.
    const int i = std::min ((int) v, 3);
    const float t = v - (float) i;

    const auto& lower = vowelTable[i];
    const auto& upper = vowelTable[i + 1];

    // From 2.6 times the table's bandwidths at resonance 0 down to 0.6 times at 1.
    const float bandwidthScale = 2.6f - 2.0f * std::clamp (params.resonance, 0.0f, 1.0f);

    for (int n = 0; n < numFormants; ++n)
    {
        // Interpolated as a ratio, so the glide is even in pitch: halfway from 600 to 400 Hz is
        // about 490 Hz, not 500.
        const float frequency = lower.frequency[n] * std::pow (upper.frequency[n] / lower.frequency[n], t);
        const float levelDb = lower.levelDb[n] + (upper.levelDb[n] - lower.levelDb[n]) * t;
        const float bandwidth = (lower.bandwidth[n] + (upper.bandwidth[n] - lower.bandwidth[n]) * t) * bandwidthScale;
        // At resonance 0.5 the first formant of a is 60 * 1.6 = 96 Hz wide, a Q of 6.25. The 10 Hz
        // floor bounds the divisor; the present table stays at 24 Hz or more.
        const float formantQuality = frequency / std::max (10.0f, bandwidth);

        formantFrequency[n] = (float) formants[0][n].setCutoff ((double) frequency, (double) formantQuality, sampleRate);
        formants[1][n].copyCoefficientsFrom (formants[0][n]);
        formantGain[n] = std::pow (10.0f, levelDb * 0.05f);
        formantQ[n] = formantQuality;
    }
}

void Yelvast::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    float* const channels[2] = { left, right };
    const float mix = params.mix;

    for (int i = 0; i < numSamples; ++i)
    {
        if (control.step (left[i], right[i], params.mode, params.vowel, params.sensitivity, 8))
            retune (control.smoothed);

        for (int ch = 0; ch < 2; ++ch)
        {
            // Kept because all three filters take the same dry sample and the mix needs it after
            // them.
            const float x = channels[ch][i];
            float wet = 0.0f;

            for (int n = 0; n < numFormants; ++n)
            {
                auto& f = formants[ch][n];
                float bandPass, lowPass;
                f.process (x, bandPass, lowPass);
                wet += formantGain[n] * f.k * bandPass;
            }

            // Scales the formant sum alone, so a mix of 0 still returns x.
            wet *= 2.2f;
            channels[ch][i] = x + (wet - x) * mix;
        }
    }
}

} // namespace zarnel
