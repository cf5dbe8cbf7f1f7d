/*
 * Checks small signal-processing parts one by one against formulas worked out in the test:
 * smoothing coefficients, a sweep position, a logarithmic frequency map, an antialiased tanh
 * clipper and a biquad filter. The stateless functions are tested with tables that include
 * out-of-range input. The clipper and the biquad remember earlier samples, so their tests run a
 * reference with its own history in step with the object and also check that clear removes that
 * memory.
 */
#include "dsp/BuildingBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

//==============================================================================
TEST (AttackRelease, CoefficientsFollowTheOnePoleTimeLaw)
{
    struct Case { double rate; float attackMs, releaseMs; };

    const Case cases[] = {
        { 48000.0,  0.0f,    0.0f },    // 0 ms is taken as 0.01 ms
        { 48000.0, -5.0f,   20.0f },
        { 44100.0, 10.0f,  100.0f },
        { 96000.0,  0.5f, 1500.0f },
        { 22050.0,  1.0f,    0.01f },
    };

    auto expected = [] (double rate, double ms)
    {
        // The time is converted to samples before the exponential: 10 ms at 44100 Hz is 441
        // samples, which gives about 0.00227. The floor of 0.01 ms also avoids a division by zero.
        return 1.0 - std::exp (-1.0 / (std::max (0.01, ms) * rate * 0.001));
    };

    for (const auto& c : cases)
    {
        zarnel::AttackRelease ar;
        ar.prepare (c.rate, c.attackMs, c.releaseMs);
        EXPECT_NEAR (ar.attack, expected (c.rate, c.attackMs), 1e-6) << c.rate << " " << c.attackMs;
        EXPECT_NEAR (ar.release, expected (c.rate, c.releaseMs), 1e-6) << c.rate << " " << c.releaseMs;
    }

    zarnel::AttackRelease zero;
    zero.prepare (48000.0, 0.0f, 0.0f);
    // A fixed number guards against an error shared with the formula above: 0.01 ms at 48000 Hz is
    // 0.48 samples, and 1 - exp (-1 / 0.48) is about 0.8755.
    EXPECT_NEAR (zero.attack, 0.8755, 1e-3);
    EXPECT_EQ (zero.attack, zero.release);
}

//==============================================================================
TEST (AutoSweepPosition, ModesFollowTheSweepLaw)
{
    struct Case { int mode; float manual, sensitivity, envelope, lfo, expected; };

    // The sweep covers the room between manual and 1. In envelope mode the share is the square
    // root of the scaled envelope, limited to 0..1: an envelope of 0.25 at sensitivity 0 gives
    // 0.5, so 0.2 rises to 0.6. In LFO mode -1..1 maps to a share of 0..1, so 0 takes 0.4 to 0.7.
    const Case cases[] = {
        // envelope mode
        { 1, 1.0f,  0.0f, 0.0f,  0.0f, 1.0f },
        { 1, 1.0f,  1.0f, 0.7f, -1.0f, 1.0f },
        { 1, 0.2f,  0.0f, 0.25f, 0.0f, 0.2f + 0.5f * 0.8f },
        { 1, 0.0f,  0.0f, 2.0f,  0.0f, 1.0f },                                   // envelope clamped
        { 1, 0.3f,  0.5f, 0.01f, 0.0f, 0.3f + std::sqrt (11.0f * 0.01f) * 0.7f },
        { 1, 0.3f,  0.0f, -1.0f, 0.0f, 0.3f },                                   // clamped at 0
        // LFO mode
        { 2, 0.4f,  0.0f, 0.0f, -1.0f, 0.4f },
        { 2, 0.4f,  0.0f, 0.0f,  1.0f, 1.0f },
        { 2, 0.4f,  0.0f, 0.0f,  0.0f, 0.7f },
        // anything else is manual
        { 0, 0.6f,  1.0f, 1.0f,  1.0f, 0.6f },
        { 3, 0.6f,  1.0f, 1.0f,  1.0f, 0.6f },
        { -1, 0.6f, 1.0f, 1.0f,  1.0f, 0.6f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (zarnel::autoSweepPosition (c.mode, c.manual, c.sensitivity, c.envelope, c.lfo), c.expected, 1e-6f)
            << "mode " << c.mode << " manual " << c.manual << " envelope " << c.envelope << " lfo " << c.lfo;
}

//==============================================================================
TEST (LogFrequency, MapAndInverse)
{
    struct Case { float x, hertz; };

    // The map is 20 x 1000^x with x limited to 0..1, so 0.5 gives 20 x sqrt (1000), about 632.456
    // Hz. The tolerance below is relative because the results span three decades.
    const Case forward[] = { { -1.0f, 20.0f }, { 0.0f, 20.0f }, { 0.5f, 632.456f }, { 1.0f, 20000.0f }, { 2.0f, 20000.0f } };

    for (const auto& c : forward)
        EXPECT_NEAR (zarnel::logFrequencyFromNormalised (c.x), c.hertz, c.hertz * 1e-5f) << c.x;

    // Frequencies outside 20 to 20000 Hz land on the ends, so the two functions undo each other
    // only inside that range.
    const Case inverse[] = { { 0.0f, 10.0f }, { 0.0f, 20.0f }, { 1.0f / 3.0f, 200.0f }, { 1.0f, 20000.0f }, { 1.0f, 50000.0f } };

    for (const auto& c : inverse)
        EXPECT_NEAR (zarnel::normalisedFromLogFrequency (c.hertz), c.x, 1e-6f) << c.hertz;
}

//==============================================================================
// ln cosh in long double, as an independent reference for the clipper's antiderivative.
long double referenceAntiderivative (long double x, long double k)
{
    // The division by k squared makes the derivative tanh (k x) / k. Both branches are 0 at x = 0,
    // so a step across zero needs no correction.
    return x >= 0 ? std::log (std::cosh (x)) : std::log (std::cosh (k * x)) / (k * k);
}

long double referenceCurve (long double u, long double k)
{
    // Both halves have slope 1 at zero, but the negative one levels off at -1 / k, about -0.4545
    // for k = 2.2.
    return u >= 0 ? std::tanh (u) : std::tanh (k * u) / k;
}

TEST (AsymmetricTanhAdaa, MatchesTheAntiderivativeDifference)
{
    for (double k : { 1.0, 0.85, 2.2 })
    {
        zarnel::AsymmetricTanhAdaa clipper;
        clipper.negativeSlope = k;
        clipper.clear();

        // Matches the clipper's cleared state, in which the sample before the first one counts as
        // 0.
        long double previous = 0;

        for (int n = 0; n < 400; ++n)
        {
            // The sum of two sines crosses zero repeatedly and reaches beyond 3, so steps within
            // each half, across the join and into saturation all occur.
            const auto x = (float) (3.0 * std::sin (0.05 * n) + 0.4 * std::sin (0.31 * n));
            const auto out = clipper.process (x);

            const long double lx = x;
            const long double d = lx - previous;
            // For nearly equal samples the quotient would divide two tiny differences and lose its
            // precision, so the curve at their midpoint stands in for it. The first sample, 0
            // after 0, already takes that branch.
            const long double expected = std::fabs ((double) d) > 1e-5
                ? (referenceAntiderivative (lx, k) - referenceAntiderivative (previous, k)) / d
                : referenceCurve ((lx + previous) / 2, k);

            ASSERT_NEAR (out, (double) expected, 2e-6) << "k " << k << " n " << n;
            previous = lx;
        }
    }
}

TEST (AsymmetricTanhAdaa, ConstantInputZeroAndSaturation)
{
    struct Case { double k; float input; };

    const Case cases[] = { { 0.85, 0.5f }, { 0.85, -0.5f }, { 2.2, -1.5f }, { 2.2, 4.0f }, { 1.0, 0.0f } };

    for (const auto& c : cases)
    {
        zarnel::AsymmetricTanhAdaa clipper;
        clipper.negativeSlope = c.k;
        // This result is ignored because it still averages the curve between the earlier sample
        // and the input.
        clipper.process (c.input);

        // From the second sample on the midpoint branch evaluates the curve itself.
        const auto expected = (double) referenceCurve (c.input, c.k);
        EXPECT_NEAR (clipper.process (c.input), expected, 1e-6) << c.k << " " << c.input;
        EXPECT_NEAR (clipper.process (c.input), expected, 1e-6) << c.k << " " << c.input;
    }

    zarnel::AsymmetricTanhAdaa clipper;
    clipper.negativeSlope = 2.2;
    clipper.process (0.7f);
    clipper.clear();
    // Without the clear, the remembered 0.7 would give about 0.32 here instead of 0.
    EXPECT_EQ (clipper.process (0.0f), 0.0f);

    for (int i = 0; i < 8; ++i)
        clipper.process (-50.0f);

    EXPECT_NEAR (clipper.process (-50.0f), -1.0 / 2.2, 1e-6);
    // The cosh of such a value overflows a double, so this requires the clipper to keep its
    // antiderivative finite for huge inputs. Only finiteness is checked.
    EXPECT_TRUE (std::isfinite (clipper.process (-1.0e30f)));
    EXPECT_TRUE (std::isfinite (clipper.process (1.0e30f)));
}

//==============================================================================
TEST (BiquadSection, IdentityStepAndClear)
{
    zarnel::BiquadSection identity;

    for (float x : { 0.3f, -1.0f, 7.5f })
        EXPECT_EQ (identity.process (x), x);

    // The transposed form against the direct form I difference equation.
    const double b0 = 0.2, b1 = -0.35, b2 = 0.15, a1 = -1.1, a2 = 0.45;
    // The order is b0, b1, b2, a1, a2 and then the two state values, which start at zero. The
    // feedback coefficients keep their sign here and are subtracted in the recursion.
    zarnel::BiquadSection section { (float) b0, (float) b1, (float) b2, (float) a1, (float) a2, 0.0f, 0.0f };

    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (int n = 0; n < 200; ++n)
    {
        // Sample 0 is set to 1 because the sine starts at 0; this gives the filter a sudden onset
        // before the smooth part.
        const double x = n == 0 ? 1.0 : std::sin (0.2 * n);
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;

        ASSERT_NEAR (section.process ((float) x), y, 1e-5) << n;
    }

    section.clear();
    EXPECT_EQ (section.z1, 0.0f);
    EXPECT_EQ (section.z2, 0.0f);
    EXPECT_EQ (section.b1, (float) b1);
    EXPECT_EQ (section.a2, (float) a2);
    // With both states at zero the first output is b0 times the input, so this also shows that
    // clear keeps the coefficients.
    EXPECT_FLOAT_EQ (section.process (1.0f), (float) b0);
}

} // namespace
