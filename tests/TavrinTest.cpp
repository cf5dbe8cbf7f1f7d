/*
 * Tests a seven-band equaliser by measuring it and by reading back its state. The response is
 * measured with sines and held against a filter formula computed here, while other settings are
 * checked through sample equality or through the gain a band was last designed for. Settings
 * arrive as a record of band gains and a level. The first record after a start or reset applies at
 * once and later ones glide, so tests that need a settled band run noise through it first.
 */
#include "dsp/Tavrin.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{

using zarnel::Tavrin;
using namespace effecttest;

// One octave apart. At a rate of 8000 the last one exceeds 0.45 x rate and moves to 3600.
constexpr double centres[7] = { 100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 6400.0 };

/** Magnitude at a frequency of the cookbook peaking filter (Q 1.4) at f0 with a gain. */
double peakingMagnitude (double rate, double f0, double gainDb, double frequency)
{
    // A is the square root of the gain. At f0 the response comes to (alpha x A) / (alpha / A) =
    // A^2, so -7.5 dB gives 10^(-0.375), about 0.422.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * pi * f0 / rate;
    const double alpha = std::sin (w0) / (2.0 * 1.4);
    const double b0 = 1.0 + alpha * A, b1 = -2.0 * std::cos (w0), b2 = 1.0 - alpha * A;
    const double a0 = 1.0 + alpha / A, a1 = -2.0 * std::cos (w0), a2 = 1.0 - alpha / A;

    // A delay of one sample at this frequency, as a point on the unit circle.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / rate);
    return std::abs ((b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1));
}

/** The whole bank's magnitude: the product of the seven bands, each at min (centre, 0.45 rate)
    and with its gain clamped to +-24 dB. */
double bankMagnitude (double rate, const float* gains, double frequency)
{
    double m = 1.0;

    // The bands run in series, so their magnitudes multiply, and a band at 0 dB contributes 1. The
    // limit keeps each centre below half the rate, where sin (w0) and with it alpha stay positive.
    for (int b = 0; b < 7; ++b)
        m *= peakingMagnitude (rate, std::min (centres[b], 0.45 * rate), std::clamp ((double) gains[b], -24.0, 24.0), frequency);

    return m;
}

// Copies as many gains as are given, so the list must not be longer than the seven bands.
Tavrin::Params withGains (std::initializer_list<float> gains, float levelDb = 0.0f)
{
    Tavrin::Params p;
    std::copy (gains.begin(), gains.end(), p.bandGainDb);
    p.levelDb = levelDb;
    return p;
}

//==============================================================================
TEST (Tavrin, GainAtEveryBandCentreMatchesTheCookbookResponse)
{
    struct Case { double rate; Tavrin::Params params; };

    const Case cases[] = {
        { 48000.0, withGains ({ 12.0f, -6.0f, 3.0f, -9.0f, 30.0f, -12.0f, 6.0f }) }, // 30 dB acts as 24
        { 44100.0, withGains ({ -24.0f, 24.0f, 0.0f, 0.0f, 5.0f, 0.0f, -3.0f }) },
        { 8000.0, withGains ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -8.0f, 10.0f }) },      // band 7 at 3600 Hz
    };

    for (const auto& c : cases)
    {
        for (int band = 0; band < 7; ++band)
        {
            // A new instance per band, so nothing left over from the previous sine enters the
            // measurement.
            Tavrin eq;
            start (eq, c.rate, c.params);
            const double frequency = std::min (centres[band], 0.45 * c.rate);
            // Neighbouring bands overlap, so the value at one centre is the product of all seven
            // and not that band's gain alone.
            const double expected = bankMagnitude (c.rate, c.params.bandGainDb, frequency);

            EXPECT_NEAR (measureSineGain (eq, c.rate, frequency), expected, 1e-3 * expected)
                << "rate " << c.rate << " band " << band + 1;
        }
    }

    // A single band gives exactly its gain at its centre.
    for (int band = 0; band < 7; ++band)
    {
        Tavrin::Params p;
        p.bandGainDb[band] = -7.5f;
        Tavrin eq;
        start (eq, 48000.0, p);
        // Pins down the formula itself before the effect is measured, with the other bands at 0
        // dB.
        EXPECT_NEAR (peakingMagnitude (48000.0, centres[band], -7.5, centres[band]), std::pow (10.0, -7.5 / 20.0), 1e-12);
        EXPECT_NEAR (measureSineGain (eq, 48000.0, centres[band]), std::pow (10.0, -7.5 / 20.0), 5e-4) << band + 1;
    }

    Tavrin eq;
    eq.prepare (8000.0);
    // Bands count from 0 here: 0.45 x 8000 = 3600 limits the last one, while 3200 still fits. A
    // rate of 0 must act as one above about 14222 Hz, or 6400 would be limited as well.
    EXPECT_EQ (eq.getBandFrequency (6), 3600.0f);
    EXPECT_EQ (eq.getBandFrequency (5), 3200.0f);
    eq.prepare (0.0);
    EXPECT_EQ (eq.getBandFrequency (6), 6400.0f);
}

TEST (Tavrin, FlatBandsPassTheInputTimesTheLevel)
{
    const auto input = stereoNoise (9000);

    for (const float levelDb : { 0.0f, 6.0f, -12.0f, 30.0f }) // the level is not clamped
    {
        Tavrin eq;
        start (eq, 48000.0, withGains ({ 0, 0, 0, 0, 0, 0, 0 }, levelDb));
        const auto out = run (eq, input, 100);
        // Worked out in single precision, because the comparison below allows no rounding
        // difference.
        const float level = std::pow (10.0f, levelDb * 0.05f);

        for (int b = 0; b < 7; ++b)
            EXPECT_FALSE (eq.isBandActive (b));

        for (size_t i = 0; i < input.left.size(); ++i)
        {
            // Equality demands that inactive bands leave the samples alone and that the level is
            // one plain multiplication.
            ASSERT_EQ (out.left[i], input.left[i] * level) << levelDb << " " << i;
            ASSERT_EQ (out.right[i], input.right[i] * level) << levelDb << " " << i;
        }
    }

    EXPECT_NEAR (std::pow (10.0f, 30.0f * 0.05f), 31.62f, 0.01f);
}

TEST (Tavrin, ABandIsActiveAboveAHundredthOfADecibel)
{
    struct Case { float gainDb; bool active; };
    // The limit itself does not count and applies to the magnitude: 0.01 is still off and 0.011 is
    // on, with either sign.
    const Case cases[] = { { 0.0f, false }, { 0.01f, false }, { -0.01f, false }, { 0.011f, true }, { -0.011f, true }, { 24.0f, true } };

    for (const auto& c : cases)
    {
        Tavrin eq;
        Tavrin::Params p;
        p.bandGainDb[3] = c.gainDb;
        start (eq, 48000.0, p);
        EXPECT_EQ (eq.isBandActive (3), c.active) << c.gainDb;
        EXPECT_FALSE (eq.isBandActive (2));
    }
}

TEST (Tavrin, GainsGlideAlongTheirSmootherAndRedesignEvery32Samples)
{
    const double rate = 48000.0;
    // Step per sample of a 20 ms smoother. After n samples (1 - c)^n of the jump is left: one
    // block of 32 reaches 12 x (1 - e^(-1/30)), about 0.39 dB, and 30 blocks, 960 samples, about
    // 7.59 dB.
    const double c = 1.0 - std::exp (-1.0 / (0.02 * rate));

    Tavrin eq;
    start (eq, rate, Tavrin::Params {});
    EXPECT_EQ (eq.getDesignedGainDb (2), 0.0f);

    // A jump from 0 to 12 dB: redesigned once per sub-block of 32 samples.
    eq.setParams (withGains ({ 0, 0, 12.0f, 0, 0, 0, 0 }));
    // Setting parameters only moves the target; the design follows once audio is processed.
    EXPECT_EQ (eq.getDesignedGainDb (2), 0.0f);

    for (int block = 1; block <= 30; ++block)
    {
        const auto signal = stereoNoise (32, (std::uint32_t) block, 99u);
        run (eq, signal);
        EXPECT_NEAR (eq.getDesignedGainDb (2), 12.0 * (1.0 - std::pow (1.0 - c, 32.0 * block)), 2e-3) << block;
    }

    // 20 ms on: 1 - 1/e of the way.
    EXPECT_NEAR (eq.getDesignedGainDb (2), 12.0 * (1.0 - std::exp (-1.0)), 2e-3);

    // One long block is cut into the same sub-blocks.
    run (eq, stereoNoise (320), 320);
    // 30 + 10 blocks since the jump: 12 x (1 - e^(-4/3)), about 8.84 dB.
    EXPECT_NEAR (eq.getDesignedGainDb (2), 12.0 * (1.0 - std::pow (1.0 - c, 32.0 * 40)), 2e-3);

    // The first record after a reset is applied at once.
    eq.reset();
    eq.setParams (withGains ({ 0, 0, -5.0f, 0, 0, 0, 0 }));
    EXPECT_EQ (eq.getDesignedGainDb (2), -5.0f);
}

TEST (Tavrin, TinyChangesOfASettledBandKeepItsDesign)
{
    Tavrin eq;
    start (eq, 48000.0, withGains ({ 0, 6.0f, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (eq.getDesignedGainDb (1), 6.0f);

    eq.setParams (withGains ({ 0, 6.004f, 0, 0, 0, 0, 0 }));
    // One second is 50 time constants, so the glide is over and the design stays at 6 only because
    // a change of 0.004 dB is too small.
    run (eq, stereoNoise (48000));
    EXPECT_EQ (eq.getDesignedGainDb (1), 6.0f);

    eq.setParams (withGains ({ 0, 6.009f, 0, 0, 0, 0, 0 }));
    run (eq, stereoNoise (48000));
    // A change of 0.009 dB has to be followed, but its last few thousandths may again be too small
    // for a new design, so anything from about 6.005 to 6.009 is accepted.
    EXPECT_GE (eq.getDesignedGainDb (1), 6.0049f);
    EXPECT_LE (eq.getDesignedGainDb (1), 6.0091f);
}

TEST (Tavrin, ABandTurningActiveStartsFromClearedState)
{
    const double rate = 48000.0;
    const auto input = stereoNoise (24000, 41u, 42u);

    // Played at +9 dB, then flat: the band is skipped with its memory left as it was.
    Tavrin used;
    start (used, rate, withGains ({ 0, 0, 0, 0, 9.0f, 0, 0 }));
    run (used, input);
    used.setParams (withGains ({ 0, 0, 0, 0, 0, 0, 0 }));
    // Half a second is ample: the gain falls from 9 dB to below 0.01 dB in about 6.8 time
    // constants, or 136 ms.
    run (used, input);
    // Stops here on failure, since a band that never switched off has no restart to compare.
    ASSERT_FALSE (used.isBandActive (4));

    // Flat from the start.
    Tavrin flat;
    start (flat, rate, withGains ({ 0, 0, 0, 0, 0, 0, 0 }));

    // Both glide up again from 0 dB and must sound the same.
    used.setParams (withGains ({ 0, 0, 0, 0, 9.0f, 0, 0 }));
    flat.setParams (withGains ({ 0, 0, 0, 0, 9.0f, 0, 0 }));
    const auto a = run (used, input), b = run (flat, input);
    EXPECT_TRUE (used.isBandActive (4));
    // Compared bit for bit, so memory left from the first run would show.
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (Tavrin, OutOfRangeSettingsActAsTheirClampedValues)
{
    struct Case { Tavrin::Params given, clamped; };

    // In the NaN row the band and the level must both act as 0 dB, with the 3 dB band beside it
    // unaffected.
    const Case cases[] = {
        { withGains ({ 30.0f, -40.0f, 0, 0, 0, 0, 100.0f }), withGains ({ 24.0f, -24.0f, 0, 0, 0, 0, 24.0f }) },
        { withGains ({ notANumber, 3.0f, 0, 0, 0, 0, 0 }, notANumber), withGains ({ 0.0f, 3.0f, 0, 0, 0, 0, 0 }, 0.0f) },
    };

    for (const auto& c : cases)
        expectSameOutput<Tavrin> (c.given, c.clamped, stereoNoise (9600));
}

TEST (Tavrin, NonFiniteInputIsNoticedAndResetRecovers)
{
    // The bands that are not flat feed their output back, so a bad value would stay in their
    // memory until a reset.
    expectNonFiniteNoticedAndResetRecovers<Tavrin> (withGains ({ 3.0f, -4.0f, 0, 8.0f, 0, -2.0f, 1.0f }, -1.5f),
                                                    stereoNoise (4800, 3u, 4u));
}

} // namespace
