/*
 * Follows the louder channel's peak, converts it to dB, smooths the resulting reduction and
 * applies one gain to both channels. Two followers run in series: the detector acts on the linear
 * level with fixed times, the second on the reduction in dB with the times from the record.
 * setParams needs the sample rate that prepare stores, and it leaves the envelope and the
 * reduction as they are.
 */
#include "dsp/Compressor.h"

#include "dsp/EffectHelpers.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

using effect::clampOrDefault;
using effect::coefficientFromMilliseconds;

Compressor::Compressor() noexcept
{
    prepare (44100.0);
}

void Compressor::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    detector.prepare (sampleRate, 0.5f, 60.0f);
    makeUp.coefficient = coefficientFromMilliseconds (sampleRate, 15.0f);

    // The defaults are taken at once, and the first setParams afterwards jumps again.
    makeUp.initialised = false;
    setParams (Params {});
    reset();
}

void Compressor::reset() noexcept
{
    envelope = 0.0f;
    smoothedReductionDb = 0.0f;
    makeUp.initialised = false;
}

void Compressor::setParams (Params p) noexcept
{
    const Params defaults;
    const auto s = clampOrDefault (p.sustain, 0.0f, 1.0f, defaults.sustain);
    thresholdDb = -8.0f - 34.0f * s;
    ratio = 1.5f + 10.5f * s;

    attackCoefficient = coefficientFromMilliseconds (sampleRate, clampOrDefault (p.attackMs, 0.1f, 200.0f, defaults.attackMs));
    releaseCoefficient = coefficientFromMilliseconds (sampleRate, clampOrDefault (p.releaseMs, 5.0f, 3000.0f, defaults.releaseMs));

    const auto levelDb = effect::finiteOr (p.levelDb, defaults.levelDb);
    // Sustain 0.5 gives threshold -25 dB and ratio 6.75: a -10 dB level is 15 dB over and loses
    // 12.8 dB, which the make-up returns as a gain of about 4.35 at levelDb 0.
    const auto givenBackDb = (1.0f - 1.0f / ratio) * std::max (-10.0f - thresholdDb, 0.0f);
    makeUp.setTarget (std::pow (10.0f, (givenBackDb + levelDb) * 0.05f));

    blend = clampOrDefault (p.blend, 0.0f, 1.0f, defaults.blend);
}

float Compressor::staticReductionDb (float overDb, float ratio, float kneeDb) noexcept
{
    const auto c = 1.0f - 1.0f / ratio;
    const auto h = kneeDb * 0.5f;

    if (overDb > h)
        return overDb * c;

    // The parabola meets both neighbours: 0 at -h and h * c at +h. With kneeDb = 0 this branch is
    // never taken, so the division cannot hit 0.
    if (overDb > -h)
        return (overDb + h) * (overDb + h) * c / (2.0f * kneeDb);

    return 0.0f;
}

void Compressor::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto peak = std::max (std::abs (left[i]), std::abs (right[i]));
        envelope += (peak - envelope) * (peak > envelope ? detector.attack : detector.release);

        // The floor turns silence into -180 dB rather than an infinite logarithm.
        const auto over = 20.0f * std::log10 (std::max (1.0e-9f, envelope)) - thresholdDb;
        const auto target = staticReductionDb (over, ratio, kneeDb);

        smoothedReductionDb += (target - smoothedReductionDb)
                             * (target > smoothedReductionDb ? attackCoefficient : releaseCoefficient);

        const auto gain = std::pow (10.0f, -smoothedReductionDb * 0.05f);
        const auto m = makeUp.next();
        // The make-up acts on the compressed share only, so blend 0 gives a gain of 1.
        const auto g = blend * gain * m + (1.0f - blend);

        left[i] *= g;
        right[i] *= g;
    }
}

} // namespace zarnel
