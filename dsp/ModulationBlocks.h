#pragma once

#include <cmath>

namespace zarnel
{

/** Pieces shared by the LFO-driven effects (chorus, flanger, phaser, photocell modulator,
    tremolo). Plain value types, allocation-free, safe on the audio thread. */
namespace modulation
{

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 6.28318530717958647692;

/** Limits v to lo..hi; a NaN lands at lo. */
inline float clampOrLow (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

/** The one-pole coefficient 1 - exp (-1 / (seconds * sampleRate)). */
inline float onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

/** An effect LFO's cycle position: phase in [0, 1) moved on by `increment` (rate / sample
    rate) every sample. Kept in double precision so that slow rates at high sample rates
    still advance evenly. */
struct LfoPhase
{
    double phase = 0.0;
    double increment = 0.0;

    /** Returns the phase of this sample, then moves the phase on by one increment. */
    double next() noexcept
    {
        const double current = phase;
        phase += increment;
        phase -= std::floor (phase);
        return current;
    }
};

/** A first-order allpass stage: y = a x + s; s <- x - a y. */
struct AllpassStage
{
    float a = 0.0f;
    float s = 0.0f;

    float process (float x) noexcept
    {
        const float y = a * x + s;
        s = x - a * y;
        return y;
    }

    /** The coefficient that puts the stage's 90-degree point at frequencyHz, which is first
        limited to 1 Hz .. 0.49 of the sample rate: t = tan (pi f / rate), a = (t - 1) / (t + 1). */
    static float coefficientFor (double frequencyHz, double sampleRate) noexcept
    {
        const double top = 0.49 * sampleRate;
        const double f = frequencyHz > 1.0 ? (frequencyHz < top ? frequencyHz : top) : 1.0;
        const double t = std::tan (pi * f / sampleRate);
        return (float) ((t - 1.0) / (t + 1.0));
    }
};

/** Says yes on every second call, starting with the first: the pacing of the allpass
    coefficient updates. */
struct EverySecondSample
{
    int countdown = 0;

    bool due() noexcept
    {
        if (countdown-- > 0)
            return false;

        countdown = 1;
        return true;
    }
};

} // namespace modulation
} // namespace zarnel
