#include "dsp/ModulationSources.h"

#include <cmath>

namespace zarnel
{

namespace
{
    constexpr float twoPi = 6.283185307179586f;

    /** Pole of a one-pole follower with a time constant in milliseconds. */
    float poleForMs (float ms, double sampleRate) noexcept
    {
        return (float) std::exp (-1.0 / ((double) ms * sampleRate * 0.001));
    }
}

//==============================================================================
void Lfo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    phase = 0.0f;
    heldValue = 0.0f;
}

void Lfo::reset() noexcept
{
    phase = 0.0f;
    heldValue = 0.0f;
}

void Lfo::setParams (int newShape, float newRateHz) noexcept
{
    shape = newShape;
    // Written so that a NaN rate stops the LFO instead of spoiling the phase.
    rateHz = newRateHz > 0.0f ? (newRateHz < 100.0f ? newRateHz : 100.0f) : 0.0f;
}

float Lfo::advance (int numSamples) noexcept
{
    const float p = phase;
    float value = 0.0f;

    switch (shape)
    {
        case 0:  value = std::sin (twoPi * p); break;
        case 1:  value = 1.0f - 4.0f * std::abs (p - 0.5f); break;
        case 2:  value = 2.0f * p - 1.0f; break;
        case 3:  value = p < 0.5f ? 1.0f : -1.0f; break;
        case 4:  value = heldValue; break;
        default: break;
    }

    skip (numSamples);
    return value;
}

void Lfo::skip (int numSamples) noexcept
{
    if (numSamples > 0)
    {
        phase += (float) ((double) numSamples * (double) rateHz / sampleRate);

        if (phase >= 1.0f)
        {
            phase -= std::floor (phase);
            randomState = randomState * 1664525u + 1013904223u;
            heldValue = (float) (randomState >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f;
        }
    }
}

//==============================================================================
void EnvelopeFollower::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    gain = (float) std::pow (10.0, 0.9);
    attackCoef = poleForMs (10.0f, sampleRate);
    releaseCoef = poleForMs (150.0f, sampleRate);
    envelope = 0.0f;
    designedFor.fill (std::numeric_limits<float>::quiet_NaN());
}

void EnvelopeFollower::reset() noexcept
{
    envelope = 0.0f;
}

void EnvelopeFollower::setParams (float sensitivity, float attackMs, float releaseMs) noexcept
{
    // Called every block: the gain and poles are worked out again only when a setting moved.
    // A NaN never compares equal, so NaN settings always take the path below.
    const std::array<float, 3> settings { sensitivity, attackMs, releaseMs };

    if (settings == designedFor)
        return;

    designedFor = settings;

    // The comparisons are written so that NaN settings fall back to the lower limits.
    const float s = sensitivity > 0.0f ? (sensitivity < 1.0f ? sensitivity : 1.0f) : 0.0f;
    gain = (float) std::pow (10.0, (double) s * 36.0 / 20.0);
    attackCoef = poleForMs (attackMs > 0.5f ? attackMs : 0.5f, sampleRate);
    releaseCoef = poleForMs (releaseMs > 1.0f ? releaseMs : 1.0f, sampleRate);
}

float EnvelopeFollower::process (float x) noexcept
{
    float v = std::abs (x) * gain;

    // A NaN would otherwise stay in the envelope for good; an infinite level saturates.
    if (! (v < 1.0e30f))
        v = v > 0.0f ? 1.0e30f : 0.0f;

    const float c = v > envelope ? attackCoef : releaseCoef;
    const float next = (1.0f - c) * v + c * envelope;
    envelope = next < 1.0f ? next : 1.0f;
    return envelope;
}

} // namespace zarnel
