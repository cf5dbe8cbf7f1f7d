/*
 * Sends sines and noise through the effect and compares gain and phase with a chain of four
 * allpass stages computed here. An intensity of 0 holds the stages at their base frequencies, so
 * most of the response tests can treat the effect as a fixed linear filter and describe it by one
 * complex number per frequency. The sweep itself is checked at the two LFO extremes, where it all
 * but stands still, and through the energy of its output. The remaining tests cover parameter
 * limits, finite output and recovery by reset.
 */
#include "dsp/Orrisk.h"

#include "tests/support/ModulationTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{

using zarnel::Orrisk;
using namespace zarnel::test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr double stageHz[] = { 120.0, 330.0, 760.0, 1800.0 };

Orrisk::Params vibeParams (float rate, float intensity, bool vibrato)
{
    Orrisk::Params p;
    p.rate = rate;
    p.intensity = intensity;
    p.vibrato = vibrato;
    return p;
}

// Prepares before setting the parameters and returns the effect by value, so each caller starts
// from untouched filter and LFO state.
Orrisk started (double rate, const Orrisk::Params& p)
{
    Orrisk vibe;
    vibe.prepare (rate);
    vibe.setParams (p);
    return vibe;
}

/** The four fixed stages of intensity 0, from the test's own allpass formula. */
std::complex<double> chainResponse (double frequency, double rate)
{
    std::complex<double> h = 1.0;

    for (double corner : stageHz)
        h *= allpassResponse (corner, frequency, rate);

    return h;
}

/** The chain's phase without wrapping: each stage contributes 0 .. -180 degrees. */
double unwrappedChainPhase (double frequency, double rate)
{
    double phase = 0.0;

    for (double corner : stageHz)
        phase += std::arg (allpassResponse (corner, frequency, rate));

    return phase;
}

// Discards the first 0.1 s as settling time and then measures over exactly one second, in which a
// whole-hertz frequency completes whole cycles. The input has amplitude 1, so the measured tone is
// the response itself. This reads the right channel while the lamp test reads the left, so both
// outputs get checked.
std::complex<double> steadyResponse (Orrisk& vibe, double frequency, double rate)
{
    const int settle = (int) (0.1 * rate);
    const int window = (int) rate;
    const auto out = runMono (vibe, sine (settle + window, frequency, rate, 1.0f));
    return measureTone (out.right, settle, window, frequency, rate);
}

//==============================================================================
TEST (OrriskTest, VibratoIsAPureAllpassAtTheFourStageFrequencies)
{
    // Intensity 0 keeps the stages at 120, 330, 760 and 1800 Hz whatever the lamp does.
    for (double rate : { 8000.0, 48000.0, 96000.0 })
        for (double frequency : { 60.0, 120.0, 500.0, 1800.0, 3000.0 })
        {
            SCOPED_TRACE (rate);
            SCOPED_TRACE (frequency);
            auto vibe = started (rate, vibeParams (6.0f, 0.0f, true));
            const auto measured = steadyResponse (vibe, frequency, rate);
            const auto expected = chainResponse (frequency, rate);

            EXPECT_NEAR (std::abs (measured), 1.0, 1.0e-3);
            EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 2.0e-3);
        }
}

TEST (OrriskTest, LampAtFullAndDarkScalesTheStagesByExpOfPlusMinusHalfTheRange)
{
    // At 0.05 Hz the LFO is all but still around its crest (5 s) and trough (15 s), and the
    // lamp and photocell have caught up: photocell = drive = u^1.5 with u = 1 or 0, so the
    // stages sit at base x exp ((photocell - 0.5) x 2.3 x intensity).
    constexpr double rate = 16000.0;
    constexpr double frequency = 1000.0;
    const int window = 1600; // 0.1 s, 100 cycles

    for (float intensity : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (intensity);
        auto vibe = started (rate, vibeParams (0.05f, intensity, true));
        // 15.1 s is just enough for the later window: centred on sample 240000 it ends at 240800,
        // and the run is 241600 samples long.
        const auto out = runMono (vibe, sine ((int) (15.1 * rate), frequency, rate, 1.0f), 512);

        for (double seconds : { 5.0, 15.0 })
        {
            SCOPED_TRACE (seconds);
            const double photocell = seconds < 10.0 ? 1.0 : 0.0;
            // At intensity 1 the scale is exp (1.15), about 3.16, at the crest and about 0.32 at
            // the trough. The 1800 Hz stage then sits near 5684 Hz or 570 Hz, both below 0.49 x
            // 16000 = 7840 Hz, so no rate limit disturbs the comparison.
            const double scale = std::exp ((photocell - 0.5) * 2.3 * intensity);
            std::complex<double> expected = 1.0;

            for (double corner : stageHz)
                expected *= allpassResponse (corner * scale, frequency, rate);

            const auto measured = measureTone (out.left, (int) (seconds * rate) - window / 2, window, frequency, rate);
            EXPECT_NEAR (std::abs (measured), 1.0, 2.0e-3);
            EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 5.0e-3);
        }
    }
}

TEST (OrriskTest, ChorusModeAveragesTheChainWithTheDryInput)
{
    constexpr double rate = 48000.0;

    for (double frequency : { 100.0, 400.0, 1000.0, 2500.0, 6000.0 })
    {
        SCOPED_TRACE (frequency);
        auto vibe = started (rate, vibeParams (2.0f, 0.0f, false));
        const auto measured = steadyResponse (vibe, frequency, rate);
        const auto expected = 0.5 * (1.0 + chainResponse (frequency, rate));

        EXPECT_NEAR (std::abs (measured), std::abs (expected), 1.0e-3);
        EXPECT_NEAR (angleDifference (std::arg (measured), std::arg (expected)), 0.0, 5.0e-3);
    }
}

TEST (OrriskTest, ChorusModeNotchesWhereTheChainReaches180Degrees)
{
    constexpr double rate = 48000.0;

    // Bisection on the unwrapped phase (falling from 0 to -4 pi) for -pi and -3 pi.
    for (double target : { -pi, -3.0 * pi })
    {
        double lo = 1.0, hi = 23000.0;

        for (int i = 0; i < 60; ++i)
        {
            // The phase falls with frequency, so a value still above the target means the crossing
            // lies higher and lo moves up. Sixty halvings shrink the interval to the resolution of
            // a double.
            const double mid = 0.5 * (lo + hi);
            (unwrappedChainPhase (mid, rate) > target ? lo : hi) = mid;
        }

        const double notch = 0.5 * (lo + hi);
        SCOPED_TRACE (notch);

        auto chorusMode = started (rate, vibeParams (2.0f, 0.0f, false));
        // At an odd multiple of -pi the chain's response is -1, so the average with the dry input
        // is 0.5 x (1 - 1) = 0.
        EXPECT_LT (std::abs (steadyResponse (chorusMode, notch, rate)), 5.0e-3);

        // The same frequency passes at full level in vibrato mode, which shows that the notch
        // comes from mixing with the dry input and not from the chain.
        auto vibratoMode = started (rate, vibeParams (2.0f, 0.0f, true));
        EXPECT_NEAR (std::abs (steadyResponse (vibratoMode, notch, rate)), 1.0, 5.0e-3);
    }
}

TEST (OrriskTest, SweepingVibratoKeepsTheLevel)
{
    // With the lamp moving the stages the chain is no longer time-invariant, but it stays an
    // energy-preserving allpass for practical purposes.
    constexpr double rate = 44100.0;
    // 88200 samples are two seconds, one full LFO cycle at the slowest rate tested, 0.5 Hz.
    const auto input = noise (88200, 19u);
    double inEnergy = 0.0;

    for (float s : input)
        inEnergy += (double) s * s;

    for (float rateHz : { 0.5f, 6.0f, 20.0f })
    {
        SCOPED_TRACE (rateHz);
        auto vibe = started (rate, vibeParams (rateHz, 1.0f, true));
        const auto out = runMono (vibe, input);
        double outEnergy = 0.0;

        for (float s : out.left)
            outEnergy += (double) s * s;

        EXPECT_NEAR (std::sqrt (outEnergy / inEnergy), 1.0, 0.05);

        auto still = started (rate, vibeParams (rateHz, 0.0f, true));
        EXPECT_NE (runMono (still, input).left, out.left); // the intensity does sweep
    }
}

TEST (OrriskTest, SetParamsClampsRateAndIntensity)
{
    struct Case { Orrisk::Params given, expected; };
    const Case cases[] = {
        { vibeParams (0.0f, -1.0f, false), vibeParams (0.05f, 0.0f, false) },
        { vibeParams (90.0f, 4.0f, true),  vibeParams (20.0f, 1.0f, true) },
        { vibeParams (nan, nan, true),     vibeParams (0.05f, 0.0f, true) },
        { vibeParams (7.5f, 0.25f, false), vibeParams (7.5f, 0.25f, false) },
    };

    for (const auto& c : cases)
    {
        // The clamping has to work without a preceding prepare, as this object gets none. A NaN
        // ends up at the lower bound: 0.05 for the rate and 0 for the intensity.
        Orrisk vibe;
        vibe.setParams (c.given);
        const auto& p = vibe.getParams();
        EXPECT_EQ (p.rate, c.expected.rate);
        EXPECT_EQ (p.intensity, c.expected.intensity);
        EXPECT_EQ (p.vibrato, c.expected.vibrato);
    }
}

TEST (OrriskTest, StaysFiniteAtEveryRate)
{
    // At 8 kHz the top stage's sweep runs into the 0.49 x rate limit.
    for (double rate : { 0.0, 8000.0, 44100.0, 192000.0 })
        for (bool vibrato : { false, true })
        {
            // At full intensity the top stage would reach about 5684 Hz, against a limit of 3920
            // Hz at the 8 kHz rate. A rate of 0 must give finite output as well.
            SCOPED_TRACE (rate);
            auto vibe = started (rate, vibeParams (20.0f, 1.0f, vibrato));
            const auto out = runMono (vibe, noise (30000, 2u));
            EXPECT_TRUE (allFinite (out));
            EXPECT_LT (peak (out.left), 3.0f);
        }
}

TEST (OrriskTest, ResetClearsANaNCaughtInTheStages)
{
    const auto p = vibeParams (4.0f, 0.8f, false);
    auto vibe = started (48000.0, p);

    auto poisoned = noise (1000, 3u);
    poisoned[10] = nan;
    const auto stuck = runMono (vibe, poisoned);
    // The NaN enters at sample 10 and the output is still non-finite at sample 999, so it is held
    // in the filter state rather than passing through once.
    EXPECT_FALSE (std::isfinite (stuck.left.back()));

    vibe.reset();
    auto fresh = started (48000.0, p);
    const auto input = noise (4000, 4u);
    const auto out = runMono (vibe, input);
    EXPECT_TRUE (allFinite (out));
    // Exact equality with a new object requires reset to restore everything that shapes the
    // output, the LFO's position included. The parameters are not set again, so they have to
    // survive the reset.
    EXPECT_EQ (out.left, runMono (fresh, input).left);
}

} // namespace
