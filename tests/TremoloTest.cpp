/*
 * Compares the gain that zarnel::Tremolo applies with one computed separately by modulatorOf.
 * Every test but the clamping one gets its effect from started, which prepares, sets the
 * parameters and resets, so the depth is already at its target on the first sample. A constant
 * input of 1 turns the output into the gain itself, and sample n is then checked against the
 * modulator at n / cycle. Shape 3 splits the signal into two bands and holds state between
 * samples, so it has wider tolerances and limits than the other shapes.
 */
#include "dsp/Tremolo.h"

#include "tests/support/ModulationTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using zarnel::Tremolo;
using namespace zarnel::test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Tremolo::Params tremParams (int shape, float rate, float depth, float stereo)
{
    Tremolo::Params p;
    p.shape = shape;
    p.rate = rate;
    p.depth = depth;
    p.stereo = stereo;
    return p;
}

// Without the reset the depth would glide to its target over the first samples, and tests that
// compare from sample 0 would see the glide.
Tremolo started (double rate, const Tremolo::Params& p)
{
    Tremolo trem;
    trem.prepare (rate);
    trem.setParams (p);
    trem.reset(); // the depth starts at the record's
    return trem;
}

/** The modulator 0..1 of each shape at a cycle position, written from its definition. */
double modulatorOf (int shape, double position)
{
    const double p = position - std::floor (position);

    // Shape 1 is a triangle that starts at 0 and peaks at half a cycle, while the sine starts at
    // 0.5 and peaks at a quarter. Dividing by tanh (5) lets shape 2 reach exactly 0 and 1. Other
    // numbers fall to the sine, as the effect is expected to do with 5.
    switch (shape)
    {
        case 1:  return 0.5 + 0.5 * (1.0 - 4.0 * std::abs (p - 0.5));
        case 2:  return 0.5 + 0.5 * std::tanh (5.0 * std::sin (2.0 * pi * p)) / std::tanh (5.0);
        default: return 0.5 + 0.5 * std::sin (2.0 * pi * p);
    }
}

//==============================================================================
TEST (TremoloTest, DepthZeroPassesTheInputForEveryShape)
{
    for (int shape : { 0, 1, 2, 3, 7, -1 })
    {
        SCOPED_TRACE (shape);
        auto trem = started (48000.0, tremParams (shape, 11.0f, 0.0f, 1.0f));
        const Stereo input (noise (6000, 3u), noise (6000, 4u));
        const auto out = run (trem, input);

        if (shape == 3)
        {
            // high + low = x, up to rounding
            for (int i = 0; i < input.size(); ++i)
            {
                ASSERT_NEAR (out.left[(size_t) i], input.left[(size_t) i], 1.0e-6) << i;
                ASSERT_NEAR (out.right[(size_t) i], input.right[(size_t) i], 1.0e-6) << i;
            }
        }
        else
        {
            EXPECT_EQ (out.left, input.left);
            EXPECT_EQ (out.right, input.right);
        }
    }
}

TEST (TremoloTest, GainFollowsTheShapeBetweenOneMinusDepthAndOne)
{
    // A constant input shows the gain. 5 Hz at 48 kHz: 9600 samples a cycle.
    constexpr double rate = 48000.0;
    constexpr int cycle = 9600;

    for (int shape : { 0, 1, 2, 5 })
        for (float depth : { 0.3f, 1.0f })
        {
            SCOPED_TRACE (shape);
            SCOPED_TRACE (depth);
            auto trem = started (rate, tremParams (shape, 5.0f, depth, 0.0f));
            const auto out = runMono (trem, std::vector<float> (2 * cycle, 1.0f));

            for (int n = 0; n < out.size(); ++n)
            {
                const double expected = 1.0 - depth * (1.0 - modulatorOf (shape, (double) n / cycle));
                ASSERT_NEAR (out.left[(size_t) n], expected, 2.0e-5) << n;
                ASSERT_GE (out.left[(size_t) n], 1.0f - depth);
                ASSERT_LE (out.left[(size_t) n], 1.0f);
            }

            const auto [lowest, highest] = std::minmax_element (out.left.begin(), out.left.end());
            EXPECT_NEAR (*lowest, 1.0f - depth, 1.0e-4);
            EXPECT_NEAR (*highest, 1.0f, 1.0e-4);
        }
}

TEST (TremoloTest, HarmonicMovesTheBandsInOppositePhase)
{
    // Low band (DC): gain 1 - d (1 - m); high band (a tone near Nyquist): gain 1 - d m.
    constexpr double rate = 48000.0;
    constexpr int cycle = 24000; // 2 Hz
    const float depth = 0.8f;

    auto low = started (rate, tremParams (3, 2.0f, depth, 0.0f));
    const auto lowOut = runMono (low, std::vector<float> ((size_t) cycle, 1.0f));

    for (int n : { 6000, 12000, 18000, 23000 }) // the low-pass has long settled by then
    {
        // With depth 0.8 the gain is 1 at sample 6000 (m = 1), 0.6 at 12000 and 0.2 at 18000.
        const double m = modulatorOf (0, (double) n / cycle);
        EXPECT_NEAR (lowOut.left[(size_t) n], 1.0 - depth * (1.0 - m), 1.0e-3) << n;
    }

    // Alternating +-1 at Nyquist: the two one-poles leave a small remainder of the low band.
    std::vector<float> nyquist ((size_t) cycle);
    for (int n = 0; n < cycle; ++n)
        nyquist[(size_t) n] = (n & 1) ? -1.0f : 1.0f;

    auto high = started (rate, tremParams (3, 2.0f, depth, 0.0f));
    const auto highOut = runMono (high, nyquist);

    for (int n : { 6000, 12000, 18000 })
    {
        // The high band runs the other way: 0.2 at sample 6000 and 1 at 18000. The absolute value
        // drops the sign of the alternating input.
        const double m = modulatorOf (0, (double) n / cycle);
        EXPECT_NEAR (std::abs (highOut.left[(size_t) n]), 1.0 - depth * m, 0.02) << n;
    }
}

TEST (TremoloTest, FullSpreadRunsTheChannelsHalfACycleApart)
{
    constexpr int cycle = 9600;
    auto trem = started (48000.0, tremParams (0, 5.0f, 1.0f, 1.0f));
    const auto out = runMono (trem, std::vector<float> ((size_t) cycle, 1.0f));

    for (int n = 0; n < cycle; ++n)
    {
        // At depth 1 the gain is the modulator itself, here taken half a cycle ahead: at sample
        // 2400 the left channel is at 1 and the right at 0.
        ASSERT_NEAR (out.right[(size_t) n], 1.0 - (1.0 - modulatorOf (0, (double) n / cycle + 0.5)), 2.0e-5) << n;
        ASSERT_NEAR (out.left[(size_t) n] + out.right[(size_t) n], 1.0f, 2.0e-5) << n; // a pan at depth 1
    }
}

TEST (TremoloTest, DepthGlidesOverTwentyMilliseconds)
{
    constexpr double rate = 48000.0;
    // A cycle at 0.05 Hz lasts 960000 samples, so over the 960 tested the modulator only creeps
    // from 0.5 to about 0.503 and the change in gain comes from the depth. The second setParams
    // has no reset after it, which leaves the glide to run.
    auto trem = started (rate, tremParams (0, 0.05f, 0.0f, 0.0f));
    trem.setParams (tremParams (0, 0.05f, 1.0f, 0.0f));

    // d approaches 1 as 1 - (1 - k)^n with k = 1 - exp (-1 / 20 ms), one step before each sample.
    const auto out = runMono (trem, std::vector<float> (960, 1.0f));
    const double k = 1.0 - std::exp (-1.0 / (0.02 * rate));

    for (int n : { 0, 480, 959 })
    {
        // After 960 steps d is 1 - 1/e, about 0.632, and the gain about 0.686.
        const double d = 1.0 - std::pow (1.0 - k, n + 1);
        const double m = modulatorOf (0, n * 0.05 / rate);
        EXPECT_NEAR (out.left[(size_t) n], 1.0 - d * (1.0 - m), 1.0e-4) << n;
    }
}

TEST (TremoloTest, SetParamsClampsEverythingButTheShape)
{
    struct Case { Tremolo::Params given, expected; };
    // A shape out of range is stored as given. NaN becomes the lower end of each range, here 0.05
    // Hz, depth 0 and spread 0.
    const Case cases[] = {
        { tremParams (-4, 0.0f, -1.0f, -1.0f), tremParams (-4, 0.05f, 0.0f, 0.0f) },
        { tremParams (9, 100.0f, 2.0f, 3.0f),  tremParams (9, 30.0f, 1.0f, 1.0f) },
        { tremParams (3, nan, nan, nan),       tremParams (3, 0.05f, 0.0f, 0.0f) },
        { tremParams (2, 12.0f, 0.4f, 0.5f),   tremParams (2, 12.0f, 0.4f, 0.5f) },
    };

    for (const auto& c : cases)
    {
        Tremolo trem;
        trem.setParams (c.given);
        const auto& p = trem.getParams();
        EXPECT_EQ (p.shape, c.expected.shape);
        EXPECT_EQ (p.rate, c.expected.rate);
        EXPECT_EQ (p.depth, c.expected.depth);
        EXPECT_EQ (p.stereo, c.expected.stereo);
    }
}

TEST (TremoloTest, StaysFiniteAndBoundedAtEveryRate)
{
    for (double rate : { 0.0, 8000.0, 44100.0, 96000.0, 192000.0 })
        for (int shape = 0; shape < 4; ++shape)
        {
            SCOPED_TRACE (rate);
            SCOPED_TRACE (shape);
            auto trem = started (rate, tremParams (shape, 30.0f, 1.0f, 0.5f));
            const auto out = runMono (trem, noise (20000, 8u, 1.0f));
            EXPECT_TRUE (allFinite (out));
            // The harmonic shape may exceed the input: with x = 1 and a low band of -1 the high
            // band is 2, and it passes in full when its gain is 1 and the low band's is 0.
            EXPECT_LE (peak (out.left), shape == 3 ? 2.0f : 1.0f);
        }
}

TEST (TremoloTest, NaNInputPassesOrIsClearedByReset)
{
    auto poisoned = noise (2000, 3u);
    poisoned[100] = nan;

    // The plain shapes keep no signal state: only the NaN sample itself is lost.
    auto sine = started (48000.0, tremParams (0, 5.0f, 0.7f, 0.0f));
    const auto out = runMono (sine, poisoned);
    EXPECT_TRUE (std::isnan (out.left[100]));
    for (int i = 101; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[(size_t) i])) << i;

    // The harmonic band split holds it until reset.
    const auto p = tremParams (3, 5.0f, 0.7f, 0.0f);
    auto harmonic = started (48000.0, p);
    EXPECT_FALSE (std::isfinite (runMono (harmonic, poisoned).left.back()));

    harmonic.reset();
    auto fresh = started (48000.0, p);
    const auto input = noise (3000, 5u);
    const auto clean = runMono (harmonic, input);
    EXPECT_TRUE (allFinite (clean));
    // Exact equality with a new instance needs reset to restart the modulator too, since the
    // poisoned run had moved it 2000 samples on.
    EXPECT_EQ (clean.left, runMono (fresh, input).left);
}

} // namespace
