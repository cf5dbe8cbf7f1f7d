/*
 * Checks the vowel filter against a model worked out here from a table of five vowels, with three
 * formants per vowel. The tests start a filter with a set of parameters, then either read its
 * tuning (frequency, gain, Q, sweep position) or run sines, noise or held levels through it and
 * compare the output. The expected tuning comes from one helper, shared by the tuning, response
 * and sweep tests, so a change to the table or its interpolation moves them together. Later tests
 * cover the envelope and LFO sweeps, the retuning interval, clamping, and behaviour with silence
 * and non-finite input.
 */
#include "dsp/Yelvast.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{

using zarnel::Yelvast;
using namespace effecttest;

// The arguments are fixed because the 44100 comparison calls this twice and expects equal output,
// so both calls must give the same samples.
Stereo vowelNoise (int count)
{
    return stereoNoise (count, 7u, 53u);
}

// Gives a fixed vowel position, fully wet unless told otherwise. Sensitivity and LFO rate keep the
// defaults of Params; the sweep tests start from this and then change mode and those fields.
Yelvast::Params manual (float vowel, float resonance = 0.5f, float mix = 1.0f)
{
    Yelvast::Params p;
    p.mode = 0;
    p.vowel = vowel;
    p.resonance = resonance;
    p.mix = mix;
    return p;
}

/** Rows a, e, i, o, u: F1..F3 (Hz), L1..L3 (dB), B1..B3 (Hz). */
constexpr double vowels[5][9] = {
    { 600, 1040, 2250, 0,  -7,  -9, 60, 70, 110 },
    { 400, 1620, 2400, 0, -12,  -9, 40, 80, 100 },
    { 250, 1750, 2600, 0, -30, -16, 60, 90, 100 },
    { 400,  750, 2400, 0, -11, -21, 40, 80, 100 },
    { 350,  600, 2400, 0, -20, -32, 40, 80, 100 },
};

struct Formant
{
    double frequency, levelDb, q;
};

/** Formant n at a vowel position: geometric frequency, linear level and bandwidth between
    the two neighbouring rows; bandwidth scaled by 2.6 - 2 * resonance. */
Formant expectedFormant (double position, double resonance, int n)
{
    // Position 0..1 spreads over the four gaps between the five rows. Position 0.6 gives v = 2.4,
    // so row 2 (i), the next row (o) and t = 0.4.
    const double v = position * 4.0;
    // Position 1 gives v = 4; capping the row at 3 makes t = 1, which yields exactly row u and
    // keeps row + 1 inside the table.
    const int row = std::min ((int) v, 3);
    const double t = v - row;
    const auto* lo = vowels[row];
    const auto* hi = vowels[row + 1];

    // Equal steps in position are equal frequency ratios: F1 at position 0.6 is 250 * 1.6^0.4,
    // about 301.7 Hz, where a linear blend would give 310.
    const double frequency = lo[n] * std::pow (hi[n] / lo[n], t);
    const double level = lo[3 + n] + (hi[3 + n] - lo[3 + n]) * t;
    // The factor runs from 2.6 at resonance 0 down to 0.6 at resonance 1. For F1 at position 0.6
    // and resonance 0.3 the bandwidth is 52 * 2.0 = 104 Hz, so Q is about 2.9.
    const double bandwidth = (lo[6 + n] + (hi[6 + n] - lo[6 + n]) * t) * (2.6 - 2.0 * resonance);
    // The 10 Hz floor does not act for resonance within 0..1, as the narrowest table entry, 40 Hz,
    // still leaves 24 Hz.
    return { frequency, level, frequency / std::max (10.0, bandwidth) };
}

//==============================================================================
TEST (YelvastTest, FormantsFollowTheVowelTable)
{
    // Positions 0, 0.25, 0.5 and 1 fall on rows; the others fall between two rows and so exercise
    // the interpolation. Resonance 0 and 1 cover both ends of the bandwidth factor.
    const struct { float vowel, resonance; } cases[] = {
        { 0.0f, 0.5f }, { 0.125f, 0.5f }, { 0.25f, 0.0f }, { 0.5f, 1.0f }, { 0.6f, 0.3f }, { 0.9f, 0.5f }, { 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        Yelvast filter;
        start (filter, 48000.0, manual (c.vowel, c.resonance));

        for (int n = 0; n < 3; ++n)
        {
            const auto expected = expectedFormant (c.vowel, c.resonance, n);
            SCOPED_TRACE (testing::Message() << "vowel " << c.vowel << " formant " << n + 1);
            EXPECT_NEAR (filter.getFormantFrequency (n), expected.frequency, expected.frequency * 1.0e-5);
            // The filter reports a linear gain, so it is turned into dB before being held against
            // the table.
            EXPECT_NEAR (20.0 * std::log10 (filter.getFormantGain (n)), expected.levelDb, 1.0e-4);
            EXPECT_NEAR (filter.getFormantQ (n), expected.q, expected.q * 1.0e-5);
        }
    }

    // The figures called out for vowel a, between a and e, and u.
    Yelvast filter;
    start (filter, 48000.0, manual (0.0f));
    EXPECT_NEAR (filter.getFormantFrequency (1), 1040.0, 1.0e-3);
    EXPECT_NEAR (filter.getFormantGain (2), std::pow (10.0, -9.0 / 20.0), 1.0e-6);

    start (filter, 48000.0, manual (0.125f));
    // Halfway from a to e, F1 is the geometric mean sqrt (600 * 400) = 489.898 Hz; an arithmetic
    // mean would be 500.
    EXPECT_NEAR (filter.getFormantFrequency (0), 489.898, 1.0e-2);

    start (filter, 48000.0, manual (1.0f));
    EXPECT_NEAR (filter.getFormantFrequency (0), 350.0, 1.0e-3);
    EXPECT_NEAR (filter.getFormantFrequency (1), 600.0, 1.0e-3);
    EXPECT_NEAR (filter.getFormantGain (2), std::pow (10.0, -32.0 / 20.0), 1.0e-7);

    // At a low rate the formant filters stay below 0.45 of it.
    start (filter, 4000.0, manual (0.5f));
    // F3 of vowel i is 2600 Hz in the table, above half of the 4000 Hz rate, so the reported
    // figure is the limit 0.45 * 4000 = 1800.
    EXPECT_NEAR (filter.getFormantFrequency (2), 1800.0, 1.0e-3);
}

TEST (YelvastTest, WetResponseIsTheWeightedFormantSum)
{
    const struct { float vowel, resonance; } cases[] = { { 0.0f, 0.5f }, { 0.75f, 1.0f }, { 0.4f, 0.0f } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        for (const double frequency : { 180.0, 600.0, 1040.0, 1500.0, 2400.0, 5000.0 })
        {
            // 2.2 * sum of gain n * k n * band-pass n, each band-pass the bilinear image of
            // s / (s^2 + k s + 1) prewarped at its formant.
            std::complex<double> sum = 0.0;

            // The terms are added as complex numbers because the three bands differ in phase;
            // adding their magnitudes would overstate the response wherever they partly cancel.
            for (int n = 0; n < 3; ++n)
            {
                const auto f = expectedFormant (c.vowel, c.resonance, n);
                // At the formant itself both tangents are equal, so s = j and k * s / (s * s + k *
                // s + 1) is exactly 1: each band peaks at its own gain whatever its Q. For vowel a
                // at 600 Hz the first term is therefore 1.
                const std::complex<double> s (0.0, std::tan (pi * frequency / rate) / std::tan (pi * f.frequency / rate));
                const double k = 1.0 / f.q;
                sum += std::pow (10.0, f.levelDb / 20.0) * k * s / (s * s + k * s + 1.0);
            }

            const double expected = 2.2 * std::abs (sum);

            // A new filter for each frequency, so no ringing from the previous sine enters the
            // measurement.
            Yelvast filter;
            start (filter, rate, manual (c.vowel, c.resonance));
            // The tolerance is 0.2 percent of the expected gain, plus a small absolute part that
            // keeps the check meaningful where the response is very low.
            EXPECT_NEAR (measureSineGain (filter, rate, frequency, 0.1f), expected, 2.0e-3 * expected + 1.0e-5)
                << "vowel " << c.vowel << " resonance " << c.resonance << " at " << frequency << " Hz";
        }
    }
}

TEST (YelvastTest, MixBlendsDryAndFormantSum)
{
    const auto input = vowelNoise (9600);

    Yelvast dryFilter, wetFilter;
    start (dryFilter, 48000.0, manual (0.3f, 0.5f, 0.0f));
    start (wetFilter, 48000.0, manual (0.3f, 0.5f, 1.0f));
    const auto dry = run (dryFilter, input);
    const auto wet = run (wetFilter, input);

    // Exact equality: with mix 0 the input must come through bit for bit, without delay or
    // rounding.
    EXPECT_EQ (dry.left, input.left);
    EXPECT_EQ (dry.right, input.right);

    for (const float mix : { 0.25f, 0.7f })
    {
        Yelvast blendFilter;
        start (blendFilter, 48000.0, manual (0.3f, 0.5f, mix));
        const auto blend = run (blendFilter, input);

        for (size_t i = 0; i < input.left.size(); ++i)
        {
            // Comparing sample by sample, from the first one, also shows that dry and wet stay
            // aligned in time and that the mix applies in full straight after the start.
            ASSERT_NEAR (blend.left[i], (1.0f - mix) * input.left[i] + mix * wet.left[i], 1.0e-5f) << "mix " << mix << " at " << i;
            ASSERT_NEAR (blend.right[i], (1.0f - mix) * input.right[i] + mix * wet.right[i], 1.0e-5f);
        }
    }
}

//==============================================================================
TEST (YelvastTest, SweptModesMoveFromTheVowelPositionUpwards)
{
    const double rate = 48000.0;

    // Envelope mode: a held level drives the position to vowel + sqrt (a) * (1 - vowel).
    const struct { float vowel, sensitivity, level; } envelopeCases[] = {
        { 0.2f, 0.5f, 0.0f }, { 0.2f, 0.0f, 0.25f }, { 0.2f, 0.5f, 1.0f }, { 0.5f, 0.1f, 0.1f },
    };

    for (const auto& c : envelopeCases)
    {
        auto p = manual (c.vowel);
        p.mode = 1;
        p.sensitivity = c.sensitivity;
        Yelvast filter;
        start (filter, rate, p);
        // One second of constant level on both channels gives the envelope time to settle before
        // the position is read.
        run (filter, Stereo { std::vector<float> (48000, c.level), std::vector<float> (48000, c.level) });

        // The input gain is 40 * sensitivity^2 + 1. Sensitivity 0 and level 0.25 give a = 0.25, so
        // from vowel 0.2 the position is 0.2 + 0.5 * 0.8 = 0.6. Sensitivity 0.5 and level 1 give
        // 11, clamped to 1, which drives the position right up to 1.
        const double a = std::clamp ((c.sensitivity * 40.0 * c.sensitivity + 1.0) * c.level, 0.0, 1.0);
        const double expected = c.vowel + std::sqrt (a) * (1.0 - c.vowel);
        EXPECT_NEAR (filter.getSweepPosition(), expected, 1.0e-3) << "level " << c.level;
        // Uses the position the filter reports rather than the ideal one, so what is left of the
        // settling error does not count against the tuning.
        EXPECT_NEAR (filter.getFormantFrequency (0), expectedFormant (filter.getSweepPosition(), 0.5, 0).frequency, 1.0);
    }

    // LFO mode: the position swings between the vowel position and 1 at the clamped rate.
    const struct { float rateHz; double effectiveHz; } lfoCases[] = { { 0.25f, 0.25 }, { 3.0f, 3.0 }, { 40.0f, 20.0 } };

    for (const auto& c : lfoCases)
    {
        auto p = manual (0.2f);
        p.mode = 2;
        p.rateHz = c.rateHz;
        Yelvast filter;
        start (filter, rate, p);

        // Halfway between the vowel position 0.2 and the upper end 1, so the sweep passes it once
        // upwards in each cycle.
        const double middle = 0.6;
        // Four cycles plus one second: 816000 samples at 0.25 Hz. That leaves room for the three
        // upward crossings required below.
        const int total = (int) (rate * 4.0 / c.effectiveHz) + (int) rate;
        const auto trace = traceSweep (filter, total, (int) rate / 10, middle);

        ASSERT_GE (trace.upwardCrossings.size(), 3u) << "rate " << c.rateHz;
        EXPECT_NEAR (trace.period(), rate / c.effectiveHz, 1.0e-3 * rate / c.effectiveHz) << "rate " << c.rateHz;

        // Just the 0.25 Hz case gets here; the two faster ones are checked for their period alone.
        if (c.effectiveHz < 1.0)
        {
            EXPECT_NEAR (trace.lowest, 0.2, 5.0e-3);
            EXPECT_NEAR (trace.highest, 1.0, 5.0e-3);
        }
    }
}

TEST (YelvastTest, RetunesEveryEighthSample)
{
    // The formants are set at reset for the vowel position, then retuned on the first sample
    // and every eighth after it.
    auto p = manual (0.1f);
    p.mode = 2;
    p.rateHz = 20.0f;
    Yelvast filter;
    start (filter, 48000.0, p);
    EXPECT_NEAR (filter.getFormantFrequency (1), expectedFormant (0.1, 0.5, 1).frequency, 1e-2);

    const auto changes = samplesWhereValueChanges (filter, vowelNoise (2400),
                                                   [] (const Yelvast& f) { return f.getFormantFrequency (1); });
    // 2400 samples hold 300 retunes. The bound is lower because a retune that lands on the same
    // frequency does not show up as a change.
    ASSERT_GT (changes.size(), 250u);

    for (const int i : changes)
        ASSERT_EQ (i % 8, 0) << i;
}

//==============================================================================
TEST (YelvastTest, OutOfRangeParamsActAsTheirClampedValues)
{
    // Sensitivity is the same in both halves of a pair, so a difference in output can come from
    // the other fields alone.
    auto make = [] (int mode, float vowel, float resonance, float rateHz, float mix)
    {
        Yelvast::Params p;
        p.mode = mode;
        p.vowel = vowel;
        p.resonance = resonance;
        p.sensitivity = 0.6f;
        p.rateHz = rateHz;
        p.mix = mix;
        return p;
    };

    // Rates are clamped in LFO mode, where they affect the sound. The unknown modes are paired
    // with mode 0 at a rate of 5 Hz, so one that swept by LFO would differ audibly from its
    // partner.
    const struct { Yelvast::Params raw, clamped; } cases[] = {
        { make (0, -1.0f, 0.5f, 1.0f, 1.0f), make (0, 0.0f, 0.5f, 1.0f, 1.0f) },
        { make (0, 2.0f, 0.5f, 1.0f, 1.0f), make (0, 1.0f, 0.5f, 1.0f, 1.0f) },
        { make (0, 0.4f, -3.0f, 1.0f, 1.0f), make (0, 0.4f, 0.0f, 1.0f, 1.0f) },
        { make (1, 0.4f, 4.0f, 1.0f, 1.0f), make (1, 0.4f, 1.0f, 1.0f, 1.0f) },
        { make (0, 0.4f, 0.5f, 1.0f, -0.5f), make (0, 0.4f, 0.5f, 1.0f, 0.0f) },
        { make (0, 0.4f, 0.5f, 1.0f, 1.5f), make (0, 0.4f, 0.5f, 1.0f, 1.0f) },
        { make (2, 0.1f, 0.5f, 0.0f, 1.0f), make (2, 0.1f, 0.5f, 0.01f, 1.0f) },
        { make (2, 0.1f, 0.5f, 99.0f, 1.0f), make (2, 0.1f, 0.5f, 20.0f, 1.0f) },
        { make (3, 0.4f, 0.5f, 5.0f, 1.0f), make (0, 0.4f, 0.5f, 5.0f, 1.0f) },    // unknown modes act as manual
        { make (-1, 0.4f, 0.5f, 5.0f, 1.0f), make (0, 0.4f, 0.5f, 5.0f, 1.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.raw.mode << " vowel " << c.raw.vowel << " resonance "
                                         << c.raw.resonance << " rate " << c.raw.rateHz << " mix " << c.raw.mix);
        expectSameOutput<Yelvast> (c.raw, c.clamped, vowelNoise (9600));
    }
}

TEST (YelvastTest, StaysFiniteAtEveryRateAndModeAndSilenceStaysSilent)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int mode : { 0, 1, 2 })
        {
            // The two ends of resonance give the widest and the narrowest bands.
            for (const float resonance : { 0.0f, 1.0f })
            {
                auto p = manual (0.5f, resonance);
                p.mode = mode;
                // The strongest settings of both sweeps: an envelope gain of 41 and the highest
                // LFO rate.
                p.sensitivity = 1.0f;
                p.rateHz = 20.0f;
                SCOPED_TRACE (testing::Message() << "rate " << rate << " mode " << mode << " resonance " << resonance);
                expectBoundedAndSilent<Yelvast> (p, rate, 50.0f);
            }
        }
    }

    // A rate of 0 or less is taken as 44100.
    Yelvast zero, standard;
    start (zero, -1.0, manual (0.3f));
    start (standard, 44100.0, manual (0.3f));
    EXPECT_EQ (run (zero, vowelNoise (2048)).left, run (standard, vowelNoise (2048)).left);
}

TEST (YelvastTest, NonFiniteInputIsNoticedAndResetRecovers)
{
    // The position is fixed, follows the envelope or follows the LFO depending on the mode, so
    // recovery is checked along all three paths.
    for (const int mode : { 0, 1, 2 })
    {
        auto p = manual (0.6f, 0.8f, 0.9f);
        p.mode = mode;
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        expectNonFiniteNoticedAndResetRecovers<Yelvast> (p, vowelNoise (4800));
    }
}

} // namespace
