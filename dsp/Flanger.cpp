/*
 * Delays each channel by a sine-swept time and mixes the delayed signal with the input, feeding
 * part of it back into the line. setParams limits the settings and derives the LFO step from the
 * sample rate, which prepare must therefore set first. One LFO phase and one smoothed centre delay
 * per sample serve both channels.
 */
#include "dsp/Flanger.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

using modulation::clampOrLow;

Flanger::Flanger()
{
    prepare (44100.0);
}

void Flanger::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const int length = std::max (1, (int) (0.016 * sampleRate)) + 8;
    for (auto& line : lines)
        line.prepare (length);

    manual.coefficient = modulation::onePoleCoefficient (0.04, sampleRate);
    // Must come before reset, which copies the stored manual position into the smoother so that no
    // glide is left over.
    setParams (Params {});
    reset();
}

void Flanger::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    lfo.phase = 0.0;
    manual.target = params.manual;
    manual.current = params.manual;
    manual.initialised = true;
}

void Flanger::setParams (Params newParams) noexcept
{
    params.rate = clampOrLow (newParams.rate, 0.01f, 20.0f);
    params.depth = clampOrLow (newParams.depth, 0.0f, 1.0f);
    params.feedback = clampOrLow (newParams.feedback, -0.95f, 0.95f);
    params.manual = clampOrLow (newParams.manual, 0.0f, 1.0f);
    params.mix = clampOrLow (newParams.mix, 0.0f, 1.0f);

    lfo.increment = (double) params.rate / sampleRate;
    manual.setTarget (params.manual);
}

void Flanger::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const double sweep = (double) params.depth * 0.92;
    const float feedback = params.feedback;
    const float mix = params.mix;
    const auto longest = (float) (lines[0].getMask() - 4);

    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = lfo.next();
        // Equal steps of manual multiply the delay equally: 0 gives 0.3 ms, 0.5 gives 1.34 ms and
        // 1 gives 6 ms.
        const double centreMs = 0.3 * std::pow (20.0, (double) manual.next());
        const double centreSamples = sampleRate * centreMs * 0.001;

        for (int c = 0; c < 2; ++c)
        {
            auto& line = lines[c];
            const float x = channels[c][i];

            const double s = std::sin (modulation::twoPi * (phase + 0.25 * c));
            // At full manual and depth the delay peaks at 6 * 1.92 = 11.52 ms, within the 16 ms
            // line. The sweep factor of 0.92 keeps the product above zero.
            const auto delay = std::clamp ((float) ((1.0 + s * sweep) * centreSamples), 1.0f, longest);

            // Read before writing: delay 0 is the previous sample.
            const float y = line.readCubic (delay);
            line.write (x + y * feedback);

            channels[c][i] = x * (1.0f - mix) + y * mix;
        }
    }
}

} // namespace zarnel
