#include "dsp/ModulationSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::EnvelopeFollower;
using zarnel::Lfo;

/** The sample-and-hold values of successive wraps, from the generator's starting state. */
std::vector<float> heldValues (int count)
{
    std::vector<float> values;
    std::uint64_t state = 0x9E3779B9u;

    for (int i = 0; i < count; ++i)
    {
        state = (state * 1664525u + 1013904223u) % 4294967296u;
        values.push_back ((float) ((double) (state >> 8) / 16777216.0 * 2.0 - 1.0));
    }

    return values;
}

Lfo makeLfo (double rate, int shape, float hz)
{
    Lfo lfo;
    lfo.prepare (rate);
    lfo.setParams (shape, hz);
    return lfo;
}

TEST (Lfo, ShapesAtQuarterPhases)
{
    // 1 Hz at 48 kHz: steps of 12000 samples move the phase by exactly a quarter.
    const struct { int shape; float values[5]; } cases[] = {
        { 0, { 0.0f, 1.0f, 0.0f, -1.0f, 0.0f } },
        { 1, { -1.0f, 0.0f, 1.0f, 0.0f, -1.0f } },
        { 2, { -1.0f, -0.5f, 0.0f, 0.5f, -1.0f } },
        { 3, { 1.0f, 1.0f, -1.0f, -1.0f, 1.0f } },
        { 5, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { -1, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        auto lfo = makeLfo (48000.0, c.shape, 1.0f);

        for (int q = 0; q < 5; ++q)
            EXPECT_NEAR (lfo.advance (12000), c.values[q], 1.0e-6f) << c.shape << " " << q;
    }
}

TEST (Lfo, ValueOfAStepIsTheValueAtItsStart)
{
    // Saw at 100 Hz, 48 kHz, steps of 32 samples: the phase grows by 1/15 per step.
    auto lfo = makeLfo (48000.0, 2, 100.0f);
    double phase = 0.0;

    for (int step = 0; step < 40; ++step)
    {
        EXPECT_NEAR (lfo.advance (32), 2.0 * phase - 1.0, 1.0e-4) << step;
        phase += 32.0 * 100.0 / 48000.0;
        phase -= std::floor (phase + 1.0e-9);
    }
}

TEST (Lfo, RateIsLimitedAndPrepareTakesTheDefaultRate)
{
    // After one step the saw shows the phase that the step reached.
    const struct { double sampleRate; float hz; int step; float expected; } cases[] = {
        { 48000.0, 250.0f, 120, -0.5f },              // acts as 100 Hz: phase 0.25
        { 48000.0, 100.0f, 120, -0.5f },
        { 48000.0, 0.0f, 5000, -1.0f },               // frozen
        { 48000.0, -3.0f, 5000, -1.0f },
        { 48000.0, std::numeric_limits<float>::quiet_NaN(), 5000, -1.0f },
        { 0.0, 1.0f, 11025, -0.5f },                  // 44100: phase 0.25
        { -1.0, 1.0f, 11025, -0.5f },
        { 48000.0, 1.0f, 11025, 2.0f * 11025.0f / 48000.0f - 1.0f },
    };

    for (auto c : cases)
    {
        auto lfo = makeLfo (c.sampleRate, 2, c.hz);
        EXPECT_EQ (lfo.advance (c.step), -1.0f);
        EXPECT_NEAR (lfo.advance (c.step), c.expected, 1.0e-6f) << c.sampleRate << " " << c.hz;
    }
}

TEST (Lfo, SampleAndHoldDrawsOneValuePerWrap)
{
    const auto expected = heldValues (4);

    // 0 until the first wrap, then one new value per cycle.
    auto lfo = makeLfo (48000.0, 4, 10.0f); // 4800 samples per cycle
    EXPECT_EQ (lfo.advance (2400), 0.0f);
    EXPECT_EQ (lfo.advance (2400), 0.0f);   // phase reaches 1 here and wraps
    EXPECT_FLOAT_EQ (lfo.advance (2400), expected[0]);
    EXPECT_FLOAT_EQ (lfo.advance (2400), expected[0]);
    EXPECT_FLOAT_EQ (lfo.advance (2400), expected[1]);

    // A step longer than a cycle wraps by the fractional part and draws a single value.
    auto longStep = makeLfo (48000.0, 4, 10.0f);
    longStep.advance (12000); // 2.5 cycles
    EXPECT_FLOAT_EQ (longStep.advance (0), expected[0]);

    auto saw = makeLfo (48000.0, 2, 10.0f);
    saw.advance (12000);
    EXPECT_NEAR (saw.advance (0), 0.0f, 1.0e-6f); // phase 0.5

    // prepare restarts the cycle and the held value but not the generator.
    lfo.prepare (48000.0);
    EXPECT_EQ (lfo.advance (4800), 0.0f);
    EXPECT_FLOAT_EQ (lfo.advance (1), expected[2]);

    // Every generated value lies in -1..1.
    for (auto v : heldValues (2000))
    {
        EXPECT_GE (v, -1.0f);
        EXPECT_LT (v, 1.0f);
    }
}

//==============================================================================
/** Envelope after n samples of a constant input, computed from the time constants. */
double envelopeAfter (double level, double timeMs, double rate, int n)
{
    return level * (1.0 - std::exp (-n / (timeMs * 0.001 * rate)));
}

TEST (Lfo, SkippedStepsMoveThePhaseAsAdvancedOnesDo)
{
    // Every shape, sample-and-hold included (its value changes at each wrap): an LFO whose
    // value nobody read for a while is where one that was read all along is.
    for (int shape = 0; shape <= 4; ++shape)
    {
        SCOPED_TRACE (shape);
        Lfo read = makeLfo (48000.0, shape, 13.0f);
        Lfo skipped = makeLfo (48000.0, shape, 13.0f);

        for (int step = 0; step < 600; ++step)
        {
            const int m = step % 7 == 0 ? 17 : 32;
            const float value = read.advance (m);

            if (step < 300 || step % 3 == 0)
                skipped.skip (m);
            else
                ASSERT_EQ (skipped.advance (m), value) << "step " << step;
        }
    }
}

TEST (EnvelopeFollower, AttackAndReleaseFollowTheirTimeConstants)
{
    const struct { double rate; float sensitivity, attackMs, releaseMs, usedAttack, usedRelease; } cases[] = {
        { 48000.0, 0.0f, 10.0f, 150.0f, 10.0f, 150.0f },
        { 44100.0, 0.0f, 2.0f, 40.0f, 2.0f, 40.0f },
        { 96000.0, 0.0f, 0.1f, 0.0f, 0.5f, 1.0f },      // attack at least 0.5 ms, release at least 1 ms
        { 0.0, 0.0f, -4.0f, 500.0f, 0.5f, 500.0f },     // rate 0 acts as 44100
    };

    for (auto c : cases)
    {
        const double rate = c.rate > 0.0 ? c.rate : 44100.0;
        EnvelopeFollower follower;
        follower.prepare (c.rate);
        follower.setParams (c.sensitivity, c.attackMs, c.releaseMs);

        const double level = 0.4;
        const int rise = (int) (rate * c.usedAttack * 0.002); // two time constants
        float e = 0.0f;

        for (int n = 1; n <= rise; ++n)
        {
            e = follower.process (n % 2 == 0 ? (float) level : (float) -level);

            if (n == 1 || n == rise)
                EXPECT_NEAR (e, envelopeAfter (level, c.usedAttack, rate, n), 1.0e-4) << c.rate << " " << n;
        }

        const int fall = (int) (rate * c.usedRelease * 0.001);

        for (int n = 1; n <= fall; ++n)
            e = follower.process (0.0f);

        const double peak = envelopeAfter (level, c.usedAttack, rate, rise);
        EXPECT_NEAR (e, peak * std::exp (-fall / (c.usedRelease * 0.001 * rate)), 1.0e-4) << c.rate;
    }
}

TEST (EnvelopeFollower, SensitivitySetsTheGainAndTheEnvelopeNeverExceedsOne)
{
    // The first sample of a constant input gives (1 - attack pole) * level * gain.
    const double rate = 48000.0;
    const double firstShare = 1.0 - std::exp (-1.0 / (5.0 * 0.001 * rate));
    const struct { float sensitivity; double gainDb; } cases[] = {
        { 0.0f, 0.0 }, { 0.5f, 18.0 }, { 1.0f, 36.0 }, { 2.0f, 36.0 }, { -1.0f, 0.0 },
        { std::numeric_limits<float>::quiet_NaN(), 0.0 },
    };

    for (auto c : cases)
    {
        EnvelopeFollower follower;
        follower.prepare (rate);
        follower.setParams (c.sensitivity, 5.0f, 100.0f);
        const double gain = std::pow (10.0, c.gainDb / 20.0);
        EXPECT_NEAR (follower.process (0.001f), 0.001 * gain * firstShare, 1.0e-7) << c.sensitivity;

        // Full scale with up to +36 dB: the envelope reaches 1 and stays there.
        float e = 0.0f, highest = 0.0f;

        for (int n = 0; n < 20000; ++n)
        {
            e = follower.process (n % 3 == 0 ? -1.0f : 1.0f);
            highest = std::max (highest, e);
        }

        EXPECT_LE (highest, 1.0f) << c.sensitivity;
        EXPECT_NEAR (e, 1.0f, 1.0e-5f) << c.sensitivity;

        if (c.gainDb > 0.0)
            EXPECT_EQ (e, 1.0f) << c.sensitivity;
    }
}

TEST (EnvelopeFollower, PrepareSetsSensitivityHalfTenAndHundredFiftyMs)
{
    const double rate = 48000.0;
    EnvelopeFollower follower;
    follower.prepare (rate);

    const double gain = std::pow (10.0, 0.9);
    const int rise = 480; // 10 ms
    float e = 0.0f;

    for (int n = 0; n < rise; ++n)
        e = follower.process (0.01f);

    const double risen = envelopeAfter (0.01 * gain, 10.0, rate, rise);
    EXPECT_NEAR (e, risen, 1.0e-5);

    for (int n = 0; n < 7200; ++n) // 150 ms
        e = follower.process (0.0f);

    EXPECT_NEAR (e, risen * std::exp (-1.0), 1.0e-5);

    // A second prepare clears the envelope.
    follower.prepare (rate);
    EXPECT_NEAR (follower.process (0.0f), 0.0f, 0.0f);
}

TEST (EnvelopeFollower, SettingsTakeEffectAfterEveryPrepareAndChange)
{
    auto followAStep = [] (EnvelopeFollower& follower)
    {
        std::vector<float> envelope;
        for (int n = 0; n < 400; ++n)
            envelope.push_back (follower.process (n < 200 ? 0.02f : 0.0f));
        return envelope;
    };

    EnvelopeFollower fresh96;
    fresh96.prepare (96000.0);
    fresh96.setParams (0.3f, 5.0f, 80.0f);

    // The same settings given again after a prepare at another rate are designed for that rate.
    EnvelopeFollower reprepared;
    reprepared.prepare (48000.0);
    reprepared.setParams (0.3f, 5.0f, 80.0f);
    reprepared.prepare (96000.0);
    reprepared.setParams (0.3f, 5.0f, 80.0f);
    EXPECT_EQ (followAStep (reprepared), followAStep (fresh96));

    // A prepare alone brings back its own settings, whatever was set before.
    EnvelopeFollower plain, wasSet;
    plain.prepare (48000.0);
    wasSet.prepare (48000.0);
    wasSet.setParams (0.9f, 40.0f, 900.0f);
    wasSet.prepare (48000.0);
    EXPECT_EQ (followAStep (wasSet), followAStep (plain));

    // Going back to earlier settings restores them exactly.
    EnvelopeFollower once, twice;
    once.prepare (48000.0);
    once.setParams (0.6f, 2.0f, 30.0f);
    twice.prepare (48000.0);
    twice.setParams (0.6f, 2.0f, 30.0f);
    twice.setParams (0.1f, 20.0f, 300.0f);
    twice.setParams (0.6f, 2.0f, 30.0f);
    EXPECT_EQ (followAStep (twice), followAStep (once));
}

TEST (EnvelopeFollower, NonFiniteInput)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0);
    follower.setParams (0.0f, 1.0f, 10.0f);

    for (int n = 0; n < 100; ++n)
        follower.process (0.5f);

    // A NaN sample counts as silence instead of spoiling the envelope for good.
    const float before = follower.process (0.5f);
    const float afterNaN = follower.process (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (afterNaN));
    EXPECT_LT (afterNaN, before);

    // An infinite sample saturates at 1.
    EXPECT_EQ (follower.process (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_TRUE (std::isfinite (follower.process (0.2f)));
}

} // namespace
