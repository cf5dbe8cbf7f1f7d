/*
 * Turns an LFO value and a smoothed depth into a gain for each sample, or into two opposed gains
 * for the low and high bands in shape 3. setParams feeds the LFO increment and the depth target;
 * process advances both once per stereo sample, so the channels differ only by a fixed phase
 * offset.
 */
#include "dsp/Tremolo.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

using modulation::clampOrLow;

namespace
{
    // Dividing by this peak lets the rounded square reach 0 and 1 exactly.
    const float squarePeak = std::tanh (5.0f);

    /** The LFO value 0..1 of a shape at a cycle position. */
    float modulator (int shape, double position) noexcept
    {
        if (shape == 1)
        {
            // The stereo offset can push the position past 1, so it is wrapped first. The triangle
            // is 0 at position 0, 0.5 at 0.25 and 1 at 0.5.
            const double p = position - std::floor (position);
            return (float) (0.5 + 0.5 * (1.0 - 4.0 * std::abs (p - 0.5)));
        }

        const auto s = (float) std::sin (modulation::twoPi * position);

        if (shape == 2)
            return 0.5f + 0.5f * std::tanh (5.0f * s) / squarePeak;

        return 0.5f + 0.5f * s;
    }
}

Tremolo::Tremolo() noexcept
{
    prepare (44100.0);
}

void Tremolo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const double splitHz = std::min (750.0, 0.49 * sampleRate);
    splitCoefficient = (float) (1.0 - std::exp (-modulation::twoPi * splitHz / sampleRate));
    depth.coefficient = modulation::onePoleCoefficient (0.02, sampleRate);

    // Has to precede reset, which copies the stored depth into the smoother; the other way round,
    // the depth would glide in from its old value.
    setParams (Params {});
    reset();
}

void Tremolo::reset() noexcept
{
    lfo.phase = 0.0;

    for (auto& split : splits)
        split = BandSplit {};

    depth.target = params.depth;
    depth.current = params.depth;
    // Marks the smoother as already started, so the next setParams glides instead of jumping.
    depth.initialised = true;
}

void Tremolo::setParams (Params newParams) noexcept
{
    params.shape = newParams.shape;
    params.rate = clampOrLow (newParams.rate, 0.05f, 30.0f);
    params.depth = clampOrLow (newParams.depth, 0.0f, 1.0f);
    params.stereo = clampOrLow (newParams.stereo, 0.0f, 1.0f);

    lfo.increment = (double) params.rate / sampleRate;
    depth.setTarget (params.depth);
}

void Tremolo::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const int shape = params.shape;
    // A full spread gives half a cycle: with a sine, the right channel is loudest when the left is
    // quietest.
    const double offset = 0.5 * params.stereo;
    const float k = splitCoefficient;
    float* io[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = lfo.next();
        const float d = depth.next();

        for (int c = 0; c < 2; ++c)
        {
            const float m = modulator (shape, phase + offset * c);
            const float x = io[c][i];

            if (shape == 3)
            {
                auto& split = splits[c];
                split.low1 += k * (x - split.low1);
                split.low2 += k * (split.low1 - split.low2);
                // Taken as the remainder, so both bands add up to the input exactly and depth 0
                // leaves the signal unchanged apart from rounding.
                const float high = x - split.low2;
                io[c][i] = (1.0f - d * m) * high + (1.0f - d * (1.0f - m)) * split.low2;
            }
            else
            {
                // At depth 0.6 the gain runs from 0.4 (m = 0) to 1 (m = 1).
                io[c][i] = x * (1.0f - d * (1.0f - m));
            }
        }
    }
}

} // namespace zarnel
