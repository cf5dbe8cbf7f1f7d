/*
 * Filters two channels in place with a resonant filter whose cut-off is swept. For each sample,
 * process passes both inputs to the shared control, which decides when retune must turn its
 * smoothed position into new coefficients; both channels are then filtered with them. prepare must
 * set the rate before the parameters, and the parameters before reset, which starts the sweep from
 * them.
 */
#include "dsp/Wah.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

Wah::Wah() noexcept
{
    prepare (44100.0);
}

void Wah::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);
    control.prepare (sampleRate, 4.0f, 120.0f, 15.0f);
    setParams (Params {});
    reset();
}

void Wah::reset() noexcept
{
    for (auto& f : filters)
        f.clear();

    control.reset (params.position);
}

void Wah::setParams (Params newParams) noexcept
{
    const Params defaults;

    params = newParams;
    params.position = effect::clampOrDefault (newParams.position, 0.0f, 1.0f, defaults.position);
    params.resonance = effect::clampOrDefault (newParams.resonance, 0.0f, 1.0f, defaults.resonance);
    params.rateHz = control.setRate (newParams.rateHz, defaults.rateHz, sampleRate);

    q = 2.0f + 9.0f * params.resonance;
}

void Wah::retune() noexcept
{
    // 380 Hz to 2300 Hz on a logarithmic scale.
    const auto p = std::clamp (control.smoothed, 0.0f, 1.0f);
    // The factor is 2300 / 380, so equal pedal steps are equal frequency ratios: p = 0.5 gives
    // about 935 Hz.
    const auto fc = (double) minFrequencyHz * std::pow (6.0526314, (double) p);

    cutoffHz = (float) filters[0].setCutoff (fc, (double) q, sampleRate);
    filters[1].copyCoefficientsFrom (filters[0]);
}

void Wah::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const float lowPassShare = 0.6f / std::sqrt (q);
    float* const channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // The control reads both inputs before the loop below overwrites them, so it follows the
        // dry signal.
        if (control.step (left[i], right[i], params.mode, params.position, params.sensitivity, 4))
            retune();

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& f = filters[ch];
            float bandPass, lowPass;
            f.process (channels[ch][i], bandPass, lowPass);
            channels[ch][i] = 2.0f * f.k * bandPass + lowPassShare * lowPass;
        }
    }
}

} // namespace zarnel
