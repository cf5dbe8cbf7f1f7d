/*
 * Adds two moving echoes per channel to the dry signal. prepare sizes the lines and then calls
 * setParams and reset, in that order, because setParams divides by the sample rate and reset
 * copies the stored depth. For every sample the LFO and the depth advance once, and both channels
 * share those values.
 */
#include "dsp/Chorus.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

using modulation::clampOrLow;

Chorus::Chorus()
{
    prepare (44100.0);
}

void Chorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // Voice 2 reaches furthest, 15 + 0.7 * 5.5 = 18.85 ms, well inside the 45 ms; at 44100 Hz the
    // length is 1984 + 8 samples.
    const int length = std::max (1, (int) (0.045 * sampleRate)) + 8;
    for (auto& line : lines)
        line.prepare (length);

    depth.coefficient = modulation::onePoleCoefficient (0.03, sampleRate);
    setParams (Params {});
    reset();
}

void Chorus::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    lfo.phase = 0.0;
    depth.target = params.depth;
    depth.current = params.depth;
    depth.initialised = true;
}

void Chorus::setParams (Params newParams) noexcept
{
    params.rate = clampOrLow (newParams.rate, 0.01f, 20.0f);
    params.depth = clampOrLow (newParams.depth, 0.0f, 1.0f);
    params.mix = clampOrLow (newParams.mix, 0.0f, 1.0f);
    params.width = clampOrLow (newParams.width, 0.0f, 1.0f);

    lfo.increment = (double) params.rate / sampleRate;
    depth.setTarget (params.depth);
}

void Chorus::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    const auto baseDelay1 = (float) (0.009 * sampleRate);
    const auto baseDelay2 = (float) (0.015 * sampleRate);
    const auto swingScale = (float) (0.0055 * sampleRate);
    const float wetGain = 0.6f * params.mix;
    // Full mix gives each voice a gain of 0.6 and scales the whole sum by 1 / 1.5.
    const float normalise = 1.0f / (1.0f + 0.5f * params.mix);
    const double halfWidth = 0.5 * params.width;
    const auto longest = (float) (lines[0].getMask() - 4);

    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = lfo.next();
        const float swing1 = depth.next() * swingScale;
        const float swing2 = 0.7f * swing1;

        for (int c = 0; c < 2; ++c)
        {
            auto& line = lines[c];
            const float x = channels[c][i];
            line.write (x);

            // Width 1 offsets the right channel by half a cycle, which inverts its sine; the 0.37
            // cycles added for voice 2 keep the two voices from moving together.
            const double psi = phase + c * halfWidth;
            const float d1 = baseDelay1 + swing1 * (float) std::sin (modulation::twoPi * psi);
            const float d2 = baseDelay2 + swing2 * (float) std::sin (modulation::twoPi * (psi + 0.37));
            const float voice1 = line.readCubic (std::clamp (d1, 1.0f, longest));
            const float voice2 = line.readCubic (std::clamp (d2, 1.0f, longest));

            channels[c][i] = (x + (voice1 + voice2) * wetGain) * normalise;
        }
    }
}

} // namespace zarnel
