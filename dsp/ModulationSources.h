#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace zarnel
{

/** A modulation LFO ("LFO 1", "LFO 2"), driven in steps of whole samples.

    Shapes: 0 sine, 1 triangle, 2 saw, 3 square, 4 sample-and-hold; any other shape gives 0.
    Values lie in -1..1. The sample-and-hold value changes once per cycle, when the phase wraps.
*/
class Lfo
{
public:
    /** Stores the sample rate (0 or less counts as 44100) and restarts the cycle: phase 0 and
        a held value of 0. The random generator keeps its state. */
    void prepare (double sampleRate) noexcept;

    /** Sets the shape (stored as it comes) and the rate, limited to 0..100 Hz. */
    void setParams (int newShape, float newRateHz) noexcept;

    /** Returns the value at the current phase, then moves the phase on by numSamples
        (a count of 0 or less leaves it where it is). */
    float advance (int numSamples) noexcept;

    /** Moves the phase on exactly as advance does, without working out the value: for an LFO
        that no modulation slot listens to, so it stays where it would have been. */
    void skip (int numSamples) noexcept;

    /** Restarts the cycle as prepare does, keeping the rate and the settings. */
    void reset() noexcept;

private:
    double sampleRate = 44100.0;
    int shape = 0;
    float rateHz = 1.0f;
    float phase = 0.0f;
    float heldValue = 0.0f;
    std::uint32_t randomState = 0x9E3779B9u;
};

/** The envelope follower of the "Envelope" modulation source: a peak follower with separate
    attack and release times whose output is limited to 1. */
class EnvelopeFollower
{
public:
    /** Stores the sample rate (0 or less counts as 44100), sets the gain of sensitivity 0.5,
        a 10 ms attack and a 150 ms release, and clears the envelope. */
    void prepare (double sampleRate) noexcept;

    /** sensitivity 0..1 maps to 0..+36 dB of input gain; the attack is at least 0.5 ms and the
        release at least 1 ms. */
    void setParams (float sensitivity, float attackMs, float releaseMs) noexcept;

    /** Takes one input sample and returns the envelope, 0 to 1. A NaN sample counts as
        silence. */
    float process (float x) noexcept;

    /** Clears the envelope, keeping the settings. */
    void reset() noexcept;

private:
    double sampleRate = 44100.0;
    float gain = 1.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float envelope = 0.0f;

    // The settings the coefficients were worked out for (NaN: none yet); prepare clears them,
    // so a new rate always designs afresh.
    std::array<float, 3> designedFor { std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::quiet_NaN() };
};

} // namespace zarnel
