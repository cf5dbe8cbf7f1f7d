/*
 * Feeds sines and noise through the phaser and compares the output with closed-form allpass
 * responses, with the input, or with a second phaser set up alike. The response tests keep mix at
 * 1, since dry signal would alter the level and phase being measured. Depth 0 holds the stages
 * still where one fixed response is expected; the sweep test uses a very slow LFO instead.
 * Measured tones get tolerances, while bypass, clamped settings and reset must match sample for
 * sample.
 */
#include "dsp/Phaser.h"

#include "tests/support/ModulationTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{

using zarnel::Phaser;
using namespace zarnel::test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Phaser::Params phaserParams (float rate, float depth, float feedback, int stages, float mix)
{
    Phaser::Params p;
    p.rate = rate;
    p.depth = depth;
    p.feedback = feedback;
    p.stages = stages;
    p.mix = mix;
    return p;
}

// No audio has run when the phaser is returned, so two calls with equal arguments start from the
// same state; the exact comparisons rely on that.
Phaser started (double rate, const Phaser::Params& p)
{
    Phaser phaser;
    phaser.prepare (rate);
    phaser.setParams (p);
    return phaser;
}

/** The steady response to a sine of one frequency, measured over one second after a settling
    time (both channels get the same sine). */
std::complex<double> steadyResponse (Phaser& phaser, double frequency, double rate, bool rightChannel = false)
{
    const int settle = (int) (0.1 * rate);
    // One second holds whole cycles of any whole-number frequency, so no partial cycle biases the
    // result.
    const int window = (int) rate;
    const auto out = runMono (phaser, sine (settle + window, frequency, rate, 1.0f));
    return measureTone (rightChannel ? out.right : out.left, settle, window, frequency, rate);
}

//==============================================================================
TEST (PhaserTest, MixZeroPassesTheInputUnchanged)
{
    for (int stages : { 2, 12 })
    {
        // Full depth, a fast sweep and high feedback keep the wet path busy, so any leak of it
        // breaks the equality. Different noise on each side would also reveal swapped channels.
        auto phaser = started (44100.0, phaserParams (9.0f, 1.0f, 0.95f, stages, 0.0f));
        const Stereo input (noise (5000, 1u), noise (5000, 2u));
        const auto out = run (phaser, input);
        EXPECT_EQ (out.left, input.left);
        EXPECT_EQ (out.right, input.right);
    }
}

TEST (PhaserTest, EveryStageShifts800HzBy90DegreesAtUnchangedLevel)
{
    // At depth 0 every stage sits at 160 x 25^0.5 = 800 Hz.
    for (double rate : { 8000.0, 48000.0, 192000.0 })
        for (int stages : { 2, 3, 4, 6, 8, 12 })
        {
            SCOPED_TRACE (rate);
            SCOPED_TRACE (stages);
            auto phaser = started (rate, phaserParams (3.0f, 0.0f, 0.0f, stages, 1.0f));
            const auto measured = steadyResponse (phaser, 800.0, rate);

            const auto single = allpassResponse (800.0, 800.0, rate);
            EXPECT_NEAR (std::arg (single), -pi / 2.0, 1.0e-9); // the test's own formula agrees

            EXPECT_NEAR (std::abs (measured), 1.0, 1.0e-3);
            // The expected angle is not wrapped: 3 stages give -270 degrees, which is measured as
            // +90, and 12 give three whole turns, measured as 0.
            EXPECT_NEAR (angleDifference (std::arg (measured), -stages * pi / 2.0), 0.0, 2.0e-3);
        }
}

TEST (PhaserTest, OtherFrequenciesFollowTheStagePhase)
{
    constexpr double rate = 48000.0;

    for (double frequency : { 150.0, 450.0, 2500.0, 9000.0 })
        for (int stages : { 2, 5, 12 })
        {
            SCOPED_TRACE (frequency);
            SCOPED_TRACE (stages);
            auto phaser = started (rate, phaserParams (3.0f, 0.0f, 0.0f, stages, 1.0f));
            const auto measured = steadyResponse (phaser, frequency, rate);
            // Identical stages in series multiply their complex responses, which adds up their
            // phases.
            const auto expected = std::pow (allpassResponse (800.0, frequency, rate), stages);

            EXPECT_NEAR (std::abs (measured), 1.0, 1.0e-3);
            EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 2.0e-3);
        }
}

TEST (PhaserTest, FeedbackGoesRoundTheChainWithOneSampleDelay)
{
    // y = A v, v = x + g y (previous sample): H = A / (1 - g z^-1 A), mixed fully wet.
    constexpr double rate = 48000.0;

    for (float feedback : { 0.3f, 0.9f })
        for (double frequency : { 300.0, 800.0, 1700.0 })
        {
            SCOPED_TRACE (feedback);
            SCOPED_TRACE (frequency);
            auto phaser = started (rate, phaserParams (1.0f, 0.0f, feedback, 4, 1.0f));
            const auto measured = steadyResponse (phaser, frequency, rate);

            const auto chain = std::pow (allpassResponse (800.0, frequency, rate), 4);
            const auto zInv = std::polar (1.0, -2.0 * pi * frequency / rate);
            // At 800 Hz four stages turn the tone a full circle, so A is 1 and only the one-sample
            // delay detunes the loop: feedback 0.9 gives a gain of about 7.1 instead of 10.
            const auto expected = chain / (1.0 - (double) feedback * zInv * chain);

            EXPECT_NEAR (std::abs (measured), std::abs (expected), 2.0e-3 * std::abs (expected));
            EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 3.0e-3);
        }
}

TEST (PhaserTest, SweepFollowsTheDepthAndTheRightChannelLeadsByAFifth)
{
    // At 0.01 Hz the LFO hardly moves during the measurement: phase about 0.001 on the left and
    // 0.201 on the right, corner f = 160 x 25^(0.5 + 0.5 depth sin (2 pi phase)).
    constexpr double rate = 48000.0;
    constexpr double frequency = 2000.0;
    // The window is 0.1 s, not a full second, so the LFO phase moves by only 0.001 while 200 whole
    // cycles of the tone are measured.
    const int settle = 2400, window = 4800;
    const double midPhase = (settle + window / 2) * 0.01 / rate;

    for (float depth : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        auto phaser = started (rate, phaserParams (0.01f, depth, 0.0f, 4, 1.0f));
        const auto out = runMono (phaser, sine (settle + window, frequency, rate, 1.0f));

        for (int c = 0; c < 2; ++c)
        {
            const double s = std::sin (2.0 * pi * (midPhase + 0.2 * c));
            // At depth 1 the left corner is near 808 Hz and the right near 3700 Hz; at depth 0.5
            // the right reaches only about 1720 Hz.
            const double corner = 160.0 * std::pow (25.0, 0.5 + 0.5 * depth * s);
            const auto expected = std::pow (allpassResponse (corner, frequency, rate), 4);
            const auto measured = measureTone (c == 0 ? out.left : out.right, settle, window, frequency, rate);

            EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 0.02) << "channel " << c;
        }
    }
}

TEST (PhaserTest, SetParamsClampsEveryField)
{
    struct Case { Phaser::Params given, expected; };
    // The rows lie below the ranges, above them, at NaN and inside them. NaN must land on the
    // lower limit, and 7 stages must stay 7, so odd counts are not rounded.
    const Case cases[] = {
        { phaserParams (-1.0f, -1.0f, -0.5f, -3, -2.0f), phaserParams (0.01f, 0.0f, 0.0f, 2, 0.0f) },
        { phaserParams (80.0f, 2.0f, 1.5f, 40, 3.0f),    phaserParams (20.0f, 1.0f, 0.95f, 12, 1.0f) },
        { phaserParams (nan, nan, nan, 1, nan),          phaserParams (0.01f, 0.0f, 0.0f, 2, 0.0f) },
        { phaserParams (2.0f, 0.4f, 0.6f, 7, 0.3f),      phaserParams (2.0f, 0.4f, 0.6f, 7, 0.3f) },
    };

    for (const auto& c : cases)
    {
        Phaser phaser;
        phaser.setParams (c.given);
        const auto& p = phaser.getParams();
        EXPECT_EQ (p.rate, c.expected.rate);
        EXPECT_EQ (p.depth, c.expected.depth);
        EXPECT_EQ (p.feedback, c.expected.feedback);
        EXPECT_EQ (p.stages, c.expected.stages);
        EXPECT_EQ (p.mix, c.expected.mix);
    }

    // 40 stages act as 12.
    auto clamped = started (48000.0, phaserParams (1.0f, 0.0f, 0.0f, 40, 1.0f));
    auto twelve = started (48000.0, phaserParams (1.0f, 0.0f, 0.0f, 12, 1.0f));
    const auto input = noise (3000, 5u);
    EXPECT_EQ (runMono (clamped, input).left, runMono (twelve, input).left);
}

TEST (PhaserTest, StaysFiniteAndBoundedAtEveryRate)
{
    for (double rate : { 0.0, 8000.0, 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto phaser = started (rate, phaserParams (20.0f, 1.0f, 0.95f, 12, 1.0f));
        const auto out = runMono (phaser, noise (40000, 6u, 0.25f));
        EXPECT_TRUE (allFinite (out));
        // With stages of gain 1, feedback 0.95 raises a steady tone at most 1 / (1 - 0.95) = 20
        // times. The limit is there to catch a loop that keeps growing, not a small level error.
        EXPECT_LT (peak (out.left), 25.0f);
    }
}

TEST (PhaserTest, ResetClearsANaNCaughtInTheStages)
{
    const auto p = phaserParams (0.8f, 0.9f, 0.7f, 8, 0.6f);
    auto phaser = started (48000.0, p);

    auto poisoned = noise (1000, 3u);
    // The 989 samples after this one are clean, so a NaN at the end can only come from stored
    // state.
    poisoned[10] = nan;
    const auto stuck = runMono (phaser, poisoned);
    EXPECT_FALSE (std::isfinite (stuck.left.back())); // the feedback keeps it

    // No setParams() follows, so reset() must keep the settings. It must also restart the LFO: a
    // phase left from the first run would shift the sweep and break the exact match with the fresh
    // phaser.
    phaser.reset();
    auto fresh = started (48000.0, p);
    const auto input = noise (4000, 4u);
    const auto out = runMono (phaser, input);
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (out.left, runMono (fresh, input).left);
}

} // namespace
