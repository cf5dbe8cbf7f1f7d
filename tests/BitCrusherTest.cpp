/*
 * Checks the crusher by running seeded noise, constants and sine tones through it and comparing
 * the result with a double-precision model or with another crusher run. A test usually goes
 * through runFresh, which prepares a new object, sets its parameters and hands it to run for
 * block-by-block processing. For the model, phaseSchedule or a table of hold lengths fixes the
 * samples at which a value is captured, and referenceChannel turns those instants into the
 * expected output. Comparisons with the model allow a small tolerance, while two runs that should
 * do the same arithmetic must agree exactly.
 */
#include "dsp/BitCrusher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::Pexlor;

constexpr double pi = 3.14159265358979323846;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** Uniform test signal in [-amplitude, amplitude] from a linear congruential generator. */
std::vector<float> noise (int count, std::uint32_t seed, float amplitude = 0.9f)
{
    std::vector<float> out ((size_t) count);

    for (auto& s : out)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence depends on the seed alone and a
        // failure repeats on the next run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, so 0
        // becomes -amplitude and 8388608 becomes 0.
        s = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }

    return out;
}

// Both channels must have the same length, because run takes the sample count from left and uses
// it for right too.
struct Stereo
{
    std::vector<float> left, right;
};

// Works in place on its own copy, so the caller's signal stays available as the dry reference. The
// crusher comes in by reference and keeps its state afterwards, which lets a test run the same
// object again after reset or prepare.
Stereo run (Pexlor& crusher, Stereo signal, int blockSize = 256)
{
    const int n = (int) signal.left.size();

    // The last block is cut to what remains: 6000 samples in blocks of 256 give 23 full calls and
    // one of 112.
    for (int start = 0; start < n; start += blockSize)
        crusher.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));

    return signal;
}

Stereo runFresh (double sampleRate, Pexlor::Params params, const Stereo& signal)
{
    Pexlor crusher;
    // prepare has to come first: it restores the default parameters and would discard a record set
    // earlier.
    crusher.prepare (sampleRate);
    crusher.setParams (params);
    return run (crusher, signal);
}

/** Capture instants of the hold clock: a single-precision phase that starts at 1,
    grows by rate / sampleRate per sample and captures whenever it reaches 1. */
std::vector<bool> phaseSchedule (double sampleRate, float rate, int count)
{
    // The upper limit keeps the increment at 1 or less, and the clamp itself needs a sample rate
    // of at least 50. The quotient is narrowed to float on purpose, because its rounding decides
    // on which sample a long hold ends.
    const float increment = (float) (std::clamp ((double) rate, 50.0, sampleRate) / sampleRate);
    float phase = 1.0f;
    std::vector<bool> captures ((size_t) count);

    for (int n = 0; n < count; ++n)
    {
        // Adding before testing makes sample 0 a capture at every rate, since the phase starts at
        // 1.
        phase += increment;
        captures[(size_t) n] = phase >= 1.0f;

        // Only the whole part is removed, so the fraction carries over into the next hold. With an
        // increment of 0.5, sample 0 reaches 1.5 and leaves 0.5, and sample 1 then reaches 1.0 and
        // captures again.
        if (phase >= 1.0f)
            phase -= std::floor (phase);
    }

    return captures;
}

/** Double-precision model: hold at the given instants, round half away from zero to steps of
    2^-(bits-1), low-pass with the bilinear transform of 1 / (s^2 + s / 1.1 + 1) prewarped to the
    tone's cut-off (the transfer function of the trapezoidal state-variable low-pass), then mix. */
std::vector<double> referenceChannel (double sampleRate, Pexlor::Params p, const std::vector<float>& in,
                                      const std::vector<bool>& captures)
{
    // Steps per unit of amplitude: 8 bits give 128 and 8.5 bits about 181.02. Bits and mix are not
    // clamped here, so callers must pass values already in range.
    const double q = std::pow (2.0, (double) p.bits - 1.0);
    // Tone moves the cut-off exponentially from 600 Hz at 0 to 18000 Hz at 1. The limit of 0.45
    // times the sample rate keeps the tangent below clear of its pole at half the sample rate.
    const double fc = std::clamp (600.0 * std::pow (30.0, (double) p.tone), 10.0, 0.45 * sampleRate);
    const double g = std::tan (pi * fc / sampleRate);
    const double k = 1.0 / 1.1;
    // Dividing by d0 normalises the recursion. The numerator then sums to 4g^2 / d0 and the
    // denominator to the same, so a constant input passes with gain 1.
    const double d0 = 1.0 + k * g + g * g;
    const double b0 = g * g / d0, b1 = 2.0 * b0, b2 = b0;
    const double a1 = (2.0 * g * g - 2.0) / d0, a2 = (1.0 - k * g + g * g) / d0;

    double held = 0.0, x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    std::vector<double> out (in.size());

    for (size_t n = 0; n < in.size(); ++n)
    {
        // Between captures the old value stays in place, which is the sample-and-hold. With 3
        // bits, 0.3 becomes round (1.2) / 4 = 0.25.
        if (captures[n])
            held = std::round (q * (double) in[n]) / q;

        const double y = b0 * held + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be moved before the newer one overwrites it, otherwise both delays
        // would hold the same sample.
        x2 = x1;
        x1 = held;
        y2 = y1;
        y1 = y;
        out[n] = (double) in[n] + (double) p.mix * (y - (double) in[n]);
    }

    return out;
}

double maxDifference (const std::vector<float>& actual, const std::vector<double>& expected)
{
    double worst = 0.0;

    for (size_t n = 0; n < actual.size(); ++n)
        worst = std::max (worst, std::abs ((double) actual[n] - expected[n]));

    return worst;
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    // The size test comes first because std::equal walks b for the length of a. A NaN on either
    // side makes the result false, while -0.0 and 0.0 count as equal.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

TEST (Pexlor, OutputMatchesHoldQuantiseAndLowPassModel)
{
    // The parameters are bits, rate, tone and mix in that order. The rows vary hold length, step
    // size, cut-off and mix together; 96 kHz with a rate of 400 Hz, for example, holds each value
    // for 240 samples.
    const struct { double sampleRate; Pexlor::Params params; } cases[] = {
        { 48000.0, { 8.0f, 8000.0f, 0.7f, 1.0f } },
        { 44100.0, { 8.0f, 8000.0f, 0.7f, 1.0f } },     // 5.5125 samples per hold
        { 44100.0, { 1.0f, 3000.0f, 0.0f, 1.0f } },     // 1 bit: held values are -1, 0 or +1
        { 48000.0, { 8.5f, 7000.0f, 0.3f, 0.6f } },     // fractional bit depth
        { 96000.0, { 4.0f, 400.0f, 1.0f, 0.25f } },
        { 48000.0, { 16.0f, 48000.0f, 1.0f, 1.0f } },   // every sample, 1/32768 steps, 18 kHz
        { 32000.0, { 16.0f, 96000.0f, 1.0f, 1.0f } },   // every sample, cut-off 0.45 x 32 kHz
        { 8000.0, { 3.0f, 1000.0f, 0.5f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const int n = 6000;
        // Different seeds per channel make swapped or mixed channels show up as an error.
        const Stereo in { noise (n, 11u), noise (n, 23u) };
        const auto out = runFresh (c.sampleRate, c.params, in);
        const auto captures = phaseSchedule (c.sampleRate, c.params.rate, n);

        EXPECT_LT (maxDifference (out.left, referenceChannel (c.sampleRate, c.params, in.left, captures)), 2.0e-5)
            << c.sampleRate << " bits " << c.params.bits << " rate " << c.params.rate;
        EXPECT_LT (maxDifference (out.right, referenceChannel (c.sampleRate, c.params, in.right, captures)), 2.0e-5)
            << c.sampleRate << " bits " << c.params.bits << " rate " << c.params.rate;
    }
}

TEST (Pexlor, HoldLengthsFollowTheRateAndTheFirstSampleIsCapturedAtOnce)
{
    // After the capture at sample 0 the phase keeps the increment's excess over 1, so with an
    // exactly representable increment 1 / L the first hold is one sample short; at 50 Hz the
    // single-precision increment rounds the other way and every hold is 960 samples.
    const struct { double sampleRate; float rate; int holdLength, secondCapture; } cases[] = {
        { 48000.0, 50.0f, 960, 960 },     // the slowest rate: a new value every 960 samples
        { 48000.0, 10.0f, 960, 960 },     // below the range: clamped to 50 Hz
        { 48000.0, 24000.0f, 2, 1 },
        { 48000.0, 12000.0f, 4, 3 },
        { 48000.0, 6000.0f, 8, 7 },
        { 44100.0, 44100.0f, 1, 1 },      // at the sample rate every sample is captured
        { 44100.0, 1.0e6f, 1, 1 },        // above it too
        { 8000.0, 8000.0f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        const Pexlor::Params params { 12.0f, c.rate, 0.6f, 1.0f };
        // Long enough for several holds even at the slowest rate: 960 samples per hold gives 4340
        // samples, with captures at 0, 960, 1920, 2880 and 3840.
        const int n = 4 * c.holdLength + 500;
        const Stereo in { noise (n, 5u), noise (n, 6u) };
        std::vector<bool> captures ((size_t) n);

        // The schedule comes from the table and not from phaseSchedule, so it checks the clock
        // independently. A hold length of 4 with the second capture at 3 gives 0, 3, 7, 11.
        for (int i = 0; i < n; ++i)
            captures[(size_t) i] = i == 0 || (i >= c.secondCapture && (i - c.secondCapture) % c.holdLength == 0);

        Pexlor crusher;
        crusher.prepare (c.sampleRate);
        crusher.setParams (params);

        // Twice: after prepare and, with a dirty state, after reset.
        for (int pass = 0; pass < 2; ++pass)
        {
            // The parameters are not set again, so this pass also requires that reset keeps them
            // while clearing phase, held value and filter.
            if (pass == 1)
                crusher.reset();

            // Blocks of 100 samples split the 960-sample holds, so the phase and held value must
            // survive from one call to the next.
            const auto out = run (crusher, in, 100);
            const auto expected = referenceChannel (c.sampleRate, params, in.left, captures);
            EXPECT_LT (maxDifference (out.left, expected), 2.0e-5) << c.sampleRate << " " << c.rate << " pass " << pass;
        }
    }
}

TEST (Pexlor, SteadyInputSettlesOnItsQuantisationStep)
{
    // Steps 2^-(bits-1), rounding half away from zero; the low-pass passes DC unchanged.
    const struct { float bits, input; double held; } cases[] = {
        { 1.0f, 0.49f, 0.0 },   { 1.0f, 0.5f, 1.0 },    { 1.0f, -0.5f, -1.0 },  { 1.0f, 0.95f, 1.0 },
        { 2.0f, 0.3f, 0.5 },    { 3.0f, 0.3f, 0.25 },   { 3.0f, -0.375f, -0.5 },
        { 8.0f, 0.1f, 13.0 / 128.0 },                   { 16.0f, 0.1f, 3277.0 / 32768.0 },
        { 8.5f, 0.1f, 0.09943689110435824 },            // 18 / 2^7.5
        { 0.0f, 0.6f, 1.0 },    { 20.0f, 0.1f, 3277.0 / 32768.0 },  // clamped to 1 and 16 bits
    };

    for (const auto& c : cases)
    {
        const int n = 8000;
        // The right channel gets the negated input and must settle on the negated step, which
        // shows that rounding is symmetric about zero.
        const Stereo in { std::vector<float> ((size_t) n, c.input), std::vector<float> ((size_t) n, -c.input) };
        // With a constant input the capture instants no longer matter, and 8000 samples give the
        // low-pass time to settle before the last one is read.
        const auto out = runFresh (48000.0, { c.bits, 3000.0f, 0.5f, 1.0f }, in);

        EXPECT_NEAR (out.left.back(), c.held, 1.0e-6) << c.bits << " " << c.input;
        EXPECT_NEAR (out.right.back(), -c.held, 1.0e-6) << c.bits << " " << c.input;
    }
}

TEST (Pexlor, ToneSetsTheCutOffWhereTheLowPassPeaksAtOnePointOne)
{
    // At its cut-off the low-pass with damping 1 / 1.1 has a gain of exactly 1.1.
    const struct { double sampleRate; float tone; double cutoff; } cases[] = {
        { 48000.0, 0.0f, 600.0 },
        { 44100.0, 0.5f, 3286.335345030997 },   // 600 x sqrt (30)
        { 48000.0, 1.0f, 18000.0 },
        { 32000.0, 1.0f, 14400.0 },             // limited to 0.45 of the sample rate
    };

    for (const auto& c : cases)
    {
        const int n = 24000;
        Stereo in { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };

        // The test tone sits exactly on the expected cut-off, so a wrong tone mapping shows up as
        // a gain other than 1.1.
        for (int i = 0; i < n; ++i)
            in.left[(size_t) i] = in.right[(size_t) i] = (float) (0.5 * std::sin (2.0 * pi * c.cutoff * i / c.sampleRate));

        // A hold rate equal to the sample rate and 16 bits make holding and rounding negligible,
        // leaving only the filter's gain to measure.
        const auto out = runFresh (c.sampleRate, { 16.0f, (float) c.sampleRate, c.tone, 1.0f }, in);

        // Least-squares amplitude over the settled second half.
        double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;

        for (int i = n / 2; i < n; ++i)
        {
            const double w = 2.0 * pi * c.cutoff * i / c.sampleRate;
            const double s = std::sin (w), co = std::cos (w), y = out.left[(size_t) i];
            ss += s * s; cc += co * co; sc += s * co; ys += y * s; yc += y * co;
        }

        // Solves the two normal equations for the sine and cosine parts. Fitting both makes the
        // amplitude independent of the filter's phase shift, which is 90 degrees at the cut-off.
        const double det = ss * cc - sc * sc;
        const double as = (ys * cc - yc * sc) / det, ac = (yc * ss - ys * sc) / det;
        EXPECT_NEAR (std::sqrt (as * as + ac * ac) / 0.5, 1.1, 2.0e-3) << c.sampleRate << " " << c.tone;
    }
}

TEST (Pexlor, MixBlendsDryAndWetLinearlyAndZeroIsTheInput)
{
    const int n = 3000;
    const Stereo in { noise (n, 7u), noise (n, 8u) };
    // At mix 1 the output is the wet signal alone, which serves as the end point for the blends
    // below.
    const auto wet = runFresh (44100.0, { 5.0f, 4000.0f, 0.4f, 1.0f }, in);

    for (float mix : { 0.0f, 0.25f, 0.5f, 0.8f })
    {
        const auto out = runFresh (44100.0, { 5.0f, 4000.0f, 0.4f, mix }, in);

        if (mix == 0.0f)
        {
            // Mix 0 has to return the input exactly, not just within the tolerance used for the
            // other blends.
            EXPECT_TRUE (identical (out.left, in.left));
            EXPECT_TRUE (identical (out.right, in.right));
        }

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            ASSERT_NEAR (out.left[i], in.left[i] + mix * (wet.left[i] - in.left[i]), 1.0e-6) << mix << " " << i;
            ASSERT_NEAR (out.right[i], in.right[i] + mix * (wet.right[i] - in.right[i]), 1.0e-6) << mix << " " << i;
        }
    }
}

TEST (Pexlor, EveryFieldIsClampedAndNaNCountsAsTheDefault)
{
    const double rate = 48000.0;
    // Each row changes one field and expects the others to be kept. In the row with NaN bits,
    // rate, tone and mix differ from their defaults, so replacing the whole record would fail. The
    // upper limit of the rate is the sample rate, here 48000.
    const struct { Pexlor::Params given, clamped; } cases[] = {
        { { -3.0f, 8000.0f, 0.7f, 1.0f }, { 1.0f, 8000.0f, 0.7f, 1.0f } },
        { { 0.2f, 8000.0f, 0.7f, 1.0f }, { 1.0f, 8000.0f, 0.7f, 1.0f } },
        { { 40.0f, 8000.0f, 0.7f, 1.0f }, { 16.0f, 8000.0f, 0.7f, 1.0f } },
        { { inf, 8000.0f, 0.7f, 1.0f }, { 16.0f, 8000.0f, 0.7f, 1.0f } },
        { { nan, 3000.0f, 0.2f, 0.5f }, { 8.0f, 3000.0f, 0.2f, 0.5f } },
        { { 6.0f, 0.0f, 0.7f, 1.0f }, { 6.0f, 50.0f, 0.7f, 1.0f } },
        { { 6.0f, -inf, 0.7f, 1.0f }, { 6.0f, 50.0f, 0.7f, 1.0f } },
        { { 6.0f, 1.0e9f, 0.7f, 1.0f }, { 6.0f, 48000.0f, 0.7f, 1.0f } },
        { { 6.0f, inf, 0.7f, 1.0f }, { 6.0f, 48000.0f, 0.7f, 1.0f } },
        { { 6.0f, nan, 0.7f, 1.0f }, { 6.0f, 8000.0f, 0.7f, 1.0f } },
        { { 6.0f, 5000.0f, -1.0f, 1.0f }, { 6.0f, 5000.0f, 0.0f, 1.0f } },
        { { 6.0f, 5000.0f, 2.0f, 1.0f }, { 6.0f, 5000.0f, 1.0f, 1.0f } },
        { { 6.0f, 5000.0f, nan, 1.0f }, { 6.0f, 5000.0f, 0.7f, 1.0f } },
        { { 6.0f, 5000.0f, 0.5f, -0.5f }, { 6.0f, 5000.0f, 0.5f, 0.0f } },
        { { 6.0f, 5000.0f, 0.5f, 3.0f }, { 6.0f, 5000.0f, 0.5f, 1.0f } },
        { { 6.0f, 5000.0f, 0.5f, nan }, { 6.0f, 5000.0f, 0.5f, 1.0f } },
    };

    const int n = 2000;
    const Stereo in { noise (n, 3u), noise (n, 4u) };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto given = runFresh (rate, cases[i].given, in);
        const auto clamped = runFresh (rate, cases[i].clamped, in);
        EXPECT_TRUE (identical (given.left, clamped.left)) << "case " << i;
        EXPECT_TRUE (identical (given.right, clamped.right)) << "case " << i;
    }
}

TEST (Pexlor, SilenceStaysSilentAndResetRecoversFromNaN)
{
    const int n = 4096;
    const Stereo silence { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    const Stereo in { noise (n, 9u), noise (n, 10u) };
    const Pexlor::Params params { 4.0f, 2000.0f, 0.3f, 1.0f };

    // A sample rate of 0 is included: even then silence must stay silent and the output must stay
    // bounded.
    for (double rate : { 0.0, 8000.0, 44100.0, 192000.0 })
    {
        const auto quiet = runFresh (rate, params, silence);
        EXPECT_TRUE (identical (quiet.left, silence.left)) << rate;
        EXPECT_TRUE (identical (quiet.right, silence.right)) << rate;

        // One bit gives the largest steps, with held values of -1, 0 or 1, so the bound of 2
        // leaves room for the filter's overshoot. A NaN would fail it too, as its comparisons are
        // false.
        const auto loud = runFresh (rate, { 1.0f, 400.0f, 1.0f, 1.0f }, in);

        for (size_t i = 0; i < (size_t) n; ++i)
            ASSERT_TRUE (std::abs (loud.left[i]) < 2.0f && std::abs (loud.right[i]) < 2.0f) << rate << " " << i;
    }

    // A NaN poisons the filters until reset; after it the output is that of a fresh object.
    Pexlor crusher;
    crusher.prepare (48000.0);
    crusher.setParams (params);
    auto poisoned = in;
    // At 2000 Hz a hold lasts 24 samples, so a stretch of 200 bad samples is sure to include
    // captures.
    std::fill (poisoned.left.begin() + 100, poisoned.left.begin() + 300, nan);
    std::fill (poisoned.right.begin() + 200, poisoned.right.begin() + 400, inf);
    const auto bad = run (crusher, poisoned);
    // The input has long been finite again by the last sample, so a non-finite value here comes
    // from the filter's memory.
    EXPECT_FALSE (std::isfinite (bad.left.back()));
    EXPECT_FALSE (std::isfinite (bad.right.back()));

    crusher.reset();
    const auto recovered = run (crusher, in);
    const auto fresh = runFresh (48000.0, params, in);
    EXPECT_TRUE (identical (recovered.left, fresh.left));
    EXPECT_TRUE (identical (recovered.right, fresh.right));

    // prepare goes back to the default record.
    crusher.prepare (48000.0);
    // No setParams call follows prepare, so this run shows the defaults and also that the old
    // signal state is gone.
    const auto afterPrepare = run (crusher, in);
    const auto defaults = runFresh (48000.0, Pexlor::Params {}, in);
    EXPECT_TRUE (identical (afterPrepare.left, defaults.left));
}

TEST (Pexlor, ChannelsAreIndependentAndIdenticalInputsStayIdentical)
{
    const int n = 3000;
    const auto a = noise (n, 12u), b = noise (n, 13u);
    const std::vector<float> zero ((size_t) n);
    const Pexlor::Params params { 6.0f, 5000.0f, 0.5f, 0.9f };

    const auto ab = runFresh (44100.0, params, { a, b });
    const auto a0 = runFresh (44100.0, params, { a, zero });
    const auto bb = runFresh (44100.0, params, { b, b });

    // Each channel is compared with a run in which only the other channel changed: left against a
    // silent right, and below, right against a different left.
    EXPECT_TRUE (identical (ab.left, a0.left));
    EXPECT_TRUE (identical (a0.right, zero));
    EXPECT_TRUE (identical (bb.left, bb.right));
    EXPECT_TRUE (identical (bb.right, ab.right));
}

TEST (Pexlor, ProcessIgnoresEmptyCounts)
{
    Pexlor crusher;
    crusher.prepare (48000.0);
    // At the default full wet mix a single processed sample would already change l[0], so
    // unchanged values show that nothing was written.
    float l[2] = { 0.5f, 0.25f }, r[2] = { -0.5f, 0.125f };

    crusher.process (l, r, 0);
    crusher.process (l, r, -4);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (r[1], 0.125f);
}

} // namespace
