/*
 * Mixes the input with two pitch-shifted copies of its mono sum. setParams turns semitones into
 * shifter ratios and derives the gains, which process applies without smoothing, so a change takes
 * hold at the next sample processed.
 */
#include "dsp/Harmonizer.h"

#include "dsp/EffectHelpers.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

void Harmonizer::prepare (double sampleRate)
{
    shifterA.prepare (sampleRate, 60.0f);
    shifterB.prepare (sampleRate, 60.0f);
    shifterA.setWindowMs (40.0f);
    shifterB.setWindowMs (46.0f);
    shifterA.ratio = 2.0f;
    shifterB.ratio = 0.5f;

    voice2Level = 0.0f;
    dryGain = 1.0f;
    wetGain = 1.0f;
}

void Harmonizer::reset() noexcept
{
    shifterA.reset();
    shifterB.reset();
}

void Harmonizer::setParams (Params p) noexcept
{
    const Params defaults;
    const float detune = effect::clampOrDefault (p.detune, 0.0f, 100.0f, defaults.detune) * 0.01f;
    const float bend = effect::clampOrDefault (p.bend, -24.0f, 24.0f, defaults.bend);
    const float voice1 = effect::clampOrDefault (p.voice1, -24.0f, 24.0f, defaults.voice1);
    const float voice2 = effect::clampOrDefault (p.voice2, -24.0f, 24.0f, defaults.voice2);

    // Twelve semitones double the ratio. Bend and interval can add up to 48 semitones, a ratio of
    // 16, which the limit cuts to 4.
    shifterA.ratio = std::clamp (std::exp2 ((bend + voice1 + detune) / 12.0f), 0.25f, 4.0f);
    shifterB.ratio = std::clamp (std::exp2 ((bend + voice2 - detune) / 12.0f), 0.25f, 4.0f);

    voice2Level = effect::clampOrDefault (p.voice2Level, 0.0f, 1.0f, defaults.voice2Level);
    const float mix = effect::clampOrDefault (p.mix, 0.0f, 1.0f, defaults.mix);
    dryGain = std::min (2.0f * (1.0f - mix), 1.0f);
    // Uses the level just stored above. A mix of 0.25 gives dry 1 and wet 0.5; a full second voice
    // divides the wet gain by 1.7 to make room for itself.
    wetGain = std::min (2.0f * mix, 1.0f) / (1.0f + 0.7f * voice2Level);
}

void Harmonizer::process (float* left, float* right, int numSamples) noexcept
{
    const bool voice2 = voice2Level > 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = (left[i] + right[i]) * 0.5f;
        const float a = shifterA.process (m);
        const float b = voice2 ? shifterB.process (m) * voice2Level : 0.0f;

        left[i] = (0.85f * b + a) * wetGain + dryGain * left[i];
        right[i] = (0.55f * b + a) * wetGain + dryGain * right[i];
    }
}

} // namespace zarnel
